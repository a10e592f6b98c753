#pragma once

#include "core/backup/envelope/backup_key.h"
#include "core/errors.h"
#include "core/platform/secret_bytes.h"

#include <QByteArray>
#include <memory>

namespace deduvere {

// The envelope of a backup locked with the coach's password (docs/backup-format.md): a header
// with the magic 43 52 56 02, the scrypt parameters, the salt and a nonce prefix; then the
// payload in chunks of 64 KiB, each sealed with AES-256-GCM under a nonce made of the prefix,
// the chunk's number and a flag on the last chunk, with the header as associated data.
namespace protected_backup {
constexpr qsizetype headerSize = 36;
constexpr qsizetype saltSize = 16;
constexpr qsizetype prefixSize = 7;
constexpr qsizetype chunkSize = 64 * 1024;
constexpr qsizetype tagSize = 16;
constexpr qsizetype recordSize = chunkSize + tagSize;

// Whether the bytes begin with the magic of this envelope.
bool hasMagic(QByteArrayView start);
} // namespace protected_backup

// A wrong password and a damaged file look the same to an authenticated cipher.
class WrongPasswordError : public FormatError {
public:
    WrongPasswordError();
};

// A header and the key its password gives: what writing or reading one file needs. The key is
// wiped when the last holder lets it go.
class ProtectedBackupKey {
public:
    // A new header, with a random salt and nonce prefix, and its key.
    static ProtectedBackupKey create(const SecretBytes& password,
                                     const KdfParameters& parameters = defaultKdfParameters);
    // The key of a file's header. Fails with WrongPasswordError when the parameters are beyond
    // the reading limits or refused (the header is checked with the first chunk, later).
    static ProtectedBackupKey forHeader(QByteArrayView header, const SecretBytes& password);

    const QByteArray& header() const { return header_; }
    const SecretBytes& key() const { return key_; }

private:
    ProtectedBackupKey(QByteArray header, SecretBytes key);

    QByteArray header_;
    SecretBytes key_;
};

// Encrypts and decrypts the chunks of one file; one per thread (it holds an OpenSSL context).
class ChunkCipher {
public:
    explicit ChunkCipher(const ProtectedBackupKey& key);
    ~ChunkCipher();
    ChunkCipher(const ChunkCipher&) = delete;
    ChunkCipher& operator=(const ChunkCipher&) = delete;

    // Writes size + tagSize bytes to out: the chunk encrypted, then its tag.
    void encrypt(const char* chunk, qsizetype size, quint32 index, bool last, char* out);
    // Reads a record (the encrypted chunk and its tag) into out (size - tagSize bytes); fails
    // with WrongPasswordError when its tag does not match.
    void decrypt(const char* record, qsizetype size, quint32 index, bool last, char* out);

private:
    struct Context;
    std::unique_ptr<Context> context_;
    const ProtectedBackupKey& key_;
};

// The payload in chunks: the last one holds 1 to chunkSize bytes (none for an empty payload)
// and every one before it a whole chunk.
class ProtectedStreamEncryptor {
public:
    explicit ProtectedStreamEncryptor(const ProtectedBackupKey& key);
    // Takes the next piece of the payload; appends the records completed so far to out.
    void encrypt(QByteArrayView piece, QByteArray& out);
    // Appends the last record.
    void finish(QByteArray& out);

private:
    void encryptChunk(QByteArrayView chunk, bool last, QByteArray& out);

    ChunkCipher cipher_;
    QByteArray pending_;
    quint32 index_ = 0;
};

// Decrypts the records of a file of known length one after the other.
class ProtectedStreamDecryptor {
public:
    // bodySize: the bytes after the header. Fails with WrongPasswordError when no whole
    // sequence of records has that length.
    ProtectedStreamDecryptor(const ProtectedBackupKey& key, qint64 bodySize);
    // The bytes of the body the next call of decrypt reads (0 at the end).
    qsizetype nextRecordSize() const;
    qint64 bytesLeft() const { return left_; }
    // Decrypts the next record and appends its chunk to out.
    void decrypt(QByteArrayView record, QByteArray& out);

private:
    ChunkCipher cipher_;
    qint64 left_;
    quint32 index_ = 0;
};

// Whole files in memory, for small payloads and tests.
QByteArray encryptPayload(QByteArrayView payload, const ProtectedBackupKey& key);
// Fails with "File ZAV non valido" without the magic or shorter than a header, and with
// WrongPasswordError otherwise.
QByteArray decryptPayload(QByteArrayView file, const SecretBytes& password);

} // namespace deduvere
