#!/usr/bin/python3
"""An independent reading of the backup envelope, with Python's hashlib and hmac, to check the
program's codec against.

  zav_reference.py encrypt PAYLOAD_FILE NONCE_HEX OUT_FILE [PHRASE]
  zav_reference.py decrypt IN_FILE OUT_FILE [PHRASE]     (exit 3 when the tag does not match)
"""
import hashlib
import hmac
import sys

ENCRYPTION = "NBZ/chjjay/wgmuarfxzm/y5/7c1e5a90-4d2b-4e8f-a613-2f0b9d84c6e7"
AUTHENTICATION = "ZAV-backup-authentication-v1/d3712b55-afd6-498f-add9-c83e92cd5011"
MAGIC = bytes([0x43, 0x52, 0x56, 0x01])


def keystream_xor(data, nonce, phrase):
    key = hashlib.sha256(phrase.encode()).digest()
    out = bytearray(data)
    for block in range((len(data) + 31) // 32):
        stream = hmac.new(key, nonce + block.to_bytes(4, "big"), hashlib.sha256).digest()
        for i in range(32 * block, min(len(data), 32 * block + 32)):
            out[i] ^= stream[i - 32 * block]
    return bytes(out)


def tag(body):
    return hmac.new(hashlib.sha256(AUTHENTICATION.encode()).digest(), body, hashlib.sha256).digest()


def main():
    command = sys.argv[1]
    if command == "encrypt":
        payload = open(sys.argv[2], "rb").read()
        nonce = bytes.fromhex(sys.argv[3])
        phrase = sys.argv[5] if len(sys.argv) > 5 else ENCRYPTION
        body = MAGIC + nonce + keystream_xor(payload, nonce, phrase)
        open(sys.argv[4], "wb").write(body + tag(body))
    elif command == "decrypt":
        data = open(sys.argv[2], "rb").read()
        phrase = sys.argv[4] if len(sys.argv) > 4 else ENCRYPTION
        body, received = data[:-32], data[-32:]
        if not hmac.compare_digest(tag(body), received):
            sys.exit(3)
        open(sys.argv[3], "wb").write(keystream_xor(body[20:], body[4:20], phrase))


if __name__ == "__main__":
    main()
