/*
 * Tests how the shared application database connection is opened, created, upgraded and closed.
 * SqliteFile reads the file on its own, apart from the program's connection that
 * openedConnection() yields. A missing file is created at version 2, and a version-1 file gains
 * three columns on athlete_sheets while keeping its rows. A file at version 2 runs no creating
 * statement, and a later version is only stamped 2. A non-SQLite file, tables at version 0, or a
 * file blocking the folder each fail without touching the file, and the next request tries again.
 */
#include "core/storage/app_database.h"
#include "core/storage/schema.h"
#include "support/await_task.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Lists every table and index as "type name", sorted by name, leaving out SQLite's internal
// objects whose names begin with sqlite_.
QStringList schemaObjects() {
    return SqliteFile().rows(QStringLiteral("SELECT type || ' ' || name FROM sqlite_master "
                                            "WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
}

// These are the objects of a freshly created file, in the name order that schemaObjects() returns.
const QStringList fullSchema{"table assessments", "table athlete_checks", "table athlete_fields",
                             "table athlete_sheets", "index athlete_sheets_updated", "table settings"};

// The tables of schema version 1, with one sheet and its children.
void writeVersionOneFile() {
    SqliteFile file;
    // Setting user_version to 1 is what marks the file as version one, so opening must upgrade it
    // in place rather than create tables.
    file.exec(QStringLiteral(R"(
        CREATE TABLE athlete_sheets (id TEXT PRIMARY KEY, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, photo BLOB);
        CREATE TABLE athlete_fields (athlete_id TEXT NOT NULL REFERENCES athlete_sheets(id) ON DELETE CASCADE,
            field_key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (athlete_id, field_key));
        CREATE TABLE athlete_checks (athlete_id TEXT NOT NULL REFERENCES athlete_sheets(id) ON DELETE CASCADE,
            check_key TEXT NOT NULL, value INTEGER NOT NULL CHECK (value IN (0, 1)), PRIMARY KEY (athlete_id, check_key));
        CREATE TABLE assessments (athlete_id TEXT NOT NULL REFERENCES athlete_sheets(id) ON DELETE CASCADE,
            assessment_id TEXT NOT NULL, score INTEGER NOT NULL, priority TEXT NOT NULL, notes TEXT NOT NULL,
            PRIMARY KEY (athlete_id, assessment_id));
        CREATE TABLE settings (setting_key TEXT PRIMARY KEY, value TEXT NOT NULL);
        CREATE INDEX athlete_sheets_updated ON athlete_sheets(updated_at DESC);
        INSERT INTO athlete_sheets VALUES ('s1', '2024-01-01T10:00:00.000', '2024-01-02T10:00:00.000', NULL);
        INSERT INTO athlete_fields VALUES ('s1', 'cognome', 'Rossi');
        INSERT INTO athlete_checks VALUES ('s1', 'divTrad', 1);
        INSERT INTO assessments VALUES ('s1', 'sec2_01', 4, 'A', 'bene');
        PRAGMA user_version = 1;
    )"));
}

// The first request must create the file with the new-file page size. A second request must return
// the same shared connection rather than opening another.
TEST(AppDatabaseTest, FirstRequestCreatesFolderFileTablesAndIndexAtVersionTwo) {
    ASSERT_FALSE(QFile::exists(databaseFilePath()));
    const auto first = awaitTask(openedConnection());
    EXPECT_TRUE(QFile::exists(databaseFilePath()));
    EXPECT_EQ(SqliteFile().scalar(QStringLiteral("PRAGMA user_version")), QStringLiteral("2"));
    EXPECT_EQ(SqliteFile().scalar(QStringLiteral("PRAGMA page_size")), QString::number(newFilePageSize));
    EXPECT_EQ(schemaObjects(), fullSchema);
    EXPECT_EQ(awaitTask(openedConnection()), first);
}

TEST(AppDatabaseTest, VersionOneFileGainsAuthorColumnsAndKeepsItsRows) {
    writeVersionOneFile();
    awaitTask(openedConnection());
    SqliteFile file;
    EXPECT_EQ(file.scalar(QStringLiteral("PRAGMA user_version")), QStringLiteral("2"));
    // The upgraded file keeps the 4096-byte page size it was made with, whatever newFilePageSize
    // is.
    EXPECT_EQ(file.scalar(QStringLiteral("PRAGMA page_size")), QStringLiteral("4096"));
    // The three added columns come last: two empty author names and is_imported 0, after the NULL
    // photo.
    EXPECT_EQ(file.rows(QStringLiteral("SELECT * FROM athlete_sheets")),
              QStringList{QStringLiteral("s1|2024-01-01T10:00:00.000|2024-01-02T10:00:00.000|NULL|||0")});
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT group_concat(name) FROM pragma_table_info('athlete_sheets')")),
              QStringLiteral("id,created_at,updated_at,photo,author_first_name,author_last_name,is_imported"));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT * FROM athlete_fields")), QStringLiteral("s1|cognome|Rossi"));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT * FROM athlete_checks")), QStringLiteral("s1|divTrad|1"));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT * FROM assessments")), QStringLiteral("s1|sec2_01|4|A|bene"));
}

// Only settings exists and the version already reads 2, so nothing else may be created: the
// version number alone decides whether tables are made.
TEST(AppDatabaseTest, FileAtVersionTwoRunsNoCreatingStatement) {
    SqliteFile().exec(QStringLiteral("CREATE TABLE settings (setting_key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                     "PRAGMA user_version = 2"));
    awaitTask(openedConnection());
    EXPECT_EQ(schemaObjects(), QStringList{QStringLiteral("table settings")});
}

// A file from a later version is neither refused nor altered, apart from its version number being
// set back to 2.
TEST(AppDatabaseTest, LaterVersionIsLeftUnchangedButMarkedVersionTwo) {
    SqliteFile().exec(QStringLiteral("CREATE TABLE future (x); PRAGMA user_version = 3"));
    awaitTask(openedConnection());
    EXPECT_EQ(schemaObjects(), QStringList{QStringLiteral("table future")});
    EXPECT_EQ(SqliteFile().scalar(QStringLiteral("PRAGMA user_version")), QStringLiteral("2"));
}

// Foreign keys are enforced on the program's connection. A child row of a missing sheet is
// refused, and deleting a sheet removes its field, check and assessment rows.
TEST(AppDatabaseTest, ForeignKeysCascadeAndCheckConstraintHolds) {
    const auto database = awaitTask(openedConnection());
    awaitTask(executeSql(*database, QStringLiteral("INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES ('a', 'x', 'x')")));
    for (const char* child : {"INSERT INTO athlete_fields VALUES ('a', 'nome', 'Mario')",
                              "INSERT INTO athlete_checks VALUES ('a', 'divTrad', 1)",
                              "INSERT INTO assessments VALUES ('a', 'sec2_01', 0, '', '')"})
        awaitTask(executeSql(*database, QString::fromLatin1(child)));

    // errorOf yields the error text of a failed task; here it is SQLite's own message for the
    // CHECK on athlete_checks.value.
    EXPECT_EQ(errorOf(executeSql(*database, QStringLiteral("INSERT INTO athlete_checks VALUES ('a', 'divNudo', 2)"))),
              QStringLiteral("CHECK constraint failed: value IN (0, 1)"));
    EXPECT_EQ(errorOf(executeSql(*database, QStringLiteral("INSERT INTO athlete_fields VALUES ('missing', 'nome', 'x')"))),
              QStringLiteral("FOREIGN KEY constraint failed"));

    awaitTask(executeSql(*database, QStringLiteral("DELETE FROM athlete_sheets WHERE id = 'a'")));
    SqliteFile file;
    for (const char* table : {"athlete_fields", "athlete_checks", "assessments"})
        EXPECT_EQ(file.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))),
                  QStringLiteral("0"))
            << table;
}

// 4096 bytes of 'x' do not form an SQLite header. Opening must fail with the Italian message and
// leave those bytes exactly as written.
TEST(AppDatabaseTest, FileThatIsNotSqliteFailsUnchangedAndTheNextRequestTriesAgain) {
    QDir().mkpath(QStringLiteral("databases"));
    const QByteArray junk(4096, 'x');
    {
        QFile file(databaseFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(junk);
    }
    EXPECT_EQ(errorOf(openedConnection()), QStringLiteral("il file dei dati non è un database di Deduvere o è danneggiato"));
    QFile file(databaseFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), junk);
    file.close();

    // Once the bad file is removed, the same call creates the full schema, so the earlier failure
    // was not remembered.
    ASSERT_TRUE(QFile::remove(databaseFilePath()));
    awaitTask(openedConnection());
    EXPECT_EQ(schemaObjects(), fullSchema);
}

// A file holding the sheet tables at version 0 is refused rather than created over. Its bytes are
// compared before and after to show that nothing was written.
TEST(AppDatabaseTest, TablesAtVersionZeroAreRefusedInItalianAndLeftUnchanged) {
    writeVersionOneFile();
    SqliteFile().exec(QStringLiteral("PRAGMA user_version = 0"));
    QFile stored(databaseFilePath());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray before = stored.readAll();
    stored.close();
    EXPECT_EQ(errorOf(openedConnection()), QStringLiteral("il file dei dati contiene già le tabelle delle schede ma "
                                                         "il suo numero di versione è 0: non è stato modificato"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), before);
}

TEST(AppDatabaseTest, FolderThatCannotBeCreatedFailsAndTheNextRequestTriesAgain) {
    {
        QFile blocker(QStringLiteral("databases")); // a file where the folder should be
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // The error must begin with the Italian message about the folder; only its start is checked.
    EXPECT_TRUE(errorOf(openedConnection())
                    .startsWith(QStringLiteral("impossibile creare la cartella dei dati")));
    ASSERT_TRUE(QFile::remove(QStringLiteral("databases")));
    awaitTask(openedConnection());
    EXPECT_EQ(schemaObjects(), fullSchema);
}

// A close must first finish the jobs already issued on the connection. After that, the same path
// can name a new file that the next request opens.
TEST(AppDatabaseTest, CloseRunsTheIssuedJobsFirstAndTheNextRequestOpensTheFileThenAtThePath) {
    const auto database = awaitTask(openedConnection());
    // The insert is issued but not awaited before close(). The value being on disk right after the
    // close shows that close() waits for jobs already issued.
    QCoro::Task<void> writing = executeSql(*database, QStringLiteral("INSERT INTO settings VALUES ('k', 'scritto')"));
    awaitTask(AppDatabase::instance().close());
    EXPECT_EQ(SqliteFile().scalar(QStringLiteral("SELECT value FROM settings")), QStringLiteral("scritto"));
    awaitTask(std::move(writing));

    // Closed, the file can be moved away and another put in its place.
    ASSERT_TRUE(QFile::rename(databaseFilePath(), QStringLiteral("databases/moved.sqlite")));
    // A different file now sits at the same path, already at version 2, with settings holding
    // 'altro'.
    SqliteFile(databaseFilePath())
        .exec(QStringLiteral("CREATE TABLE settings (setting_key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                             "INSERT INTO settings VALUES ('k', 'altro'); PRAGMA user_version = 2"));
    // Reopening reads the new file at the path, while the moved file still holds the value written
    // before the close.
    const auto reopened = awaitTask(openedConnection());
    EXPECT_EQ(awaitTask(querySql(*reopened, QStringLiteral("SELECT value FROM settings"))).front(),
              QVariantList{QStringLiteral("altro")});
    EXPECT_EQ(SqliteFile(QStringLiteral("databases/moved.sqlite")).scalar(QStringLiteral("SELECT value FROM settings")),
              QStringLiteral("scritto"));
}

// Within a Replacement, a request for the same file returns the outer connection still held. After
// a change of working folder it opens a separate one, which is released when the Replacement ends.
TEST(AppDatabaseTest, AReplacementHasAConnectionOfItsOwnThatClosesAtItsEnd) {
    const auto outer = awaitTask(openedConnection());
    std::weak_ptr<Database> inner;
    {
        const AppDatabase::Replacement replacement;
        inner = awaitTask(openedConnection());
        EXPECT_EQ(inner.lock(), outer); // the same file: the one connection still held
        awaitTask(executeSql(*inner.lock(), QStringLiteral("INSERT INTO settings VALUES ('k', 'v')")));
    }
    // Once the Replacement ends, the outer connection comes back and the write made inside it is
    // in the file.
    EXPECT_EQ(awaitTask(openedConnection()), outer);
    EXPECT_EQ(SqliteFile().scalar(QStringLiteral("SELECT value FROM settings")), QStringLiteral("v"));

    QDir().mkpath(QStringLiteral("other"));
    // The data folder is reached by a relative path, so the new working folder makes the
    // Replacement open a file of its own.
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("other")));
    {
        const AppDatabase::Replacement replacement;
        inner = awaitTask(openedConnection());
        EXPECT_NE(inner.lock(), outer);
    }
    // The weak pointer having expired shows that the Replacement's own connection was released at
    // its end.
    EXPECT_TRUE(inner.expired());
    // Moving back to the parent folder undoes the change of working folder made above.
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("..")));
}

} // namespace
