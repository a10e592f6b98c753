/*
 * Generates the colour scheme from a seed colour by converting it to lightness, chroma and hue,
 * then sampling tonal palettes at fixed tones for light or dark mode. Each palette keeps the
 * seed's hue (shifted for tertiary, fixed for error) at its own chroma, and fromLch lowers the
 * chroma until the colour fits sRGB. A single scheme, built lazily from the seed in light mode, is
 * shared through current(); setting it replaces it for every later reader. blend mixes two schemes
 * role by role in sRGB.
 */
#include "ui/theme/color_scheme.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace deduvere {

namespace {

// CIE L*a*b* (D65) <-> sRGB: tone is L*, so equal tones look equally light whatever the hue.
double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double fromLinear(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }
double labF(double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; }
double labFInverse(double t) { return t * t * t > 216.0 / 24389 ? t * t * t : (116 * t - 16) / (24389.0 / 27); }

constexpr double whiteX = 0.95047, whiteY = 1.0, whiteZ = 1.08883;

struct Lch {
    double lightness, chroma, hue; // hue in degrees
};

Lch toLch(const QColor& color) {
    const double r = toLinear(color.redF()), g = toLinear(color.greenF()), b = toLinear(color.blueF());
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / whiteX;
    const double y = (0.2126 * r + 0.7152 * g + 0.0722 * b) / whiteY;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / whiteZ;
    // L* comes from Y alone, so it is the tone; a* and b* become chroma and a hue in degrees
    // between -180 and 180, as atan2 gives it.
    const double l = 116 * labF(y) - 16, a = 500 * (labF(x) - labF(y)), bb = 200 * (labF(y) - labF(z));
    return {l, std::hypot(a, bb), std::atan2(bb, a) * 180 / std::numbers::pi};
}

// The colour of the given tone and hue, with as much of the chroma as sRGB can show.
QColor fromLch(double lightness, double chroma, double hue) {
    // The chroma drops by 1 per try until the colour fits sRGB within a small tolerance; at 0 the
    // grey is returned regardless, so the loop always ends. A chroma of 48.5 tries 48.5, 47.5 and
    // so on down to 0.5, then 0.
    for (double c = chroma;; c = std::max(0.0, c - 1.0)) {
        const double a = c * std::cos(hue * std::numbers::pi / 180), b = c * std::sin(hue * std::numbers::pi / 180);
        const double fy = (lightness + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
        const double x = labFInverse(fx) * whiteX, y = labFInverse(fy) * whiteY, z = labFInverse(fz) * whiteZ;
        const double rgb[] = {3.2406 * x - 1.5372 * y - 0.4986 * z, -0.9689 * x + 1.8758 * y + 0.0415 * z,
                              0.0557 * x - 0.2040 * y + 1.0570 * z};
        const bool inGamut = std::all_of(std::begin(rgb), std::end(rgb), [](double v) { return v >= -1e-4 && v <= 1.0001; });
        if (inGamut || c == 0.0)
            return QColor::fromRgbF(static_cast<float>(std::clamp(fromLinear(rgb[0]), 0.0, 1.0)),
                                    static_cast<float>(std::clamp(fromLinear(rgb[1]), 0.0, 1.0)),
                                    static_cast<float>(std::clamp(fromLinear(rgb[2]), 0.0, 1.0)));
    }
}

struct TonalPalette {
    double chroma, hue;
    QColor tone(double t) const { return fromLch(t, chroma, hue); }
};

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

ColorScheme& current() {
    // Built on the first call, so the scheme exists even when it is read before any setter runs.
    static ColorScheme scheme = ColorScheme::fromSeed(seedColor, ThemeMode::Light);
    return scheme;
}

} // namespace

ColorScheme ColorScheme::fromSeed(const QColor& seed, ThemeMode mode) {
    const Lch lch = toLch(seed);
    // The primary palette keeps a chroma of at least 48, so a greyish seed still yields a coloured
    // primary; the other palettes use fixed chroma, and error also a fixed hue.
    const TonalPalette primary{std::max(lch.chroma, 48.0), lch.hue};
    const TonalPalette secondary{16, lch.hue};
    const TonalPalette tertiary{24, lch.hue + 60};
    const TonalPalette neutral{4, lch.hue};
    const TonalPalette neutralVariant{8, lch.hue};
    const TonalPalette errorPalette{84, 25};
    const bool light = mode == ThemeMode::Light;
    // Each accent palette fills four roles: light mode uses tones 40, 100, 90 and 10, dark mode
    // 80, 20, 30 and 90, so each colour and its on-colour sit far apart in tone.
    auto roles = [light](const TonalPalette& p, QColor& main, QColor& on, QColor& container, QColor& onContainer) {
        main = p.tone(light ? 40 : 80);
        on = p.tone(light ? 100 : 20);
        container = p.tone(light ? 90 : 30);
        onContainer = p.tone(light ? 10 : 90);
    };
    ColorScheme s;
    roles(primary, s.primary, s.onPrimary, s.primaryContainer, s.onPrimaryContainer);
    roles(secondary, s.secondary, s.onSecondary, s.secondaryContainer, s.onSecondaryContainer);
    roles(tertiary, s.tertiary, s.onTertiary, s.tertiaryContainer, s.onTertiaryContainer);
    roles(errorPalette, s.error, s.onError, s.errorContainer, s.onErrorContainer);
    s.surface = neutral.tone(light ? 98 : 6);
    s.onSurface = neutral.tone(light ? 10 : 90);
    s.onSurfaceVariant = neutralVariant.tone(light ? 30 : 80);
    s.surfaceContainerLowest = neutral.tone(light ? 100 : 4);
    s.surfaceContainerLow = neutral.tone(light ? 96 : 10);
    s.surfaceContainer = neutral.tone(light ? 94 : 12);
    s.surfaceContainerHigh = neutral.tone(light ? 92 : 17);
    s.surfaceContainerHighest = neutral.tone(light ? 90 : 22);
    s.outline = neutralVariant.tone(light ? 50 : 60);
    s.outlineVariant = neutralVariant.tone(light ? 80 : 30);
    // Light mode uses a fixed background rather than a palette tone; dark mode reuses the surface.
    s.background = light ? QColor(0xF4, 0xF6, 0xF8) : s.surface;
    return s;
}

ColorScheme ColorScheme::blend(const ColorScheme& a, const ColorScheme& b, double t) {
    ColorScheme s;
    // Lists every colour role as a member pointer so one loop mixes them all; a role added to the
    // struct but not listed here would stay default-constructed in the blend.
    QColor ColorScheme::*const roles[] = {
        &ColorScheme::primary, &ColorScheme::onPrimary, &ColorScheme::primaryContainer, &ColorScheme::onPrimaryContainer,
        &ColorScheme::secondary, &ColorScheme::onSecondary, &ColorScheme::secondaryContainer,
        &ColorScheme::onSecondaryContainer, &ColorScheme::tertiary, &ColorScheme::onTertiary,
        &ColorScheme::tertiaryContainer, &ColorScheme::onTertiaryContainer, &ColorScheme::error, &ColorScheme::onError,
        &ColorScheme::errorContainer, &ColorScheme::onErrorContainer, &ColorScheme::surface, &ColorScheme::onSurface,
        &ColorScheme::onSurfaceVariant, &ColorScheme::surfaceContainerLowest, &ColorScheme::surfaceContainerLow,
        &ColorScheme::surfaceContainer, &ColorScheme::surfaceContainerHigh, &ColorScheme::surfaceContainerHighest,
        &ColorScheme::outline, &ColorScheme::outlineVariant, &ColorScheme::background};
    // Mixing is linear per sRGB component, not in tone: t = 0.25 from (0, 0, 0) to (1, 1, 1) gives
    // (0.25, 0.25, 0.25).
    for (QColor ColorScheme::*role : roles)
        s.*role = mix(a.*role, b.*role, t);
    return s;
}

const ColorScheme& currentColorScheme() { return current(); }

void setCurrentColorScheme(const ColorScheme& scheme) { current() = scheme; }

} // namespace deduvere
