#!/usr/bin/env python3
"""Draws the program's own pictures: assets/logo.png (a target with an arrow) and
assets/icons/image.png (the small emblem of the report footer), and the same target at the sizes of
the desktop's icon theme. Pure Python, no imaging library."""
import math
import struct
import sys
import zlib
from pathlib import Path

NAVY = (0x17, 0x36, 0x5D)
ORANGE = (0xF0, 0xA0, 0x00)
WHITE = (0xFF, 0xFF, 0xFF)
RED = (0xC6, 0x28, 0x28)


def write_png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(sum((list(p) for p in pixels[y * width:(y + 1) * width]), [])) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(png)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def target_colour(x, y, size):
    """Colour (r, g, b, a) of one sample of the emblem, in a size x size square."""
    c = size / 2
    r = math.hypot(x - c, y - c) / (size * 0.46)
    # The arrow, from the upper right into the centre, over the rings.
    if segment_distance(x, y, size * 0.88, size * 0.12, c, c) < size * 0.035:
        return (*NAVY, 255)
    fx, fy = size * 0.88, size * 0.12
    if segment_distance(x, y, fx, fy, fx - size * 0.12, fy) < size * 0.03 or \
       segment_distance(x, y, fx, fy, fx, fy + size * 0.12) < size * 0.03:
        return (*ORANGE, 255)
    if r > 1:
        return (0, 0, 0, 0)
    rings = [WHITE, NAVY, NAVY, ORANGE, RED]
    band = min(int(r * 5), 4)
    colour = rings[4 - band]
    if abs(r * 5 - round(r * 5)) < 0.05 and r > 0.15:
        colour = NAVY if colour != NAVY else WHITE
    return (*colour, 255)


def render(size, samples=4):
    pixels = []
    for y in range(size):
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    r, g, b, a = target_colour(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples, size)
                    acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha == 0:
                pixels.append((0, 0, 0, 0))
            else:
                pixels.append((int(acc[0] / acc[3]), int(acc[1] / acc[3]), int(acc[2] / acc[3]), int(alpha)))
    return pixels


if __name__ == "__main__":
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    write_png(root / "assets/logo.png", 128, 128, render(128))
    write_png(root / "assets/icons/image.png", 96, 96, render(96))
    # The menu icon, drawn anew at each size of the desktop's icon theme so that each stays sharp.
    for size in (16, 24, 32, 48, 64, 128, 256):
        folder = root / f"assets/hicolor/{size}x{size}/apps"
        folder.mkdir(parents=True, exist_ok=True)
        write_png(folder / "org.deduvere.Deduvere.png", size, size, render(size))
