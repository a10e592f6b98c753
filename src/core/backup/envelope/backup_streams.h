#pragma once

#include "core/backup/envelope/zav_backup_codec.h"
#include "core/backup/payload/utf8_checker.h"
#include "core/platform/async/chunk_queue.h"

#include <QString>
#include <atomic>
#include <cstdint>

namespace deduvere {

// Counts the bytes a pipeline has carried, against the number it expects.
struct StreamProgress {
    std::atomic<qint64> done = 0;
    std::atomic<qint64> total = 0;
    int percent() const;
};

// Wraps the pieces of a payload, in order, into the bytes of a file.
class EnvelopeWriter {
public:
    virtual ~EnvelopeWriter() = default;
    virtual QByteArray header() = 0;
    // The bytes to write for the next piece (encrypted in place where the envelope allows).
    virtual QByteArray encrypt(QByteArray piece) = 0;
    virtual QByteArray finish() = 0;
};

// Wraps the payload pieces of the queue into a file written beside path and renamed over it
// once whole. Gives the queue up when it fails.
void writeEnvelopeFile(EnvelopeWriter& envelope, ChunkQueue& payload, const QString& path,
                       StreamProgress& progress);

// The same with the envelope of the codec.
void encryptIntoFile(const ZavBackupCodec& codec, ChunkQueue& payload, const QString& path,
                     StreamProgress& progress);

// The two ends every decrypting reader shares. handOnDecrypted checks a piece's UTF-8 as it goes
// and queues it; false when the reader of the queue gave up (and tells why itself).
// finishPayload refuses a payload that is not UTF-8, then ends the queue.
bool handOnDecrypted(QByteArray piece, Utf8Checker& utf8, ChunkQueue& payload);
void finishPayload(Utf8Checker& utf8, ChunkQueue& payload);

// Checks length, magic and tag of the file at path; yields a fingerprint (CRC-32C) of every byte
// read, for the second reading to be compared with.
std::uint32_t checkBackupFile(const ZavBackupCodec& codec, const QString& path, StreamProgress& progress);

// Decrypts the payload of a checked file into the queue, checking on the way that the bytes are
// those the check read (the file could change in between: replaced by another backup whose tag
// holds as well, written to by another program) and that the payload is UTF-8. The queue fails
// when a check or the reading fails.
void decryptFromFile(const ZavBackupCodec& codec, const QString& path, std::uint32_t checkedFingerprint,
                     ChunkQueue& payload, StreamProgress& progress);

} // namespace deduvere
