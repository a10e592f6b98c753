#include "core/backup/envelope/backup_streams.h"
#include "core/backup/envelope/zav_backup_codec.h"
#include "core/backup/payload/backup_reader.h"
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
    codec.applyKeystream(whole.data(), whole.size(), nonce);
    for (const qsizetype cut : {qsizetype(1), qsizetype(31), qsizetype(32), qsizetype(33), qsizetype(1 << 20),
                                qsizetype((1 << 20) + 5)}) {
        QByteArray pieces = payload;
        codec.applyKeystream(pieces.data(), cut, nonce, 0);
        codec.applyKeystream(pieces.data() + cut, pieces.size() - cut, nonce, cut);
        EXPECT_EQ(pieces, whole) << "cut at " << cut;
    }
}

TEST(ZavStreamTest, StreamedFileIsTheFileOfTheWholePayload) {
    const ZavBackupCodec codec;
    const QByteArray payload = samplePayload(100000);
    ZavStreamEncryptor encryptor(codec);
    QByteArray file = encryptor.header();
    for (qsizetype at = 0; at < payload.size(); at += 4099) {
        QByteArray piece = payload.mid(at, 4099);
        encryptor.encrypt(piece.data(), piece.size());
        file += piece;
    }
    file += encryptor.finish();
    EXPECT_EQ(file.size(), payload.size() + 52);
    EXPECT_EQ(codec.decrypt(file), payload);
}

TEST(ZavStreamTest, CheckingAFileOnADeviceRefusesWhatDecryptRefuses) {
    const ZavBackupCodec codec;
    const QByteArray file = codec.encrypt(samplePayload(3000));
    QByteArray flipped = file;
    flipped[100] = static_cast<char>(flipped[100] ^ 1);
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
    EXPECT_EQ(codec.checkFile(device, [&](QByteArrayView bytes) { read += bytes; }), file.mid(4, 16));
    EXPECT_EQ(read, file);
}

// What a decryption after a check of path gives once the file holds replacement instead.
QString decryptionAfterTheFileBecame(const QByteArray& checked, const QByteArray& replacement) {
    const ZavBackupCodec codec;
    const QString path = QStringLiteral("twice.zav");
    writeFileBytes(path, checked);
    StreamProgress progress;
    const std::uint32_t fingerprint = checkBackupFile(codec, path, progress);
    writeFileBytes(path, replacement);
    ChunkQueue queue(1 << 10);
    try {
        decryptFromFile(codec, path, fingerprint, queue, progress);
    } catch (const FormatError& error) {
        EXPECT_THROW(while (queue.pop()) {}, StreamInterrupted);
        return error.message();
    }
    return {};
}

TEST(ZavStreamTest, TheSecondReadingMustGiveTheBytesTheCheckRead) {
    const ZavBackupCodec codec;
    const QByteArray file = codec.encrypt(samplePayload(3 << 20));
    QByteArray flipped = file;
    flipped[2 << 20] = static_cast<char>(flipped[2 << 20] ^ 1);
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
            EXPECT_EQ(checker.finish(), c.valid) << c.name << ", cut at " << cut;
        }
}

TEST(ChunkQueueTest, CarriesChunksInOrderAndTellsEachSideWhenTheOtherStops) {
    ChunkQueue queue(2);
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(queue.push(QByteArray::number(i)));
        queue.finish();
    });
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(queue.pop(), QByteArray::number(i));
    EXPECT_EQ(queue.pop(), std::nullopt);
    producer.join();

    // A producer waiting on a full queue is let go when the consumer gives up.
    ChunkQueue abandoned(1);
    ASSERT_TRUE(abandoned.push("a"));
    std::thread blocked([&] { EXPECT_FALSE(abandoned.push("b")); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    abandoned.abandon();
    blocked.join();
    EXPECT_FALSE(abandoned.push("c"));

    ChunkQueue failed;
    failed.push("a");
    failed.fail();
    EXPECT_THROW(failed.pop(), StreamInterrupted);
}

// Records what the reader hands on.
class RecordingSink : public BackupRowSink {
public:
    void row(BackupTable table, BackupRow row) override {
        QStringList members;
        for (const BackupMember& member : row) {
            QString value;
            if (std::holds_alternative<std::monostate>(member.value))
                value = QStringLiteral("null");
            else if (const auto* text = std::get_if<QString>(&member.value))
                value = u'"' + *text + u'"';
            else if (const auto* integer = std::get_if<qint64>(&member.value))
                value = QString::number(*integer);
            else if (const auto* real = std::get_if<double>(&member.value))
                value = QString::number(*real) + u'd';
            else if (const auto* bytes = std::get_if<BytesValue>(&member.value))
                value = bytes->bytes ? u"bytes:"_qs + QString::fromLatin1(bytes->bytes->toBase64())
                                     : u"bytes:invalid"_qs;
            else
                value = QStringLiteral("other");
            members << member.name + u'=' + value;
        }
        events << QString::number(int(table)) + u':' + members.join(u',');
    }
    void notAnObject(BackupTable table) override {
        events << QString::number(int(table)) + u":not an object"_qs;
    }
    void finish(const std::array<bool, backupTableCount>& present) override {
        QString tables;
        for (const bool isPresent : present)
            tables += isPresent ? u'1' : u'0';
        events << u"finish "_qs + tables;
    }

    QStringList events;
};

QStringList readAll(const QByteArray& payload, qsizetype pieceSize) {
    RecordingSink sink;
    qsizetype at = 0;
    readBackupPayload(
        [&]() -> std::optional<QByteArray> {
            if (at >= payload.size())
                return std::nullopt;
            QByteArray piece = payload.mid(at, pieceSize);
            at += pieceSize;
            return piece;
        },
        sink);
    return sink.events;
}

TEST(BackupReaderTest, HandsOnRowsWithTheirValuesWhateverThePieceSize) {
    const QByteArray payload =
        R"({"x":{"athlete_sheets":[{"no":1}]},"athlete_sheets":[{"id":"a","photo":{"bytes":"QQ==","n":[1,{"bytes":"x"}]},)"
        R"("deep":[[{"a":1}]],"odd":{"bytes":7},"t":true,"big":18446744073709551615,"r":2.5,"z":null},7],)"
        R"("format":1,"athlete_sheets":[{"id":"second"}],"settings":[],"athlete_fields":{}})";
    const QStringList expected{
        QStringLiteral(
            R"(0:id="a",photo=bytes:QQ==,deep=other,odd=other,t=1,big=1.84467e+19d,r=2.5d,z=null)"),
        QStringLiteral("0:not an object"), QStringLiteral("finish 10001")};
    for (const qsizetype pieceSize : {qsizetype(1), qsizetype(7), qsizetype(1 << 20)})
        EXPECT_EQ(readAll(payload, pieceSize), expected) << "pieces of " << pieceSize;
}

TEST(BackupReaderTest, StringsKeepEscapesAndPositionsWhereverThePiecesEnd) {
    const QByteArray plain(5000, 'k');
    const QByteArray payload = R"({"format":1,"athlete_sheets":[{"id":"a\"b\\c\nd\u00e8/)" + plain +
                               R"(\"","x":""}],"settings":[],"athlete_fields":[]})";
    const QStringList expected{u"0:id=\"a\"b\\c\ndè/"_qs + QString::fromLatin1(plain) + u"\"\",x=\"\""_qs,
                               QStringLiteral("finish 11001")};
    const QByteArray control = R"({"format":1,"athlete_sheets":[{"id":"abc)" + plain + "\t\"}]}";
    const QString controlMessage =
        u"Il backup non è JSON valido (posizione %1: sequenza di escape non valida)"_qs.arg(
            control.indexOf('\t'));
    for (const qsizetype pieceSize : {qsizetype(1), qsizetype(3), qsizetype(4096), qsizetype(1 << 20)}) {
        EXPECT_EQ(readAll(payload, pieceSize), expected) << "pieces of " << pieceSize;
        QString message;
        try {
            readAll(control, pieceSize);
        } catch (const FormatError& error) {
            message = error.message();
        }
        EXPECT_EQ(message, controlMessage) << "pieces of " << pieceSize;
    }
}

TEST(BackupReaderTest, RefusesInOrderOfPrecedence) {
    const struct {
        const char* name;
        QByteArray payload;
        const char* message;
    } cases[] = {
        {"not JSON although the format is wrong first", R"([1)",
         "Il backup non è JSON valido (posizione 2: manca ‘,’ o ‘]’ dopo un elemento)"},
        {"an array", R"([1])", "Formato del backup non valido"},
        {"no format", R"({"athlete_sheets":[]})", "Formato del backup non valido"},
        {"format twice, the first wins", R"({"format":2,"format":1})", "Formato del backup non valido"},
        {"format 1.0", R"({"format":1.0,"settings":[3]})", ""},
    };
    for (const auto& c : cases) {
        QString message;
        try {
            readAll(c.payload, 3);
        } catch (const FormatError& error) {
            message = error.message();
        }
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.name;
    }
}

} // namespace
