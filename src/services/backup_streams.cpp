/*
 * Moves a backup payload between a file and a ChunkQueue one piece at a time, so the whole payload
 * is never in memory at once. encryptIntoFile pops plaintext pieces, encrypts each one in place,
 * and writes the header, the pieces and the tag through a QSaveFile. decryptFromFile reads the
 * file in pieces; it authenticates, decrypts and UTF-8 checks each piece before pushing it.
 * checkBackupFile runs a separate first pass that checks only the tag. StreamProgress is shared
 * between the worker that counts bytes and whoever reads percent.
 */
#include "services/backup_streams.h"

#include "models/errors.h"
#include "services/backup_payload.h"
#include "services/utf8_checker.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

void writeAll(QSaveFile& file, QByteArrayView bytes) {
    if (file.write(bytes.data(), bytes.size()) != bytes.size())
        throw StorageError(file.errorString());
}

void openForReading(QFile& file) {
    if (!file.open(QIODevice::ReadOnly))
        throw StorageError(file.errorString());
}

} // namespace

// The ratio of done to total as a whole percent, capped at 99. With total 200 and done 150 it
// gives 75; with done 200 it gives 99. While total is 0 or less it gives 0 and divides nothing.
int StreamProgress::percent() const {
    const qint64 all = total.load();
    return all <= 0 ? 0 : static_cast<int>(std::min<qint64>(99, done.load() * 100 / all));
}

void encryptIntoFile(const ZavBackupCodec& codec, ChunkQueue& payload, const QString& path,
                     StreamProgress& progress) {
    try {
        QSaveFile file(path);
        // QSaveFile replaces path only on commit, so a throw at any later step leaves an existing
        // file at path as it was.
        if (!file.open(QIODevice::WriteOnly))
            throw StorageError(file.errorString());
        ZavStreamEncryptor encryptor(codec);
        writeAll(file, encryptor.header());
        // The loop ends when pop yields no piece. Each piece is encrypted in place and written as
        // ciphertext, and its size is added to done.
        while (std::optional<QByteArray> piece = payload.pop()) {
            encryptor.encrypt(piece->data(), piece->size());
            writeAll(file, *piece);
            progress.done += piece->size();
        }
        writeAll(file, encryptor.tag());
        if (!file.commit())
            throw StorageError(file.errorString());
    } catch (...) {
        // The queue is abandoned before rethrowing, so its other side learns that nothing more
        // will be taken.
        payload.abandon();
        throw;
    }
}

qint64 checkBackupFile(const ZavBackupCodec& codec, const QString& path, StreamProgress& progress) {
    QFile file(path);
    openForReading(file);
    // The file is read twice, once here for the tag and once more by decryptFromFile. The total
    // covers both passes, so this pass fills only the first half of the bar.
    progress.total = 2 * file.size();
    codec.checkFile(file, [&](qint64 read) { progress.done += read; });
    // The payload length is what lies between the header and the tag.
    return file.size() - ZavBackupCodec::headerSize - ZavBackupCodec::tagSize;
}

void decryptFromFile(const ZavBackupCodec& codec, const QString& path, ChunkQueue& payload,
                     StreamProgress& progress) {
    try {
        QFile file(path);
        openForReading(file);
        const QByteArray header = file.read(ZavBackupCodec::headerSize);
        // The nonce is the header after its first four bytes. The whole header is also fed to the
        // HMAC, so the tag covers it as well.
        const QByteArray nonce = header.sliced(4);
        HmacSha256::Stream tag(codec.authentication());
        tag.update(header);
        Utf8Checker utf8;
        qint64 left = file.size() - ZavBackupCodec::headerSize - ZavBackupCodec::tagSize;
        for (qint64 position = 0; left > 0;) {
            QByteArray piece = file.read(std::min<qint64>(left, payloadPieceSize));
            if (piece.isEmpty())
                throw StorageError(file.errorString());
            // The tag is updated with the ciphertext before the keystream turns it into plaintext.
            // position is the piece's offset within the payload, which the keystream needs to
            // continue where the last piece ended.
            tag.update(piece);
            codec.applyKeystream(piece.data(), piece.size(), nonce, position);
            utf8.feed(piece);
            position += piece.size();
            left -= piece.size();
            progress.done += piece.size();
            // A refused push ends reading with neither finish nor fail, because the reader has
            // already given up with its own reason.
            if (!payload.push(std::move(piece)))
                return; // the reader gave up and tells why
        }
        // Pieces have already been handed on by this point. The payload is finished only after
        // both the tag check and the UTF-8 check pass; any throw marks it failed instead.
        const HmacSha256::Digest expected = tag.finish();
        if (!ZavBackupCodec::constantTimeEquals(
                QByteArrayView(reinterpret_cast<const char*>(expected.data()), ZavBackupCodec::tagSize),
                file.read(ZavBackupCodec::tagSize)))
            throw FormatError(u"File ZAV danneggiato o non autentico"_s);
        if (!utf8.finish())
            throw FormatError(u"Il backup non è testo UTF-8 valido"_s);
        payload.finish();
    } catch (...) {
        payload.fail();
        throw;
    }
}

} // namespace deduvere
