/*
 * Checks that decodeRow turns a backup row into column values in member order, one per bytes,
 * null, integer and text member, and that a row with a bytes member left without decoded bytes is
 * refused.
 */
#include "core/backup/payload/backup_payload.h"
#include "core/errors.h"

#include <gtest/gtest.h>

using namespace deduvere;

namespace {

TEST(BackupPayloadTest, RowsDecodeToColumnValuesAndRefuseBase64ThatWasInvalid) {
    const BackupRow row{{QStringLiteral("photo"), BytesValue{QByteArray("\x00\xff", 2)}},
                        {QStringLiteral("n"), std::monostate{}},
                        {QStringLiteral("i"), qint64(7)},
                        {QStringLiteral("s"), QStringLiteral("è")}};
    const ColumnValues values = decodeRow(row);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].second.toByteArray(), QByteArray("\x00\xff", 2));
    EXPECT_TRUE(values[1].second.isNull());
    EXPECT_EQ(values[2].second.toLongLong(), 7);
    EXPECT_EQ(values[3].second.toString(), QStringLiteral("è"));
    // A BytesValue holding an empty optional is refused, and checkRow throws FormatError for it
    // just as decodeRow does.
    const BackupRow invalid{{QStringLiteral("photo"), BytesValue{std::nullopt}}};
    EXPECT_THROW(decodeRow(invalid), FormatError);
    EXPECT_THROW(checkRow(invalid), FormatError);
}

} // namespace
