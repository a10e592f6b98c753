/*
 * Wraps a payload in the ZAV envelope and takes it out again. The envelope is a header of magic
 * and a 16-byte random nonce, then the payload combined with a keystream keyed by the SHA-256 of
 * the encryption phrase, then a 32-byte HMAC-SHA-256 tag over header and encrypted body. The tag's
 * key comes from the SHA-256 of the fixed authentication phrase. encrypt is built on
 * ZavStreamEncryptor, so whole and streamed writing give the same layout. decrypt and checkFile
 * compute the tag over everything before the last 32 bytes and compare it before any byte is
 * decrypted.
 */
#include "core/backup/envelope/zav_backup_codec.h"

#include "core/errors.h"

#include <QIODevice>
#include <cstring>
#include <openssl/rand.h>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Header layout: 4 magic bytes, then the 16-byte nonce starting at offset magicSize, together the
// 20 bytes of headerSize.
constexpr qsizetype magicSize = 4;
constexpr qsizetype nonceSize = 16;
constexpr qsizetype tagSize = ZavBackupCodec::tagSize;
// checkFile reads the body in pieces of at most 1 MiB, so its memory stays flat whatever the
// file's size.
constexpr qint64 readPieceSize = 1 << 20;

// Written: 43 52 56 01. Also read: "ZAV" and 1, the form the format's description names.
constexpr char writtenMagic[] = {0x43, 0x52, 0x56, 0x01};
constexpr char alternateMagic[] = {0x5A, 0x41, 0x56, 0x01};

// Needs at least magicSize bytes: each caller rejects shorter input before calling.
bool hasMagic(QByteArrayView file) {
    const QByteArrayView start = file.first(magicSize);
    return start == QByteArrayView(writtenMagic, magicSize) ||
           start == QByteArrayView(alternateMagic, magicSize);
}

// A stored tag of any length other than 32 bytes fails too, because constantTimeEquals compares
// sizes first.
void checkTag(const HmacSha256::Digest& expected, QByteArrayView stored) {
    if (!ZavBackupCodec::constantTimeEquals(
            QByteArrayView(reinterpret_cast<const char*>(expected.data()), tagSize), stored))
        throw FormatError(u"File ZAV danneggiato o non autentico"_s);
}

} // namespace

const QString ZavBackupCodec::defaultEncryptionPhrase =
    u"NBZ/chjjay/wgmuarfxzm/y5/7c1e5a90-4d2b-4e8f-a613-2f0b9d84c6e7"_s;
const QString ZavBackupCodec::authenticationPhrase =
    u"ZAV-backup-authentication-v1/d3712b55-afd6-498f-add9-c83e92cd5011"_s;

ZavBackupCodec::ZavBackupCodec(const QString& encryptionPhrase)
    : keystream_(sha256(encryptionPhrase.toUtf8()))
    , authentication_(sha256(authenticationPhrase.toUtf8())) {}

void ZavBackupCodec::applyKeystream(char* data, qsizetype size, QByteArrayView nonce, qint64 position) const {
    keystream_.apply(data, size, nonce, position);
}

QByteArray ZavBackupCodec::newHeader() {
    QByteArray header(headerSize, Qt::Uninitialized);
    std::memcpy(header.data(), writtenMagic, magicSize);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(header.data() + magicSize), nonceSize) != 1)
        throw AppError(u"Generatore casuale non disponibile"_s);
    return header;
}

QByteArray ZavBackupCodec::encrypt(QByteArrayView payload) const {
    ZavStreamEncryptor encryptor(*this);
    QByteArray file = encryptor.header();
    file.reserve(headerSize + payload.size() + tagSize);
    file.append(payload);
    encryptor.encrypt(file.data() + headerSize, payload.size());
    file.append(encryptor.finish());
    return file;
}

// The smallest valid file is 52 bytes, 20 of header and 32 of tag, and it decrypts to an empty
// payload.
QByteArray ZavBackupCodec::decrypt(QByteArray file) const {
    if (file.size() < headerSize + tagSize || !hasMagic(file))
        throw FormatError(u"File ZAV non valido"_s);
    const qsizetype bodySize = file.size() - tagSize;
    checkTag(authentication_.mac(QByteArrayView(file.constData(), bodySize)),
             QByteArrayView(file).sliced(bodySize));
    // Decrypted in place: a large backup is held once, not twice.
    const QByteArray nonce = file.mid(magicSize, nonceSize);
    // mid has already copied the nonce out, so cutting off the tag and then the header leaves only
    // the ciphertext, decrypted from position 0.
    file.truncate(bodySize);
    file.remove(0, headerSize);
    applyKeystream(file.data(), file.size(), nonce);
    return file;
}

QByteArray ZavBackupCodec::checkFile(QIODevice& file, const std::function<void(QByteArrayView)>& onRead) const {
    const qint64 size = file.size();
    QByteArray header = file.read(headerSize);
    // The header's length is checked before hasMagic, so first(magicSize) never runs on a short
    // read.
    if (size < headerSize + tagSize || header.size() != headerSize || !hasMagic(header))
        throw FormatError(u"File ZAV non valido"_s);
    // onRead gets the header, every body piece and the stored tag in file order, before the tag is
    // checked: a throw at the end means what it was given is not authentic.
    onRead(header);
    HmacSha256::Stream tag(authentication_);
    tag.update(header);
    QByteArray piece(readPieceSize, Qt::Uninitialized);
    // left counts only the encrypted body; the 32 trailing bytes are read afterwards as the stored
    // tag.
    for (qint64 left = size - headerSize - tagSize; left > 0;) {
        const qint64 read = file.read(piece.data(), std::min<qint64>(left, piece.size()));
        if (read <= 0)
            throw StorageError(file.errorString());
        const QByteArrayView bytes(piece.constData(), read);
        tag.update(bytes);
        onRead(bytes);
        left -= read;
    }
    const QByteArray stored = file.read(tagSize);
    onRead(stored);
    checkTag(tag.finish(), stored);
    return header.sliced(magicSize);
}

bool ZavBackupCodec::constantTimeEquals(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

ZavStreamEncryptor::ZavStreamEncryptor(const ZavBackupCodec& codec)
    : codec_(codec)
    , header_(ZavBackupCodec::newHeader())
    , tag_(codec.authentication()) {
    tag_.update(header_);
}

// position_ carries the keystream across pieces: after a 10-byte piece, the next one starts at
// payload byte 10, inside block 0.
void ZavStreamEncryptor::encrypt(char* data, qsizetype size) {
    codec_.applyKeystream(data, size, QByteArrayView(header_).sliced(magicSize), position_);
    tag_.update(QByteArrayView(data, size));
    position_ += size;
}

QByteArray ZavStreamEncryptor::finish() {
    const HmacSha256::Digest digest = tag_.finish();
    return QByteArray(reinterpret_cast<const char*>(digest.data()), ZavBackupCodec::tagSize);
}

} // namespace deduvere
