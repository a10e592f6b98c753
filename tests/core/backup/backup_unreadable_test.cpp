/*
 * Checks that writing a backup payload leaves out the sheets the program cannot read, together
 * with their rows in every child table, while settings are written unchanged. Rows are inserted
 * directly with SQL: 'good' is well formed, 'late' has a created_at that is not a timestamp, and
 * the test expects both 'late' and 'half' to be left out. The writer gets a progress callback,
 * ignored here, and a sink that appends each piece; its return value is the number of sheets left
 * out.
 */
#include "core/backup/payload/backup_payload.h"
#include "core/storage/app_database.h"
#include "support/await_task.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// The sheet ids of one table of a payload, one per row.
QStringList sheetIds(const QJsonObject& payload, const char* table, const char* column) {
    // A missing table gives an empty list, and a column value that is not text gives an empty
    // string, since QJsonValue::toString returns an empty QString for both.
    QStringList ids;
    for (const auto& row : payload[QLatin1String(table)].toArray())
        ids << row[QLatin1String(column)].toString();
    return ids;
}

TEST(BackupUnreadableTest, SheetsTheProgramCannotReadStayOutOfTheBackup) {
    const auto database = awaitTask(openedConnection());
    SqliteFile file;
    file.exec(QStringLiteral(R"(
        INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES
            ('good', '2025-01-01T10:00:00.000', '2025-01-01T10:00:00.000'),
            ('late', 'ieri', '2025-01-01T10:00:00.000'),
            ('half', '2025-01-01T10:00:00.000', '2025-01-01T10:00:00.000');
        INSERT INTO athlete_fields VALUES ('good', 'cognome', 'Rossi'), ('late', 'cognome', 'Verdi'), ('half', 'cognome', 'Neri');
        INSERT INTO athlete_checks VALUES ('late', 'divTrad', 1), ('good', 'divTrad', 1);
        INSERT INTO assessments VALUES ('good', 'sec2_01', 3, 'A', ''), ('half', 'sec2_01', 2.5, '', ''),
                                       ('half', 'sec2_02', 1, '', '');
        INSERT INTO settings VALUES ('theme_mode', 'dark');
    )"));
    // Runs on the database's own session, joins the pieces in the order they arrive, and returns
    // the JSON with the left-out count.
    auto write = [](SqlSession& session) {
        QByteArray json;
        const int leftOut = writeBackupPayload(
            session, [](qint64) {},
            [&json](QByteArray piece) {
                json += piece;
                return true;
            });
        return std::pair(json, leftOut);
    };
    const auto [json, leftOut] = awaitTask(database->run(write));
    // Two sheets are left out, 'late' and 'half', so only 'good' and its child rows remain in the
    // payload.
    EXPECT_EQ(leftOut, 2);
    const QJsonObject payload = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(sheetIds(payload, "athlete_sheets", "id"), QStringList{QStringLiteral("good")});
    for (const char* table : {"athlete_fields", "athlete_checks", "assessments"})
        EXPECT_EQ(sheetIds(payload, table, "athlete_id"), QStringList{QStringLiteral("good")}) << table;
    EXPECT_EQ(sheetIds(payload, "settings", "setting_key"), QStringList{QStringLiteral("theme_mode")});
    // The source table still holds three sheets, so leaving rows out of the payload deletes
    // nothing.
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT count(*) FROM athlete_sheets")), QStringLiteral("3"));
}

} // namespace
