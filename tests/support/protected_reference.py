#!/usr/bin/python3
"""An independent reading of the password-protected backup envelope, with Python's hashlib.scrypt
and the AES-GCM of python3-cryptography, to check the program's codec against.

  protected_reference.py scrypt PASSWORD SALT_HEX LOG2N R P          (prints the 32-byte key in hex)
  protected_reference.py encrypt PAYLOAD_FILE PASSWORD HEADER_HEX OUT_FILE
  protected_reference.py decrypt IN_FILE PASSWORD OUT_FILE           (exit 3 when it does not open)
"""
import hashlib
import sys

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

MAGIC = bytes([0x43, 0x52, 0x56, 0x02])
HEADER = 36
CHUNK = 65536
TAG = 16


def key_of(password, header):
    log2n = header[4]
    r = int.from_bytes(header[5:9], "big")
    p = int.from_bytes(header[9:13], "big")
    salt = header[13:29]
    return hashlib.scrypt(password.encode(), salt=salt, n=2 ** log2n, r=r, p=p,
                          maxmem=2 ** 31 - 1, dklen=32)


def nonce(header, index, last):
    return header[29:36] + index.to_bytes(4, "big") + bytes([1 if last else 0])


def encrypt(payload, password, header):
    aead = AESGCM(key_of(password, header))
    chunks = [payload[i:i + CHUNK] for i in range(0, len(payload), CHUNK)] or [b""]
    out = bytearray(header)
    for index, chunk in enumerate(chunks):
        out += aead.encrypt(nonce(header, index, index == len(chunks) - 1), chunk, header)
    return bytes(out)


def decrypt(data, password):
    if len(data) < HEADER or data[:4] != MAGIC:
        raise ValueError("not a protected backup")
    header, body = data[:HEADER], data[HEADER:]
    aead = AESGCM(key_of(password, header))
    records = [body[i:i + CHUNK + TAG] for i in range(0, len(body), CHUNK + TAG)]
    if not records or len(records[-1]) < TAG or (len(records) > 1 and len(records[-1]) == TAG):
        raise ValueError("no whole sequence of records")
    payload = bytearray()
    for index, record in enumerate(records):
        payload += aead.decrypt(nonce(header, index, index == len(records) - 1), record, header)
    return bytes(payload)


def main():
    command = sys.argv[1]
    if command == "scrypt":
        password, salt, log2n, r, p = sys.argv[2], bytes.fromhex(sys.argv[3]), *map(int, sys.argv[4:7])
        print(hashlib.scrypt(password.encode(), salt=salt, n=2 ** log2n, r=r, p=p,
                             maxmem=2 ** 31 - 1, dklen=32).hex())
    elif command == "encrypt":
        payload = open(sys.argv[2], "rb").read()
        header = bytes.fromhex(sys.argv[4])
        open(sys.argv[5], "wb").write(encrypt(payload, sys.argv[3], header))
    elif command == "decrypt":
        try:
            payload = decrypt(open(sys.argv[2], "rb").read(), sys.argv[3])
        except (InvalidTag, ValueError):
            sys.exit(3)
        open(sys.argv[4], "wb").write(payload)


if __name__ == "__main__":
    main()
