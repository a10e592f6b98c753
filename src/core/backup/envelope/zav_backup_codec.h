#pragma once

#include "core/backup/envelope/hmac_sha256.h"
#include "core/backup/envelope/zav_keystream.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace deduvere {

// The envelope of a backup file: magic, a random nonce, the payload encrypted with an
// HMAC-SHA-256 keystream, and an HMAC-SHA-256 tag over all of it (docs/backup-format.md).
class ZavBackupCodec {
public:
    // The phrase every installation uses unless configured otherwise; writer and reader must agree.
    static const QString defaultEncryptionPhrase;
    // Fixed by the file format: the tag of every file depends on it.
    static const QString authenticationPhrase;

    static constexpr qsizetype headerSize = 20; // magic and nonce
    static constexpr qsizetype tagSize = 32;

    explicit ZavBackupCodec(const QString& encryptionPhrase = defaultEncryptionPhrase);

    QByteArray encrypt(QByteArrayView payload) const;
    // Fails with "File ZAV non valido" or "File ZAV danneggiato o non autentico"; nothing is
    // decrypted before the tag has been checked.
    QByteArray decrypt(QByteArray file) const;

    // Checks a whole file on a device, read once from its start: length, magic and tag, with
    // the errors of decrypt. Yields the nonce; onRead is given every piece read, in order.
    QByteArray checkFile(QIODevice& file, const std::function<void(QByteArrayView)>& onRead) const;

    // Combines data in place with the keystream of the 16-byte nonce, data[0] being the payload
    // byte at position; encrypts and decrypts.
    void applyKeystream(char* data, qsizetype size, QByteArrayView nonce, qint64 position = 0) const;

    // A fresh header: the magic and a new random nonce.
    static QByteArray newHeader();
    const HmacSha256& authentication() const { return authentication_; }

    // Looks at every byte, so that the time taken does not tell where two tags differ.
    static bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

private:
    ZavKeystream keystream_;
    HmacSha256 authentication_;
};

// Encrypts a payload that arrives in pieces: the header, then every piece in order, then the tag.
class ZavStreamEncryptor {
public:
    explicit ZavStreamEncryptor(const ZavBackupCodec& codec);
    const QByteArray& header() const { return header_; }
    // Encrypts the next piece in place.
    void encrypt(char* data, qsizetype size);
    // The tag, once every piece has been encrypted.
    QByteArray finish();

private:
    const ZavBackupCodec& codec_;
    QByteArray header_;
    HmacSha256::Stream tag_;
    qint64 position_ = 0;
};

} // namespace deduvere
