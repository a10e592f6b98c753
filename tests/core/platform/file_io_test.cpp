/*
 * Checks that writeFileAtomically replaces every byte of a file, 1000 of them with 5 here, and
 * leaves only the target in the directory. It also checks that a write into a missing folder or a
 * read of a missing file yields an error message and leaves the directory empty.
 */
#include "core/errors.h"
#include "core/platform/file_io.h"
#include "support/await_task.h"
#include "support/file_bytes.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

TEST(FileIoTest, AWriteReplacesTheFileWholeAndLeavesNothingBeside) {
    writeFileBytes(QStringLiteral("backup.zav"), QByteArray(1000, 'x'));
    awaitTask(writeFileAtomically(QStringLiteral("backup.zav"), QByteArray("nuovo")));
    EXPECT_EQ(readFileBytes(QStringLiteral("backup.zav")), QByteArray("nuovo"));
    EXPECT_EQ(awaitTask(readWholeFile(QStringLiteral("backup.zav"))), QByteArray("nuovo"));
    // Only files are listed, so any temporary left beside the target would show up here.
    EXPECT_EQ(QDir::current().entryList(QDir::Files), QStringList{QStringLiteral("backup.zav")});
}

TEST(FileIoTest, FailuresAreReportedAndWriteNothing) {
    EXPECT_NE(errorOf(writeFileAtomically(QStringLiteral("missing/a.pdf"), QByteArray("pdf"))), QString());
    EXPECT_NE(errorOf(readWholeFile(QStringLiteral("missing.png"))), QString());
    EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
