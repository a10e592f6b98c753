/*
 * Tests the unprotected ZAV codec against a Python reference and against damaged input. A file is
 * a 4-byte magic, a 16-byte nonce, the payload combined with a keystream from the encryption
 * phrase, and a 32-byte HMAC-SHA256 tag over everything before it; the tests read these parts at
 * offsets 0, 4 and 20 and at size − 32. Files must cross between the two implementations in both
 * directions, each encryption must draw its own nonce, a second form of the magic must be
 * accepted, and any changed byte must be refused with either the invalid-file or the damaged
 * message.
 */
#include "core/backup/envelope/zav_backup_codec.h"
#include "core/errors.h"
#include "support/file_bytes.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Returns the message of the FormatError from decrypt, or an empty string when the file decrypts.
QString errorOf(const ZavBackupCodec& codec, const QByteArray& file) {
    try {
        codec.decrypt(file);
    } catch (const FormatError& error) {
        return error.message();
    }
    return {};
}

// Runs the Python reference; its exit code.
int reference(const QStringList& arguments) {
    // QProcess::execute blocks until the script ends and returns its exit code, -2 if the script
    // cannot start and -1 if it crashes.
    return QProcess::execute(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(DEDUVERE_ZAV_REFERENCE)} + arguments);
}

// (i·37 + 11) & 0xff; e.g. i = 7 gives 270, so the byte is 14.
QByteArray samplePayload(int size) {
    QByteArray payload;
    for (int i = 0; i < size; ++i)
        payload.append(static_cast<char>((i * 37 + 11) & 0xff));
    return payload;
}

TEST(ZavCodecTest, FilesAgreeWithAnIndependentImplementation) {
    const ZavBackupCodec codec;
    // Sizes 31, 32 and 33 sit around one 32-byte keystream block; size 0 gives a file made only of
    // the 52 overhead bytes.
    for (const int size : {0, 1, 31, 32, 33, 1000}) {
        SCOPED_TRACE(size);
        const QByteArray payload = samplePayload(size);
        // Ours read by the reference.
        const QByteArray file = codec.encrypt(payload);
        EXPECT_EQ(file.size(), 52 + size);
        EXPECT_EQ(file.left(4), QByteArray("\x43\x52\x56\x01", 4));
        writeFileBytes(QStringLiteral("ours.zav"), file);
        ASSERT_EQ(reference({QStringLiteral("decrypt"), QStringLiteral("ours.zav"), QStringLiteral("ours.json")}), 0);
        EXPECT_EQ(readFileBytes(QStringLiteral("ours.json")), payload);
        // The reference's read by ours.
        writeFileBytes(QStringLiteral("payload.json"), payload);
        // The reference encrypts with the nonce given as hex, so that nonce appears at offset 4 of
        // its file.
        ASSERT_EQ(reference({QStringLiteral("encrypt"), QStringLiteral("payload.json"),
                             QStringLiteral("000102030405060708090a0b0c0d0e0f"), QStringLiteral("theirs.zav")}),
                  0);
        const QByteArray theirs = readFileBytes(QStringLiteral("theirs.zav"));
        EXPECT_EQ(codec.decrypt(theirs), payload);
        // Same nonce and payload: the same ciphertext byte for byte.
        QByteArray ciphertext = payload;
        // Applying our keystream with their nonce must reproduce their ciphertext at offset 20, so
        // the keystream depends only on the codec's key and the nonce.
        codec.applyKeystream(ciphertext.data(), ciphertext.size(), theirs.mid(4, 16));
        EXPECT_EQ(ciphertext, theirs.mid(20, size));
    }
}

TEST(ZavCodecTest, EachFileHasItsOwnNonce) {
    const ZavBackupCodec codec;
    const QByteArray first = codec.encrypt("{}");
    const QByteArray second = codec.encrypt("{}");
    EXPECT_EQ(first.size(), second.size());
    // The nonce sits at bytes 4 to 19; equal payloads must still get different nonces.
    EXPECT_NE(first.mid(4, 16), second.mid(4, 16));
    EXPECT_EQ(codec.decrypt(first), QByteArray("{}"));
    EXPECT_EQ(codec.decrypt(second), QByteArray("{}"));
    // An empty payload round-trips to an empty array.
    EXPECT_EQ(codec.decrypt(codec.encrypt(QByteArray())), QByteArray());
}

TEST(ZavCodecTest, ReadsTheMagicInBothItsForms) {
    const ZavBackupCodec codec;
    const QByteArray payload("{\"format\":1}");
    writeFileBytes(QStringLiteral("payload.json"), payload);
    ASSERT_EQ(reference({QStringLiteral("encrypt"), QStringLiteral("payload.json"),
                         QStringLiteral("ffeeddccbbaa99887766554433221100"), QStringLiteral("zav.zav")}),
              0);
    // The same file with "ZAV" 1 as its magic and the tag made over that magic.
    QByteArray file = readFileBytes(QStringLiteral("zav.zav"));
    // Changing only the magic breaks the old tag; the Python snippet recomputes an HMAC-SHA256 tag
    // over everything but the last 32 bytes, with a key it hashes from a fixed phrase, and the
    // retagged file must decrypt.
    file.replace(0, 4, QByteArray("ZAV\x01", 4));
    writeFileBytes(QStringLiteral("retagged-body.bin"), file.left(file.size() - 32));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import hashlib,hmac,sys;b=open('retagged-body.bin','rb').read();"
                                 "k=hashlib.sha256(b'ZAV-backup-authentication-v1/d3712b55-afd6-498f-add9-c83e92cd5011').digest();"
                                 "sys.stdout.buffer.write(hmac.new(k,b,hashlib.sha256).digest())")});
    ASSERT_TRUE(python.waitForFinished());
    const QByteArray retagged = file.left(file.size() - 32) + python.readAllStandardOutput();
    EXPECT_EQ(codec.decrypt(retagged), payload);
}

TEST(ZavCodecTest, RefusesDamagedAndForeignFiles) {
    const ZavBackupCodec codec;
    const QByteArray file = codec.encrypt(samplePayload(40));
    const QString invalid = QStringLiteral("File ZAV non valido");
    const QString damaged = QStringLiteral("File ZAV danneggiato o non autentico");
    // 51 bytes is below the 52-byte minimum, so even all zeros are refused as invalid.
    EXPECT_EQ(errorOf(codec, QByteArray(51, '\0')), invalid);
    EXPECT_EQ(errorOf(codec, file.left(51)), invalid);
    EXPECT_EQ(errorOf(codec, QByteArray("PK\x03\x04") + file.mid(4)), invalid);
    EXPECT_EQ(errorOf(codec, file.left(file.size() - 1)), damaged);
    EXPECT_EQ(errorOf(codec, file + 'x'), damaged);
    for (qsizetype i = 0; i < file.size(); ++i) {
        QByteArray changed = file;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        // Bytes 0 to 3 are the magic and give the invalid message; every later byte is covered by
        // the tag and gives the damaged message.
        EXPECT_EQ(errorOf(codec, changed), i < 4 ? invalid : damaged) << "byte " << i;
    }
    // Another encryption phrase passes the tag but yields other bytes.
    const ZavBackupCodec other(QStringLiteral("NBZ/chjjay/wgmuarfxzm/y5/00000000-0000-4000-8000-000000000000"));
    EXPECT_NE(other.decrypt(file), codec.decrypt(file));
}

TEST(ZavCodecTest, ConstantTimeEquals) {
    EXPECT_TRUE(ZavBackupCodec::constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ZavBackupCodec::constantTimeEquals("abc", "abd"));
    // Inputs of different lengths compare unequal, even when one is a prefix of the other; two
    // empty inputs are equal.
    EXPECT_FALSE(ZavBackupCodec::constantTimeEquals("abc", "ab"));
    EXPECT_TRUE(ZavBackupCodec::constantTimeEquals("", ""));
}

TEST(ZavCodecTest, AuthenticationPhraseHasTheFormatsForm) {
    const QString phrase = ZavBackupCodec::authenticationPhrase;
    EXPECT_EQ(phrase.size(), 65);
    EXPECT_TRUE(phrase.startsWith(QStringLiteral("ZAV")));
    // From index 29 the phrase ends with 36 characters, the length of a hyphenated UUID.
    EXPECT_EQ(phrase.mid(29).size(), 36);
    EXPECT_EQ(phrase.at(29 + 14), QLatin1Char('4')); // version 4
    EXPECT_EQ(ZavBackupCodec::defaultEncryptionPhrase.size(), 61);
}

} // namespace
