/*
 * Exercises the streaming parts of the unprotected backup path: the keystream applied from an
 * offset, the incremental encryptor, the check of a file on a device, the check-then-decrypt
 * sequence, the UTF-8 checker fed in pieces and the chunk queue between threads. Each test
 * compares a piecewise result with the one-shot codec result or with a fixed expectation, so a
 * change in chunking or buffering must leave the bytes identical. The check-then-decrypt helper
 * writes a file, takes its fingerprint with checkBackupFile, rewrites it and only then decrypts,
 * and the test depends on that order of calls.
 */
#include "core/backup/envelope/backup_streams.h"
#include "core/backup/envelope/zav_backup_codec.h"
#include "core/backup/payload/utf8_checker.h"
#include "core/errors.h"
#include "core/platform/async/chunk_queue.h"
#include "support/file_bytes.h"

#include <QBuffer>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Letters a to z repeating, one per byte; e.g. index 27 holds 'b'.
QByteArray samplePayload(qsizetype size) {
    QByteArray payload(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        payload[i] = static_cast<char>('a' + i % 26);
    return payload;
}

TEST(ZavStreamTest, KeystreamInPiecesMatchesTheWholeAtEveryCut) {
    const ZavBackupCodec codec;
    const QByteArray nonce(16, '\x5a');
    const QByteArray payload = samplePayload((2 << 20) + 77); // large enough for two threads
    QByteArray whole = payload;
    // The reference result: one call over the whole buffer from position 0, changing it in place
    // into the ciphertext.
    codec.applyKeystream(whole.data(), whole.size(), nonce);
    // Cuts 31, 32 and 33 sit around a 32-byte block boundary, and 1 << 20 and (1 << 20) + 5 sit
    // around a megabyte, so the second call must resume partway through a block.
    for (const qsizetype cut : {qsizetype(1), qsizetype(31), qsizetype(32), qsizetype(33), qsizetype(1 << 20),
                                qsizetype((1 << 20) + 5)}) {
        QByteArray pieces = payload;
        codec.applyKeystream(pieces.data(), cut, nonce, 0);
        // The last argument is the payload position of the first byte, so the second part
        // continues the keystream at cut instead of restarting it from 0.
        codec.applyKeystream(pieces.data() + cut, pieces.size() - cut, nonce, cut);
        EXPECT_EQ(pieces, whole) << "cut at " << cut;
    }
}

TEST(ZavStreamTest, StreamedFileIsTheFileOfTheWholePayload) {
    const ZavBackupCodec codec;
    const QByteArray payload = samplePayload(100000);
    ZavStreamEncryptor encryptor(codec);
    // The header comes first and the tag from finish() last; encrypt() changes each piece in
    // place, and the changed piece is what goes into the file.
    QByteArray file = encryptor.header();
    // Pieces of 4099 bytes: 24 full ones and a last one of 1624, so the encryptor must carry its
    // position across calls that end partway through a block.
    for (qsizetype at = 0; at < payload.size(); at += 4099) {
        QByteArray piece = payload.mid(at, 4099);
        encryptor.encrypt(piece.data(), piece.size());
        file += piece;
    }
    file += encryptor.finish();
    // 52 bytes of overhead: a 4-byte magic, the 16-byte nonce at offset 4 and a 32-byte tag at the
    // end, so 100000 + 52 = 100052 here.
    EXPECT_EQ(file.size(), payload.size() + 52);
    EXPECT_EQ(codec.decrypt(file), payload);
}

TEST(ZavStreamTest, CheckingAFileOnADeviceRefusesWhatDecryptRefuses) {
    const ZavBackupCodec codec;
    const QByteArray file = codec.encrypt(samplePayload(3000));
    QByteArray flipped = file;
    // Byte 100 lies in the ciphertext, past the 20 bytes of magic and nonce, so only the tag can
    // catch the change.
    flipped[100] = static_cast<char>(flipped[100] ^ 1);
    // 51 bytes is one short of the smallest file (52 bytes for an empty payload), so it is refused
    // as not a backup, as is a changed magic; a bad tag, a missing last byte or one extra byte are
    // reported as damage instead.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"51 bytes", file.left(51), "File ZAV non valido"},
        {"another magic", "PK\x03\x04" + file.mid(4), "File ZAV non valido"},
        {"a flipped byte", flipped, "File ZAV danneggiato o non autentico"},
        {"one byte short", file.left(file.size() - 1), "File ZAV danneggiato o non autentico"},
        {"one byte more", file + 'x', "File ZAV danneggiato o non autentico"},
    };
    // Each case gets a fresh read-only buffer; checkFile must throw FormatError, and a normal
    // return counts as a failure.
    for (const auto& c : cases) {
        QBuffer device;
        device.setData(c.bytes);
        device.open(QIODevice::ReadOnly);
        try {
            codec.checkFile(device, [](QByteArrayView) {});
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.name;
        }
    }
    QBuffer device;
    device.setData(file);
    device.open(QIODevice::ReadOnly);
    QByteArray read;
    // On an intact file checkFile returns the 16-byte nonce and passes every byte it reads to the
    // callback, so read ends up equal to the whole file.
    EXPECT_EQ(codec.checkFile(device, [&](QByteArrayView bytes) { read += bytes; }), file.mid(4, 16));
    EXPECT_EQ(read, file);
}

// What a decryption after a check of path gives once the file holds replacement instead.
QString decryptionAfterTheFileBecame(const QByteArray& checked, const QByteArray& replacement) {
    const ZavBackupCodec codec;
    const QString path = QStringLiteral("twice.zav");
    writeFileBytes(path, checked);
    StreamProgress progress;
    // The fingerprint stands for the bytes read at check time; decryptFromFile gets it so that a
    // file changed between the two readings is refused even when the new file is a valid backup of
    // its own.
    const std::uint32_t fingerprint = checkBackupFile(codec, path, progress);
    writeFileBytes(path, replacement);
    ChunkQueue queue(1 << 10);
    try {
        decryptFromFile(codec, path, fingerprint, queue, progress);
    } catch (const FormatError& error) {
        // After the refusal, draining the queue must throw StreamInterrupted instead of ending
        // normally, so a consumer cannot take a refused file for a finished one.
        EXPECT_THROW(while (queue.pop()) {}, StreamInterrupted);
        return error.message();
    }
    // An empty message means the decryption went through.
    return {};
}

TEST(ZavStreamTest, TheSecondReadingMustGiveTheBytesTheCheckRead) {
    const ZavBackupCodec codec;
    const QByteArray file = codec.encrypt(samplePayload(3 << 20));
    QByteArray flipped = file;
    // Byte 2 MiB lies deep in the ciphertext of the 3 MiB payload, far from both the header and
    // the tag.
    flipped[2 << 20] = static_cast<char>(flipped[2 << 20] ^ 1);
    // The second case is a fresh encryption with its own nonce that is valid by itself, which
    // shows the comparison is against the bytes read before and not only against the tag; the last
    // case leaves fewer bytes than a header.
    const struct {
        const char* name;
        QByteArray replacement;
        const char* error;
    } cases[] = {
        {"the same bytes", file, ""},
        {"another backup of the same payload, its tag as valid", codec.encrypt(samplePayload(3 << 20)),
         "File ZAV danneggiato o non autentico"},
        {"a byte changed", flipped, "File ZAV danneggiato o non autentico"},
        {"cut short", file.left(1000), "File ZAV danneggiato o non autentico"},
        {"cut inside the header", file.left(10), "File ZAV danneggiato o non autentico"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decryptionAfterTheFileBecame(file, c.replacement), QString::fromUtf8(c.error)) << c.name;
}

TEST(Utf8CheckerTest, CharactersSplitBetweenPiecesAtEveryPoint) {
    const QByteArray valid = QStringLiteral("aè€😀z").toUtf8(); // one to four bytes a character
    // The valid text is 11 bytes (1 + 2 + 3 + 4 + 1); keeping 8 stops two bytes into the four-byte
    // character, which only finish() can detect.
    const struct {
        const char* name;
        QByteArray text;
        bool valid;
    } cases[] = {
        {"valid", valid, true},
        {"a stray continuation byte", "a\x80z", false},
        {"a character cut at the end", valid.left(valid.size() - 3), false},
        {"an encoded surrogate", "\xed\xb0\x80", false},
        {"an overlong form", "\xc0\xaf", false},
    };
    for (const auto& c : cases)
        for (qsizetype cut = 0; cut <= c.text.size(); ++cut) {
            Utf8Checker checker;
            checker.feed(QByteArrayView(c.text).first(cut));
            checker.feed(QByteArrayView(c.text).sliced(cut));
            // finish() gives the verdict, so a character still open after the last feed must count
            // as invalid there.
            EXPECT_EQ(checker.finish(), c.valid) << c.name << ", cut at " << cut;
        }
}

TEST(ChunkQueueTest, CarriesChunksInOrderAndTellsEachSideWhenTheOtherStops) {
    // With a capacity of 2 the producer has to wait for the consumer many times during the 100
    // pushes, so order is checked while both sides block, not in one batch.
    ChunkQueue queue(2);
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(queue.push(QByteArray::number(i)));
        queue.finish();
    });
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(queue.pop(), QByteArray::number(i));
    // Once finish() has been called and the queue is drained, pop() returns nullopt instead of
    // waiting.
    EXPECT_EQ(queue.pop(), std::nullopt);
    producer.join();

    // A producer waiting on a full queue is let go when the consumer gives up.
    ChunkQueue abandoned(1);
    ASSERT_TRUE(abandoned.push("a"));
    std::thread blocked([&] { EXPECT_FALSE(abandoned.push("b")); });
    // The pause gives the second push time to block on the full queue before abandon() is called.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    abandoned.abandon();
    blocked.join();
    // After abandon() every later push is refused at once.
    EXPECT_FALSE(abandoned.push("c"));

    ChunkQueue failed;
    failed.push("a");
    // fail() makes pop() throw StreamInterrupted even though a chunk is still queued.
    failed.fail();
    EXPECT_THROW(failed.pop(), StreamInterrupted);
}

} // namespace
