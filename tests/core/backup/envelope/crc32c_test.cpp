/*
 * Checks both CRC-32C engines against an empty input, the standard check value and an all-zero
 * example, holds the fastest engine to the portable one on 100000 bytes, and requires updates in
 * 997-byte pieces to give the same value as one update.
 */
#include "core/backup/envelope/crc32c.h"

#include <QByteArray>
#include <gtest/gtest.h>

using namespace deduvere;

namespace {

TEST(Crc32cTest, BothEnginesGiveTheStandardValuesWhateverThePieces) {
    QByteArray long_;
    // 167 is odd, so every 256 consecutive values of i produce all 256 byte values.
    for (int i = 0; i < 100000; ++i)
        long_.append(static_cast<char>(i * 167 + 3));
    for (const auto engine : {Crc32c::Engine::Fastest, Crc32c::Engine::Portable}) {
        SCOPED_TRACE(int(engine));
        Crc32c empty(engine);
        EXPECT_EQ(empty.value(), 0u);
        Crc32c check(engine);
        check.update("123456789"); // the check value of the standard
        EXPECT_EQ(check.value(), 0xe3069283u);
        Crc32c zeros(engine);
        zeros.update(QByteArray(32, '\0')); // RFC 3720's example
        EXPECT_EQ(zeros.value(), 0x8a9136aau);
        Crc32c whole(engine);
        whole.update(long_);
        EXPECT_EQ(whole.value(), [&] {
            Crc32c portable(Crc32c::Engine::Portable);
            portable.update(long_);
            return portable.value();
        }());
        Crc32c pieces(engine);
        // 100000 bytes in 997-byte pieces give 100 full pieces and a last one of 300, so updates
        // start and end at odd offsets.
        for (qsizetype at = 0; at < long_.size(); at += 997)
            pieces.update(QByteArrayView(long_).sliced(at, std::min<qsizetype>(997, long_.size() - at)));
        EXPECT_EQ(pieces.value(), whole.value());
    }
}

} // namespace
