/*
 * Tests the password-protected backup format against a Python reference and against tampering.
 * Keys come from scrypt with parameters written into a 36-byte header. The payload is cut into
 * 65536-byte chunks, each with a 16-byte tag and bound to its number and to whether it is the
 * last. Files written here must match, byte for byte, the files Python writes from the same
 * header, and piecewise encryption must give the same file as one call. The tamper fixture builds
 * one three-chunk file that the header, chunk and parameter tests then alter; each change must end
 * in a FormatError with the wrong-password message, except a changed magic or a file shorter than
 * the header.
 */
#include "core/backup/envelope/backup_key.h"
#include "core/backup/envelope/protected_backup_codec.h"
#include "core/backup/envelope/zav_backup_codec.h"
#include "support/file_bytes.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Cheap parameters, so that tables of cases stay fast; the format carries them in the header.
constexpr KdfParameters testKdf{10, 8, 1};
// Holds non-ASCII characters of two, three and four UTF-8 bytes, so both implementations must turn
// the text into the same bytes.
const QString password = QStringLiteral("Arco-ricurvo 70 m, più forte ☂🎯");
// The single message the tests expect for a wrong password, a bad tag, a moved, dropped or cut
// chunk and out-of-limit parameters alike.
const QString wrongMessage = QStringLiteral("Password errata o backup danneggiato");

// exitCode is -1 when the process did not exit normally; output is standard output with
// surrounding whitespace trimmed, e.g. the hex of a derived key.
struct PythonRun {
    int exitCode;
    QByteArray output;
};

// Runs the Python reference (hashlib.scrypt, python3-cryptography's AESGCM).
PythonRun reference(const QStringList& arguments) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(DEDUVERE_PROTECTED_REFERENCE)} + arguments);
    python.waitForFinished(60000);
    return {python.exitStatus() == QProcess::NormalExit ? python.exitCode() : -1,
            python.readAllStandardOutput().trimmed()};
}

// A deterministic, varied byte pattern; e.g. i = 7 gives 917 + 1 = 918, whose low byte is 0x96.
QByteArray samplePayload(qsizetype size) {
    QByteArray payload(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        payload[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
    return payload;
}

// Returns the message of the FormatError that decryptPayload throws, or an empty string when the
// file decrypts; other exceptions propagate and fail the test.
QString errorOf(const QByteArray& file, const QString& with = password) {
    try {
        decryptPayload(file, SecretBytes::fromText(with));
    } catch (const FormatError& error) {
        return error.message();
    }
    return {};
}

TEST(ProtectedCodecTest, ScryptMatchesThePublishedVectorAndPython) {
    // RFC 7914, section 12: N = 16384, r = 8, p = 1.
    const std::optional<SecretBytes> rfc =
        deriveBackupKey(SecretBytes::fromText(QStringLiteral("pleaseletmein")), "SodiumChloride", {14, 8, 1});
    ASSERT_TRUE(rfc);
    EXPECT_EQ(rfc->view().toByteArray().toHex(),
              QByteArray("7023bdcb3afd7348461c06cd81fd38ebfda8fbba904f8e3ea9b543f6545da1f2"));

    const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0eff");
    // Besides two cheap settings, the default parameters are checked too, so the parameters that
    // files are actually written with are covered.
    for (const KdfParameters parameters :
         {KdfParameters{10, 8, 1}, KdfParameters{12, 4, 2}, defaultKdfParameters}) {
        SCOPED_TRACE(parameters.log2N);
        const std::optional<SecretBytes> ours =
            deriveBackupKey(SecretBytes::fromText(password), salt, parameters);
        ASSERT_TRUE(ours);
        // The reference takes the password, the salt as hex and log2 N, r and p, and prints the
        // key as hex for comparison with ours.
        const PythonRun theirs =
            reference({QStringLiteral("scrypt"), password, QString::fromLatin1(salt.toHex()),
                       QString::number(parameters.log2N), QString::number(parameters.r),
                       QString::number(parameters.p)});
        ASSERT_EQ(theirs.exitCode, 0);
        EXPECT_EQ(ours->view().toByteArray().toHex(), theirs.output);
    }
}

TEST(ProtectedCodecTest, FilesAgreeWithPythonBothWays) {
    // Sizes around the chunk boundaries: empty, inside one chunk, one exact chunk, one byte more.
    for (const qsizetype size : {0, 1, 65535, 65536, 65537, 131072, 200000}) {
        SCOPED_TRACE(size);
        const QByteArray payload = samplePayload(size);
        const ProtectedBackupKey key = ProtectedBackupKey::create(SecretBytes::fromText(password), testKdf);
        const QByteArray ours = encryptPayload(payload, key);
        // There is always at least one chunk, even for an empty payload; e.g. 65537 bytes make 2
        // chunks, so the file is 36 + 65537 + 32 = 65605 bytes, while 0 bytes make one empty chunk
        // and a 52-byte file.
        const qsizetype chunks = std::max<qsizetype>(1, (size + 65535) / 65536);
        EXPECT_EQ(ours.size(), 36 + size + 16 * chunks);
        // This magic differs from the unprotected format's only in its last byte.
        EXPECT_EQ(ours.left(4), QByteArray("\x43\x52\x56\x02", 4));
        writeFileBytes(QStringLiteral("ours.zav"), ours);
        writeFileBytes(QStringLiteral("payload.json"), payload);

        // Ours read by Python; Python's, from the same header, byte for byte ours, and read by ours.
        ASSERT_EQ(reference({QStringLiteral("decrypt"), QStringLiteral("ours.zav"), password,
                             QStringLiteral("out.json")})
                      .exitCode,
                  0);
        EXPECT_EQ(readFileBytes(QStringLiteral("out.json")), payload);
        // Given our header, the reference reuses our salt, parameters and nonce prefix, so its
        // file must equal ours; encryption is therefore fixed once the header, password and
        // payload are fixed.
        ASSERT_EQ(reference({QStringLiteral("encrypt"), QStringLiteral("payload.json"), password,
                             QString::fromLatin1(key.header().toHex()), QStringLiteral("theirs.zav")})
                      .exitCode,
                  0);
        const QByteArray theirs = readFileBytes(QStringLiteral("theirs.zav"));
        EXPECT_EQ(theirs, ours);
        EXPECT_EQ(decryptPayload(theirs, SecretBytes::fromText(password)), payload);

        // A wrong password is refused on both sides.
        EXPECT_EQ(reference({QStringLiteral("decrypt"), QStringLiteral("ours.zav"),
                             QStringLiteral("arco-ricurvo"), QStringLiteral("out.json")})
                      .exitCode,
                  3);
        // Where the reference exits with code 3, ours must refuse with the shared wrong-password
        // message.
        EXPECT_EQ(errorOf(theirs, QStringLiteral("arco-ricurvo")), wrongMessage);
    }
}

TEST(ProtectedCodecTest, APayloadInPiecesOfAnySizeGivesTheSameFile) {
    const QByteArray payload = samplePayload(5 * 65536 + 1234);
    const ProtectedBackupKey key = ProtectedBackupKey::create(SecretBytes::fromText(password), testKdf);
    const QByteArray whole = encryptPayload(payload, key);
    for (const qsizetype pieceSize : {1, 7, 65535, 65536, 65537, 3 * 65536, 1 << 20}) {
        SCOPED_TRACE(pieceSize);
        // encrypt() appends its output to file and finish() completes it; 5·65536 + 1234 bytes
        // make 6 chunks whatever the piece size, from 1 byte up to 1 MiB.
        ProtectedStreamEncryptor encryptor(key);
        QByteArray file = key.header();
        for (qsizetype at = 0; at < payload.size(); at += pieceSize)
            encryptor.encrypt(QByteArrayView(payload).sliced(at, std::min(pieceSize, payload.size() - at)), file);
        encryptor.finish(file);
        EXPECT_EQ(file, whole);
    }
}

TEST(ProtectedCodecTest, EveryFileIsNew) {
    const QByteArray payload = samplePayload(100);
    // Two keys from the same password and parameters; each file must still decrypt with the
    // password alone, because its header carries what the key needs.
    const QByteArray first =
        encryptPayload(payload, ProtectedBackupKey::create(SecretBytes::fromText(password), testKdf));
    const QByteArray second =
        encryptPayload(payload, ProtectedBackupKey::create(SecretBytes::fromText(password), testKdf));
    EXPECT_EQ(first.size(), second.size());
    // Salt and nonce prefix differ, and so then does every encrypted byte.
    EXPECT_NE(first.mid(13, 23), second.mid(13, 23));
    EXPECT_NE(first.mid(36), second.mid(36));
    EXPECT_EQ(decryptPayload(first, SecretBytes::fromText(password)), payload);
    EXPECT_EQ(decryptPayload(second, SecretBytes::fromText(password)), payload);
}

TEST(ProtectedCodecTest, ReadersOfTheOtherFormatRefuseIt) {
    const QByteArray protectedFile =
        encryptPayload("{\"format\":1}", ProtectedBackupKey::create(SecretBytes::fromText(password), testKdf));
    const ZavBackupCodec codec;
    // Each reader refuses the other format's file with the invalid-file message, not with a
    // wrong-password or damage message.
    try {
        codec.decrypt(protectedFile);
        ADD_FAILURE() << "a protected file was read as the unprotected format";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("File ZAV non valido"));
    }
    EXPECT_EQ(errorOf(codec.encrypt("{\"format\":1}")), QStringLiteral("File ZAV non valido"));
}

// The file of the tamper table: two whole chunks and a short last one.
class TamperTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so payload and key exist before file is built
    // from them; reordering these declarations would encrypt with members not yet constructed.
    const QByteArray payload = samplePayload(2 * 65536 + 50);
    const ProtectedBackupKey key = ProtectedBackupKey::create(SecretBytes::fromText(password), testKdf);
    const QByteArray file = encryptPayload(payload, key);
    // A full record holds 65536 payload bytes and a 16-byte tag, 65552 bytes in all; the last
    // record here is 50 + 16 = 66 bytes, so the body is 131170 bytes and the file 131206.
    static constexpr qsizetype record = 65536 + 16;

    QByteArray body() const { return file.mid(36); }

    // Opens a body with the key derived once (the header's own key).
    static QString openBody(const ProtectedBackupKey& with, QByteArrayView body) {
        try {
            // The decryptor is given the body size up front; the loop feeds exactly the size
            // nextRecordSize() announces until it reports 0.
            ProtectedStreamDecryptor decryptor(with, body.size());
            QByteArray out;
            for (qsizetype at = 0; decryptor.nextRecordSize() > 0;) {
                const qsizetype size = decryptor.nextRecordSize();
                decryptor.decrypt(body.sliced(at, size), out);
                at += size;
            }
        } catch (const FormatError& error) {
            return error.message();
        }
        return {};
    }
};

TEST_F(TamperTest, EveryFlippedHeaderByteIsRefused) {
    ASSERT_EQ(errorOf(file), QString());
    // Each flip works on a fresh copy, so only one header byte differs per case.
    for (qsizetype at = 0; at < 36; ++at) {
        SCOPED_TRACE(at);
        QByteArray changed = file;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        // The magic no longer says what the file is; the rest is bound to every chunk.
        EXPECT_EQ(errorOf(changed), at < 4 ? QStringLiteral("File ZAV non valido") : wrongMessage);
    }
}

TEST_F(TamperTest, EveryFlippedByteOfAWholeChunkTheLastChunkAndTheirTagsIsRefused) {
    // Each record is checked on its own with its own number and last flag, as the reader does
    // after the records before it have passed; the middle record is alike to the first and
    // only sampled, which keeps the table fast under the sanitizers.
    QByteArray changed = body();
    // ChunkCipher opens one record given its number and last flag; here each record is decrypted
    // on its own, in place in changed, with the output written to out.
    ChunkCipher cipher(key);
    std::vector<char> out(record);
    const struct {
        quint32 index;
        qsizetype at;
        qsizetype size;
        qsizetype step;
    } records[] = {{0, 0, record, 1}, {1, record, record, 61}, {2, 2 * record, 50 + 16, 1}};
    for (const auto& r : records) {
        SCOPED_TRACE(r.index);
        const bool last = r.index == 2;
        char* bytes = changed.data() + r.at;
        // A genuine record under the wrong number, or with its last flag inverted, is refused, so
        // records cannot be moved and a middle record cannot pass as the end.
        ASSERT_NO_THROW(cipher.decrypt(bytes, r.size, r.index, last, out.data()));
        EXPECT_THROW(cipher.decrypt(bytes, r.size, r.index + 1, last, out.data()), WrongPasswordError);
        EXPECT_THROW(cipher.decrypt(bytes, r.size, r.index, !last, out.data()), WrongPasswordError);
        for (qsizetype i = 0; i < r.size; i += r.step) {
            bytes[i] = static_cast<char>(bytes[i] ^ 0x01);
            bool refused = false;
            try {
                cipher.decrypt(bytes, r.size, r.index, last, out.data());
            } catch (const WrongPasswordError&) {
                refused = true;
            }
            // The flip is undone before the verdict, so each byte is tested on an otherwise intact
            // record; the loop stops at the first byte that goes unnoticed instead of reporting
            // one failure per byte.
            bytes[i] = static_cast<char>(bytes[i] ^ 0x01);
            if (!refused) {
                ADD_FAILURE() << "byte " << i << " of record " << r.index << " went unnoticed";
                break;
            }
        }
    }
}

TEST_F(TamperTest, ReorderedDroppedOrCutChunksAreRefused) {
    const QByteArray b = body();
    // Each case keeps whole, genuine records of this very file, so only their position, number or
    // count is wrong; an empty body is refused because even an empty payload has one tagged chunk.
    const struct {
        const char* change;
        QByteArray body;
    } cases[] = {
        {"first two chunks swapped", b.mid(record, record) + b.left(record) + b.mid(2 * record)},
        {"last chunk dropped", b.left(2 * record)},
        {"cut at the first chunk boundary", b.left(record)},
        {"cut after the header", QByteArray()},
        {"cut inside the last tag", b.left(b.size() - 1)},
        {"last chunk duplicated", b + b.mid(2 * record)},
        {"a chunk of the same file in place of the last", b.left(2 * record) + b.mid(record, record)},
        {"one byte appended", b + '\0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        EXPECT_EQ(openBody(key, c.body), wrongMessage);
        // Each body is checked twice: through the record loop alone, and behind the real header
        // through decryptPayload.
        EXPECT_EQ(errorOf(file.left(36) + c.body), wrongMessage);
    }
    // Every cut at a chunk boundary of the file, through the whole path.
    for (qsizetype end = 36; end < file.size(); end += record) {
        SCOPED_TRACE(end);
        EXPECT_EQ(errorOf(file.left(end)), wrongMessage);
    }
    // 35 bytes cannot hold the header, so the file is refused as invalid, not as a wrong password.
    EXPECT_EQ(errorOf(file.left(35)), QStringLiteral("File ZAV non valido"));
}

TEST_F(TamperTest, ParametersBeyondTheLimitsAreRefusedWithoutDerivingAKey) {
    // Byte 4 holds log2 N, bytes 5 to 8 hold r and bytes 9 to 12 hold p, big-endian as the 2^31
    // and 2^24 cases show; the last case writes 5 bytes from offset 4, setting N = 2^18 and r =
    // 64, so 128·64·2^18 = 2^31 bytes.
    const struct {
        const char* what;
        qsizetype at;
        QByteArray bytes;
    } cases[] = {
        {"N = 2^60", 4, "\x3c"},
        {"N = 2^0", 4, QByteArray(1, '\0')},
        {"r = 2^31", 5, QByteArray("\x80\x00\x00\x00", 4)},
        {"r = 0", 5, QByteArray(4, '\0')},
        {"p = 2^24", 9, QByteArray("\x01\x00\x00\x00", 4)},
        {"128·r·N over 1 GiB (N = 2^18, r = 64)", 4, QByteArray("\x12\x00\x00\x00\x40", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray changed = file;
        changed.replace(c.at, c.bytes.size(), c.bytes);
        // Every out-of-limit header gets the wrong-password message, the same as a bad tag.
        EXPECT_EQ(errorOf(changed), wrongMessage);
    }
    // The table puts the limits at 128·r·N of 2^30 bytes and N·r·p of 2^23: {17, 8, 8} gives
    // 2^17·64 = 2^23 and passes, p = 9 fails, and {21, 32, 1} gives 128·32·2^21 = 2^33.
    const struct {
        KdfParameters parameters;
        bool within;
    } bounds[] = {
        {{21, 32, 1}, false}, // 128·r·N of 8 GiB
        {{20, 8, 1}, true},   // N·r·p eight times the default's, 1 GiB
        {{20, 8, 2}, false},  // sixteen times
        {{20, 8, 16}, false}, // 1 GiB sixteen times over: a hostile header
        {{17, 8, 8}, true},
        {{17, 8, 9}, false},
        {{17, 64, 1}, true},
        {{17, 64, 2}, false},
    };
    for (const auto& b : bounds)
        EXPECT_EQ(withinReadingLimits(b.parameters), b.within)
            << int(b.parameters.log2N) << " " << b.parameters.r << " " << b.parameters.p;
}

// A moved-from SecretBytes is left empty, and a copy owns a separate buffer, as the differing data
// pointers show, with equal contents.
TEST(SecretBytesTest, TextBecomesUtf8AndCopiesAreIndependent) {
    SecretBytes original = SecretBytes::fromText(QStringLiteral("più🎯"));
    // The text is stored as its UTF-8 bytes: the accented letter as two bytes and the last
    // character as four.
    EXPECT_EQ(original.view().toByteArray(), QByteArray("pi\xc3\xb9\xf0\x9f\x8e\xaf"));
    SecretBytes copy = original;
    SecretBytes moved = std::move(original);
    EXPECT_EQ(original.size(), 0);
    EXPECT_EQ(copy.view(), moved.view());
    EXPECT_NE(copy.data(), moved.data());
}

} // namespace
