/*
 * Wraps backup payloads in an encrypted, authenticated envelope and opens them again. A file is
 * the magic, a random 16-byte nonce, the payload combined by XOR with a keystream, and a 32-byte
 * tag over everything before it. Each 32-byte keystream block is the HMAC, keyed from the
 * encryption phrase, of the nonce followed by the block's big-endian counter. Because of this,
 * encrypting and decrypting are the same operation and blocks can be computed in any order. The
 * tag uses a separate key taken from the fixed authentication phrase.
 */
#include "services/zav_backup_codec.h"

#include "models/errors.h"

#include <openssl/rand.h>

#include <cstring>
#include <thread>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

constexpr qsizetype magicSize = 4;
constexpr qsizetype nonceSize = 16;
constexpr qsizetype tagSize = 32;
constexpr qsizetype parallelThreshold = 1 << 20;

// Written: 43 52 56 01. Also read: "ZAV" and 1, the form the format's description names.
constexpr char writtenMagic[] = {0x43, 0x52, 0x56, 0x01};
constexpr char alternateMagic[] = {0x5A, 0x41, 0x56, 0x01};

// first() needs at least four bytes, so the length has to be checked before this is called;
// decrypt does that check first.
bool hasMagic(QByteArrayView file) {
    const QByteArrayView start = file.first(magicSize);
    return start == QByteArrayView(writtenMagic, magicSize) || start == QByteArrayView(alternateMagic, magicSize);
}

} // namespace

const QString ZavBackupCodec::defaultEncryptionPhrase = u"NBZ/chjjay/wgmuarfxzm/y5/7c1e5a90-4d2b-4e8f-a613-2f0b9d84c6e7"_s;
const QString ZavBackupCodec::authenticationPhrase = u"ZAV-backup-authentication-v1/d3712b55-afd6-498f-add9-c83e92cd5011"_s;

ZavBackupCodec::ZavBackupCodec(const QString& encryptionPhrase)
    : keystream_(sha256(encryptionPhrase.toUtf8()))
    , authentication_(sha256(authenticationPhrase.toUtf8())) {}

void ZavBackupCodec::applyKeystream(char* data, qsizetype size, QByteArrayView nonce) const {
    if (size >= parallelThreshold) {
        // Rounding down to a multiple of 32 keeps the split on a block boundary. For 1,048,576
        // bytes the first thread covers 524,288 bytes and the second starts at block 16,384, so
        // every block gets the same counter it would get in a single pass.
        const qsizetype half = (size / 64) * 32; // a whole number of blocks
        // The second thread works on a separate range of the same buffer and is joined before
        // returning, so the references it captures stay valid.
        std::thread second([&] { applyKeystreamFrom(data, size, nonce, half); });
        applyKeystreamFrom(data, half, nonce, 0);
        second.join();
        return;
    }
    applyKeystreamFrom(data, size, nonce, 0);
}

void ZavBackupCodec::applyKeystreamFrom(char* data, qsizetype size, QByteArrayView nonce, qsizetype start) const {
    unsigned char counterInput[nonceSize + 4];
    std::memcpy(counterInput, nonce.data(), nonceSize);
    const QByteArrayView input(reinterpret_cast<const char*>(counterInput), sizeof counterInput);
    // The block number comes from the absolute offset, not from where this call started, which is
    // what allows the two ranges to be processed separately.
    for (qsizetype offset = start, block = start / 32; offset < size; offset += 32, ++block) {
        const auto counter = static_cast<quint32>(block);
        counterInput[16] = static_cast<unsigned char>(counter >> 24);
        counterInput[17] = static_cast<unsigned char>(counter >> 16);
        counterInput[18] = static_cast<unsigned char>(counter >> 8);
        counterInput[19] = static_cast<unsigned char>(counter);
        const HmacSha256::Digest stream = keystream_.mac(input);
        const qsizetype count = std::min<qsizetype>(32, size - offset);
        for (qsizetype i = 0; i < count; ++i)
            data[offset + i] = static_cast<char>(data[offset + i] ^ static_cast<char>(stream[static_cast<size_t>(i)]));
    }
}

QByteArray ZavBackupCodec::encrypt(QByteArrayView payload) const {
    QByteArray framed;
    framed.reserve(headerSize + payload.size() + tagSize);
    framed.resize(headerSize);
    framed.append(payload);
    return encryptInPlace(std::move(framed));
}

QByteArray ZavBackupCodec::encryptInPlace(QByteArray framedPayload) const {
    const qsizetype payloadSize = framedPayload.size() - headerSize;
    char* out = framedPayload.data();
    std::memcpy(out, writtenMagic, magicSize);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out + magicSize), nonceSize) != 1)
        throw AppError(u"Generatore casuale non disponibile"_s);
    applyKeystream(out + headerSize, payloadSize, QByteArrayView(out + magicSize, nonceSize));
    // The tag covers the magic, the nonce and the ciphertext, so changing any of them makes
    // decrypt reject the file.
    const HmacSha256::Digest tag = authentication_.mac(QByteArrayView(out, headerSize + payloadSize));
    framedPayload.append(reinterpret_cast<const char*>(tag.data()), tagSize);
    return framedPayload;
}

QByteArray ZavBackupCodec::decrypt(QByteArray file) const {
    if (file.size() < headerSize + tagSize || !hasMagic(file))
        throw FormatError(u"File ZAV non valido"_s);
    const qsizetype bodySize = file.size() - tagSize;
    // The size check above guarantees at least 52 bytes, so the tagged body always includes the
    // whole 20-byte header.
    const HmacSha256::Digest expected = authentication_.mac(QByteArrayView(file.constData(), bodySize));
    const QByteArrayView tag(file.constData() + bodySize, tagSize);
    if (!constantTimeEquals(QByteArrayView(reinterpret_cast<const char*>(expected.data()), tagSize), tag))
        throw FormatError(u"File ZAV danneggiato o non autentico"_s);
    // Decrypted in place: a large backup is held once, not twice.
    const QByteArray nonce = file.mid(magicSize, nonceSize);
    // The nonce has already been copied out, because truncating the buffer and removing the header
    // move the bytes it came from.
    file.truncate(bodySize);
    file.remove(0, headerSize);
    applyKeystream(file.data(), file.size(), nonce);
    return file;
}

bool ZavBackupCodec::constantTimeEquals(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace deduvere
