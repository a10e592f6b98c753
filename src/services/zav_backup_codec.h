#pragma once

#include "services/hmac_sha256.h"

#include <QByteArray>
#include <QString>

namespace deduvere {

// The envelope of a backup file: magic, a random nonce, the payload encrypted with an
// HMAC-SHA-256 keystream, and an HMAC-SHA-256 tag over all of it (docs/backup-format.md).
class ZavBackupCodec {
public:
    // The phrase every installation uses unless configured otherwise; writer and reader must agree.
    static const QString defaultEncryptionPhrase;
    // Fixed by the file format: the tag of every file depends on it.
    static const QString authenticationPhrase;

    explicit ZavBackupCodec(const QString& encryptionPhrase = defaultEncryptionPhrase);

    QByteArray encrypt(QByteArrayView payload) const;
    // The same on a buffer whose first 20 bytes are free room for the header, followed by the
    // payload: encrypted in place, so a large backup is held once.
    QByteArray encryptInPlace(QByteArray framedPayload) const;

    static constexpr qsizetype headerSize = 20;
    // Fails with "File ZAV non valido" or "File ZAV danneggiato o non autentico"; nothing is
    // decrypted before the tag has been checked.
    QByteArray decrypt(QByteArray file) const;

    // Combines data in place with the keystream of the 16-byte nonce; encrypts and decrypts.
    // A large buffer is shared out between two threads: the blocks are independent.
    void applyKeystream(char* data, qsizetype size, QByteArrayView nonce) const;

    // Looks at every byte, so that the time taken does not tell where two tags differ.
    static bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

private:
    void applyKeystreamFrom(char* data, qsizetype size, QByteArrayView nonce, qsizetype start) const;

    HmacSha256 keystream_;
    HmacSha256 authentication_;
};

} // namespace deduvere
