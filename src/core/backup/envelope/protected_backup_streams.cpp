/*
 * Connects the protected envelope to files and to the chunk queue. Writing goes through
 * writeEnvelopeFile, with ProtectedEnvelope adapting ProtectedStreamEncryptor. Reading has two
 * steps. unlockBackupFile derives the key and proves the password on the first record.
 * decryptFromFile then reopens the file, requires the same header as the unlocked key and decrypts
 * the body, in buffers of whole records, into the queue while checking UTF-8.
 */
#include "core/backup/envelope/protected_backup_streams.h"

#include "core/backup/payload/backup_payload.h"

#include <QFile>
#include <openssl/crypto.h>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

class ProtectedEnvelope : public EnvelopeWriter {
public:
    // key must outlive the envelope: header() returns its bytes and the encryptor's cipher keeps a
    // reference to it.
    explicit ProtectedEnvelope(const ProtectedBackupKey& key)
        : key_(key)
        , encryptor_(key) {}
    QByteArray header() override { return key_.header(); }
    QByteArray encrypt(QByteArray piece) override {
        QByteArray out;
        // Room for the piece plus one tag for each chunk it can seal, with two tags to spare.
        // Example: 200000 bytes reserve 200000 + (3 + 2) * 16.
        out.reserve(piece.size() +
                    (piece.size() / protected_backup::chunkSize + 2) * protected_backup::tagSize);
        encryptor_.encrypt(piece, out);
        return out;
    }
    QByteArray finish() override {
        QByteArray out;
        encryptor_.finish(out);
        return out;
    }

private:
    const ProtectedBackupKey& key_;
    ProtectedStreamEncryptor encryptor_;
};

void openForReading(QFile& file) {
    if (!file.open(QIODevice::ReadOnly))
        throw StorageError(file.errorString());
}

QByteArray readHeader(QFile& file) {
    QByteArray header = file.read(protected_backup::headerSize);
    if (header.size() != protected_backup::headerSize || !protected_backup::hasMagic(header))
        throw FormatError(u"File ZAV non valido"_s);
    return header;
}

} // namespace

bool isProtectedBackupFile(const QString& path) {
    QFile file(path);
    openForReading(file);
    // Only the first four bytes decide; a file shorter than that reads fewer and has no magic.
    return protected_backup::hasMagic(file.read(4));
}

void encryptIntoFile(const ProtectedBackupKey& key, ChunkQueue& payload, const QString& path,
                     StreamProgress& progress) {
    ProtectedEnvelope envelope(key);
    writeEnvelopeFile(envelope, payload, path, progress);
}

ProtectedBackupKey unlockBackupFile(const QString& path, const SecretBytes& password) {
    QFile file(path);
    openForReading(file);
    ProtectedBackupKey key = ProtectedBackupKey::forHeader(readHeader(file), password);
    ProtectedStreamDecryptor decryptor(key, file.size() - protected_backup::headerSize);
    // Decrypting the first record proves the password; only the tag result matters, so the
    // plaintext is wiped at once.
    const QByteArray record = file.read(decryptor.nextRecordSize());
    QByteArray chunk;
    decryptor.decrypt(record, chunk);
    OPENSSL_cleanse(chunk.data(), static_cast<size_t>(chunk.size()));
    return key;
}

void decryptFromFile(const ProtectedBackupKey& key, const QString& path, ChunkQueue& payload,
                     StreamProgress& progress) {
    try {
        QFile file(path);
        openForReading(file);
        // done starts with the header and ends at the file size, so percent stops at its cap of
        // 99.
        progress.total = file.size();
        const QByteArray header = readHeader(file);
        // The file could have been replaced since it was unlocked.
        if (header != key.header())
            throw WrongPasswordError();
        progress.done += header.size();
        ProtectedStreamDecryptor decryptor(key, file.size() - protected_backup::headerSize);
        Utf8Checker utf8;
        // Sized in whole records, so each read ends on a record boundary and every decrypt below
        // gets one whole record.
        QByteArray records(payloadPieceSize / protected_backup::chunkSize * protected_backup::recordSize,
                           Qt::Uninitialized);
        while (decryptor.nextRecordSize() > 0) {
            // Whole records: every one but the last fills a record size, which the buffer holds
            // a whole number of.
            const auto size = static_cast<qsizetype>(std::min<qint64>(records.size(), decryptor.bytesLeft()));
            for (qsizetype done = 0; done < size;) {
                // A read may return less than asked; the loop repeats until this part of the
                // buffer is full, and end of file or an error (0 or -1) fails.
                const qint64 read = file.read(records.data() + done, size - done);
                if (read <= 0)
                    throw StorageError(file.errorString());
                done += read;
            }
            QByteArray piece;
            piece.reserve(size);
            // Each record appends its chunk to piece, so one queued piece carries several chunks.
            for (qsizetype at = 0; at < size;) {
                const qsizetype record = decryptor.nextRecordSize();
                decryptor.decrypt(QByteArrayView(records).sliced(at, record), piece);
                at += record;
            }
            progress.done += size;
            // False means the reader of the queue gave up; stop without failing it.
            if (!handOnDecrypted(std::move(piece), utf8, payload))
                return;
        }
        finishPayload(utf8, payload);
    } catch (...) {
        // Any failure, including a tag that fails partway through the file, fails the queue, so
        // the chunks already handed on end in failure rather than as a finished payload.
        payload.fail();
        throw;
    }
}

} // namespace deduvere
