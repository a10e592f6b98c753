/*
 * Checks the ZAV keystream engines against a byte-by-byte restatement of its definition: for
 * position p, the block is the HMAC-SHA256 of the nonce followed by the counter p / 32 as 4
 * big-endian bytes, and the byte taken is p % 32. Both engines run over stretches that start and
 * end on and off block boundaries, including the point where the 32-bit counter wraps to 0. A
 * second test applies the keystream twice from the same position and gets the data back.
 */
#include "core/backup/envelope/zav_keystream.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace deduvere;

namespace {

// The keystream as the file format defines it, block by block.
QByteArray definedKeystream(const HmacSha256& hmac, const QByteArray& nonce, qint64 position, qsizetype size) {
    QByteArray stream;
    for (qint64 at = position; at < position + size; ++at) {
        // E.g. position 33 uses counter 1 and byte 1 of its MAC; the cast to quint32 makes
        // counters beyond 0xffffffff wrap back to 0.
        const auto counter = static_cast<quint32>(at / 32);
        QByteArray input = nonce;
        for (int shift = 24; shift >= 0; shift -= 8)
            input.append(static_cast<char>((counter >> shift) & 0xff));
        stream.append(static_cast<char>(hmac.mac(input)[static_cast<size_t>(at % 32)]));
    }
    return stream;
}

struct Stretch {
    qint64 position;
    qsizetype size;
};

TEST(ZavKeystreamTest, BothEnginesGiveTheKeystreamTheFormatDefines) {
    QByteArray key;
    for (int i = 0; i < 32; ++i)
        key.append(static_cast<char>(i * 73 + 5));
    const QByteArray nonce = QByteArray::fromHex("f00dfeedc0ffee001122334455667788");
    const HmacSha256 hmac(key);
    // The start 32·0xffffffff − 7 falls 25 bytes into block 0xfffffffe, so the 80 bytes cover the
    // last 7 bytes of that block, all of block 0xffffffff and block 0, and 9 bytes of block 1.
    const Stretch stretches[] = {
        {0, 0},   {0, 1},    {0, 32},     {0, 64},  {0, 65}, {5, 27}, {5, 59}, {31, 2},
        {33, 64}, {100, 1000}, {63, 130}, {1 << 20, 4096},
        // Past the last counter of 4 bytes, where both engines wrap to block 0 again.
        {32 * qint64(0xffffffff) - 7, 80},
    };
    for (const auto engine : {ZavKeystream::Engine::Fastest, ZavKeystream::Engine::Portable}) {
        const ZavKeystream keystream(key, engine);
        for (const Stretch& stretch : stretches) {
            SCOPED_TRACE(testing::Message() << "engine " << int(engine) << ", at " << stretch.position
                                            << ", " << stretch.size << " bytes");
            QByteArray data(stretch.size, '\0');
            keystream.apply(data.data(), data.size(), nonce, stretch.position);
            EXPECT_EQ(data, definedKeystream(hmac, nonce, stretch.position, stretch.size));
        }
    }
}

TEST(ZavKeystreamTest, ApplyingTwiceGivesTheDataBack) {
    const ZavKeystream keystream(QByteArray(32, 'k'));
    const QByteArray nonce(16, 'n');
    QByteArray data;
    for (int i = 0; i < 5000; ++i)
        data.append(static_cast<char>(i * 7));
    QByteArray combined = data;
    // Start 3 is partway through a block, so the second application must line up with the first at
    // the same offset.
    keystream.apply(combined.data(), combined.size(), nonce, 3);
    EXPECT_NE(combined, data);
    keystream.apply(combined.data(), combined.size(), nonce, 3);
    EXPECT_EQ(combined, data);
}

} // namespace
