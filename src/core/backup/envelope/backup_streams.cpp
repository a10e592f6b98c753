/*
 * Writes backup files through an envelope and reads ZAV files back into a chunk queue.
 * writeEnvelopeFile pulls pieces from the queue and passes them through an EnvelopeWriter: the
 * header first, then each piece, then finish. The output goes to a QSaveFile that replaces path
 * only on commit, and ZavEnvelope adapts the ZAV stream encryptor to this interface. Reading takes
 * two passes: checkBackupFile verifies the file and returns a CRC-32C of the bytes it read, and
 * decryptFromFile must be given that value, recomputing it while decrypting and failing if it
 * differs. Both directions report into a StreamProgress whose counters are atomics, so another
 * thread can read them.
 */
#include "core/backup/envelope/backup_streams.h"

#include "core/backup/envelope/crc32c.h"
#include "core/backup/payload/backup_payload.h"
#include "core/errors.h"

#include <QFile>
#include <QSaveFile>
#include <fcntl.h>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Every so many bytes written, the disk is asked to start writing them (without waiting), so that
// the flush before the rename finds little left instead of the whole file at once.
constexpr qint64 writebackStep = 32 << 20;

// Flushes Qt's own buffer first, because sync_file_range only sees bytes already handed to the
// kernel; the range covers [from, to) of the file as written so far.
void startWriteback(QSaveFile& file, qint64 from, qint64 to) {
    file.flush();
    // Only advice: where it is not supported the final flush does all the writing, as before.
    sync_file_range(file.handle(), from, to - from, SYNC_FILE_RANGE_WRITE);
}

// A short write is treated like a failed one, and either ends the whole write with a StorageError.
void writeAll(QSaveFile& file, QByteArrayView bytes) {
    if (file.write(bytes.data(), bytes.size()) != bytes.size())
        throw StorageError(file.errorString());
}

void openForReading(QFile& file) {
    if (!file.open(QIODevice::ReadOnly))
        throw StorageError(file.errorString());
}

class ZavEnvelope : public EnvelopeWriter {
public:
    explicit ZavEnvelope(const ZavBackupCodec& codec)
        : encryptor_(codec) {}
    QByteArray header() override { return encryptor_.header(); }
    // Encrypts the piece's own buffer in place and returns that same buffer, so no second buffer
    // is needed per piece.
    QByteArray encrypt(QByteArray piece) override {
        encryptor_.encrypt(piece.data(), piece.size());
        return piece;
    }
    QByteArray finish() override { return encryptor_.finish(); }

private:
    ZavStreamEncryptor encryptor_;
};

} // namespace

// Capped at 99, so counting alone never shows 100; a total not yet set (0) reads as 0. Example:
// done 150 of total 200 gives 75.
int StreamProgress::percent() const {
    const qint64 all = total.load();
    return all <= 0 ? 0 : static_cast<int>(std::min<qint64>(99, done.load() * 100 / all));
}

void writeEnvelopeFile(EnvelopeWriter& envelope, ChunkQueue& payload, const QString& path,
                       StreamProgress& progress) {
    try {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw StorageError(file.errorString());
        writeAll(file, envelope.header());
        qint64 handedToDisk = 0;
        // The loop ends when pop yields nothing. progress counts payload bytes before encryption,
        // not the bytes on disk.
        while (std::optional<QByteArray> piece = payload.pop()) {
            const qsizetype size = piece->size();
            writeAll(file, envelope.encrypt(std::move(*piece)));
            progress.done += size;
            const qint64 written = file.pos();
            // Example: with the 32 MiB step, once writes reach 40 MiB the range 0 to 40 MiB is
            // handed off, and the next range starts at 40 MiB.
            if (written - handedToDisk >= writebackStep) {
                startWriteback(file, handedToDisk, written);
                handedToDisk = written;
            }
        }
        writeAll(file, envelope.finish());
        // Until commit, path keeps its old content; a failure anywhere before this leaves it
        // untouched.
        if (!file.commit())
            throw StorageError(file.errorString());
    } catch (...) {
        // Any exception, from the file or from the envelope, abandons the queue before it is
        // rethrown.
        payload.abandon();
        throw;
    }
}

void encryptIntoFile(const ZavBackupCodec& codec, ChunkQueue& payload, const QString& path,
                     StreamProgress& progress) {
    ZavEnvelope envelope(codec);
    writeEnvelopeFile(envelope, payload, path, progress);
}

bool handOnDecrypted(QByteArray piece, Utf8Checker& utf8, ChunkQueue& payload) {
    utf8.feed(piece);
    return payload.push(std::move(piece));
}

void finishPayload(Utf8Checker& utf8, ChunkQueue& payload) {
    if (!utf8.finish())
        throw FormatError(u"Il backup non è testo UTF-8 valido"_s);
    payload.finish();
}

std::uint32_t checkBackupFile(const ZavBackupCodec& codec, const QString& path, StreamProgress& progress) {
    QFile file(path);
    openForReading(file);
    // Twice the file size because this check and the later decryptFromFile both add to done; the
    // check alone brings the percentage to about 50.
    progress.total = 2 * file.size();
    Crc32c fingerprint;
    codec.checkFile(file, [&](QByteArrayView bytes) {
        fingerprint.update(bytes);
        progress.done += bytes.size();
    });
    return fingerprint.value();
}

void decryptFromFile(const ZavBackupCodec& codec, const QString& path, std::uint32_t checkedFingerprint,
                     ChunkQueue& payload, StreamProgress& progress) {
    try {
        // One error for every mismatch, so a short header, a changed byte and a different
        // fingerprint all read as the same damaged file.
        const FormatError changed(u"File ZAV danneggiato o non autentico"_s);
        QFile file(path);
        openForReading(file);
        const QByteArray header = file.read(ZavBackupCodec::headerSize);
        if (header.size() != ZavBackupCodec::headerSize)
            throw changed;
        const QByteArray nonce = header.sliced(4);
        Crc32c fingerprint;
        fingerprint.update(header);
        Utf8Checker utf8;
        // Body length only: the trailing tag is not decrypted, just read afterwards into the
        // fingerprint.
        qint64 left = file.size() - ZavBackupCodec::headerSize - ZavBackupCodec::tagSize;
        for (qint64 position = 0; left > 0;) {
            QByteArray piece = file.read(std::min<qint64>(left, payloadPieceSize));
            if (piece.isEmpty())
                throw StorageError(file.errorString());
            fingerprint.update(piece);
            // position is the payload offset of this piece, so the keystream continues across
            // pieces instead of restarting at each one.
            codec.applyKeystream(piece.data(), piece.size(), nonce, position);
            position += piece.size();
            left -= piece.size();
            progress.done += piece.size();
            // False means the queue's reader gave up; the function then stops without failing the
            // queue.
            if (!handOnDecrypted(std::move(piece), utf8, payload))
                return;
        }
        fingerprint.update(file.read(ZavBackupCodec::tagSize));
        // Compared only after the whole body has been handed on, so a changed file is detected at
        // the end, and the queue then fails.
        if (fingerprint.value() != checkedFingerprint)
            throw changed;
        finishPayload(utf8, payload);
    } catch (...) {
        // Here this function fills the queue, so any error fails it, and the payload ends in
        // failure rather than as finished.
        payload.fail();
        throw;
    }
}

} // namespace deduvere
