/*
 * Exercises the encrypted backup service end to end. Sheets saved through the repository are
 * exported, decrypted with the codec and checked as compact JSON, then imported back into emptied
 * tables. The import rules under test are that a foreign backup gets fresh ids and counts as
 * imported, that re-importing one's own backup writes nothing even when the file has no room, and
 * that every refused or failing file leaves the data rows exactly as before. A subclass builds the
 * database file with 4 KiB pages first, and a last test holds an exclusive lock so the import must
 * report busy rather than wait.
 */
#include "core/backup/database_backup_service.h"
#include "core/errors.h"
#include "core/storage/app_database.h"
#include "core/storage/athlete_repository.h"
#include "core/storage/schema.h"
#include "core/storage/storage_error_text.h"
#include "support/await_task.h"
#include "support/backup_fixture.h"
#include "support/qt_printers.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Adds nothing to BackupFixture; it only gives the tests in this file their own suite name.
class BackupServiceTest : public BackupFixture {};

TEST_F(BackupServiceTest, ExportThenImportIntoAnEmptyDatabaseRestoresEverySheet) {
    // Binary photo bytes with an embedded zero byte and a 0xff byte, so the Base64 round trip is
    // checked on data that is not text; the explicit length of 17 stops QByteArray from ending the
    // literal at the zero.
    const QByteArray photo("\x89PNG\r\n\x1a\n\x00\xff binary", 17);
    // Field values carry an accent, quotes and a newline to exercise JSON escaping. The author
    // given here is not the technician stored in settings, which is why the restored copy is
    // expected to count as imported.
    auto sheet = std::make_shared<AthleteSheet>(
        SheetValues{.id = QStringLiteral("1700000000000000"),
                    .createdAt = Timestamp::fromMicroseconds(1700000000000000),
                    .updatedAt = Timestamp::fromMicroseconds(1700000000123456),
                    .fields = {{QStringLiteral("cognome"), QStringLiteral("Rossi")},
                               {QStringLiteral("note"), QStringLiteral("è \"citato\"\n")}},
                    .checks = {{QStringLiteral("divTrad"), true}, {QStringLiteral("livClub"), false}},
                    .photoBytes = photo,
                    .authorFirstName = QStringLiteral("Luca"),
                    .authorLastName = QStringLiteral("Verdi")});
    sheet->a(QStringLiteral("sec2_01")) = {4, QStringLiteral("A"), QStringLiteral("ok")};
    awaitTask(repository.save(*sheet));
    const QByteArray exported = exportedFile();

    // The payload is compact JSON, members and tables in order.
    const QByteArray payload = codec.decrypt(exported);
    // Pins the member order: format first, then the sheets table, and inside a row id before
    // created_at.
    EXPECT_TRUE(
        payload.startsWith(R"({"format":1,"athlete_sheets":[{"id":"1700000000000000","created_at":")"));
    // The photo is written as an object whose single bytes member holds standard Base64 of the raw
    // bytes.
    EXPECT_TRUE(payload.contains(R"("photo":{"bytes":")" + photo.toBase64() + R"("})"));
    // Settings follow straight after the closing bracket of another table's array, with the
    // technician first-name row first.
    EXPECT_TRUE(
        payload.contains(R"(],"settings":[{"setting_key":"technician_first_name","value":"Giulia"})"));
    // No newline followed by a space means the JSON is not indented.
    EXPECT_FALSE(payload.contains("\n "));

    // Only sheets are emptied, so the settings that identify the technician stay and decide who
    // the import counts as the author.
    emptySheets();
    EXPECT_EQ(importPayload(payload), 1);
    const SheetList loaded = awaitTask(repository.findAll()).sheets;
    ASSERT_EQ(loaded.size(), 1u);
    AthleteSheet& restored = *loaded[0];
    // The original id is not kept. The new one starts with import_ and, for the single imported
    // sheet, ends with _0.
    EXPECT_TRUE(restored.id().startsWith(QStringLiteral("import_")));
    EXPECT_TRUE(restored.id().endsWith(QStringLiteral("_0")));
    EXPECT_EQ(restored.photoBytes(), photo);
    EXPECT_EQ(restored.fields(), sheet->fields());
    EXPECT_EQ(restored.checks(), sheet->checks());
    EXPECT_EQ(restored.a(QStringLiteral("sec2_01")),
              (AssessmentEntry{4, QStringLiteral("A"), QStringLiteral("ok")}));
    // The update time survives to the microsecond, 1700000000123456, rather than being reset on
    // import.
    EXPECT_EQ(restored.updatedAt(), sheet->updatedAt());
    // The author name is formed as last name, a space, then first name.
    EXPECT_EQ(restored.authorName(), QStringLiteral("Verdi Luca"));
    EXPECT_TRUE(restored.isImported()); // written by another technician
}

// Base64 of n bytes ends in two padding characters when n % 3 is 1, in one when it is 2, and in
// none when it is 0. Here 1600000 gives "==", 1600001 gives "=", and 1600002 gives none, with
// 2133336 characters for the largest.
TEST_F(BackupServiceTest, APhotoWhoseTextSpansSeveralPiecesIsWrittenWhole) {
    // Sizes whose Base64 ends in each padding, over more than two pieces of the payload.
    for (const qsizetype size : {qsizetype(1600000), qsizetype(1600001), qsizetype(1600002)}) {
        // i * 131 % 256 fills the photo with a fixed, non-text byte pattern, so a failure can be
        // reproduced.
        QByteArray photo(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            photo[i] = static_cast<char>(i * 131 % 256);
        awaitTask(repository.save(AthleteSheet({.id = QStringLiteral("p"),
                                                .createdAt = Timestamp::now(),
                                                .updatedAt = Timestamp::now(),
                                                .photoBytes = photo})));
        const QByteArray payload = codec.decrypt(exportedFile());
        EXPECT_TRUE(payload.contains(R"("photo":{"bytes":")" + photo.toBase64() + R"("})")) << size;
        // The tables are emptied before the import so exactly one sheet can come back and be
        // compared.
        emptySheets();
        EXPECT_EQ(importPayload(payload), 1) << size;
        const SheetList loaded = awaitTask(repository.findAll()).sheets;
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0]->photoBytes(), photo) << size;
        // Emptying again means the next size's export holds only its own sheet with id "p".
        emptySheets();
    }
}

// The author matches the technician in settings, so the export read back into the same database
// finds only rows it already has and adds 0 sheets, leaving every row unchanged.
TEST_F(BackupServiceTest, ReimportingOnesOwnBackupAddsNothing) {
    awaitTask(repository.save(AthleteSheet({.id = QStringLiteral("1"),
                                            .createdAt = Timestamp::now(),
                                            .updatedAt = Timestamp::now(),
                                            .fields = {{QStringLiteral("cognome"), QStringLiteral("Rossi")}},
                                            .authorFirstName = QStringLiteral("Giulia"),
                                            .authorLastName = QStringLiteral("Ferri")})));
    const QStringList before = file.allDataRows();
    EXPECT_EQ(importPayload(codec.decrypt(exportedFile())), 0);
    EXPECT_EQ(file.allDataRows(), before);
}

// Three sheets carrying 400 KB photos each would need many new pages if anything were written.
// Capping the file at one free page makes any real write fail, so an empty result with the same
// size and rows shows the own backup is recognised without writing.
TEST_F(BackupServiceTest, ReimportingOnesOwnBackupWritesNothingAndNeedsNoFreeRoom) {
    QByteArray photo(400 * 1000, Qt::Uninitialized);
    for (qsizetype i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<char>(i * 7919 % 251);
    for (const char* surname : {"Rossi", "Bianchi", "Verdi"})
        awaitTask(repository.save(AthleteSheet({.id = QString::fromLatin1(surname),
                                                .createdAt = Timestamp::now(),
                                                .updatedAt = Timestamp::now(),
                                                .fields = {{QStringLiteral("cognome"), QString::fromLatin1(surname)}},
                                                .photoBytes = photo,
                                                .authorFirstName = QStringLiteral("Giulia"),
                                                .authorLastName = QStringLiteral("Ferri")})));
    const QString path = QStringLiteral("own.zav");
    awaitTask(service.writeBackupFile(path));
    const auto database = awaitTask(openedConnection());
    // The size is taken before the cap so the final check shows the file did not grow at all.
    // max_page_count applies only to the SQLite connection it runs on, so it is set through the
    // opened connection rather than through the test's own handle.
    const qint64 sizeBefore = QFileInfo(databaseFilePath()).size();
    // One free page, far less than the photos would take.
    awaitTask(executeSql(*database,
        QStringLiteral("PRAGMA max_page_count = %1").arg(file.scalar(QStringLiteral("PRAGMA page_count")).toLongLong() + 1)));
    const QStringList before = file.allDataRows();
    EXPECT_EQ(awaitTask(service.importBackupFile(path)), QStringList());
    EXPECT_EQ(QFileInfo(databaseFilePath()).size(), sizeBefore);
    EXPECT_EQ(file.allDataRows(), before);
}

TEST_F(BackupServiceTest, RefusedFilesChangeNothing) {
    awaitTask(
        repository.save(AthleteSheet({.id = QStringLiteral("1"),
                                      .createdAt = Timestamp::now(),
                                      .updatedAt = Timestamp::now(),
                                      .fields = {{QStringLiteral("cognome"), QStringLiteral("Rossi")}}})));
    const QStringList before = file.allDataRows();
    // A well-formed payload with two sheets and their field rows, used as the starting point for
    // the encryption-level cases.
    const QByteArray good = backup(sheetRow("a") + "," + sheetRow("b"),
                                   fieldRows("a", "A", "1") + "," + fieldRows("b", "B", "1"));
    // The encrypted file from which the truncated, renamed and bit-flipped variants are cut.
    const QByteArray valid = codec.encrypt(good);
    // A file encrypted under another phrase is not refused as unauthentic: the expected message
    // says the decrypted payload is not valid UTF-8.
    const ZavBackupCodec otherPhrase(
        QStringLiteral("NBZ/chjjay/wgmuarfxzm/y5/00000000-0000-4000-8000-000000000000"));
    QByteArray flipped = valid;
    // Flips one bit of a single ciphertext byte; the matching case expects the authenticity check
    // to catch it.
    flipped[30] = static_cast<char>(flipped[30] ^ 0x20);

    // Each case gives a name for failure output, the file bytes to import, and the exact message
    // expected, from header and authentication checks through UTF-8, JSON position, format, table
    // presence, row shape, unknown members and SQLite constraint text. In the "not JSON" case the
    // text {"format":1, is 12 characters long, so parsing stops at position 12 where a member name
    // should start.
    const struct {
        const char* name;
        QByteArray file;
        const char* message;
    } cases[] = {
        {"shorter than 52 bytes", valid.left(51), "File ZAV non valido"},
        {"another magic", "ZIP\x01" + valid.mid(4), "File ZAV non valido"},
        {"a changed ciphertext byte", flipped, "File ZAV danneggiato o non autentico"},
        {"truncated", valid.left(valid.size() - 10), "File ZAV danneggiato o non autentico"},
        {"another encryption phrase", otherPhrase.encrypt(good), "Il backup non è testo UTF-8 valido"},
        {"invalid UTF-8", codec.encrypt("{\"format\":1,\"x\":\"\xff\"}"),
         "Il backup non è testo UTF-8 valido"},
        {"not JSON", codec.encrypt("{\"format\":1,"),
         "Il backup non è JSON valido (posizione 12: manca il nome di un membro)"},
        {"empty", codec.encrypt(""), "Il backup non è JSON valido (posizione 0: il testo è vuoto)"},
        {"not an object", codec.encrypt("[1]"), "Formato del backup non valido"},
        {"format 2", codec.encrypt(R"({"format":2,"athlete_sheets":[]})"), "Formato del backup non valido"},
        {"format as text", codec.encrypt(R"({"format":"1"})"), "Formato del backup non valido"},
        {"format as true",
         codec.encrypt(R"({"format":true,"athlete_sheets":[],"athlete_fields":[],"settings":[]})"),
         "Formato del backup non valido"},
        {"sheets missing", codec.encrypt(R"({"format":1,"athlete_fields":[],"settings":[]})"),
         "Backup incompleto"},
        {"fields not an array",
         codec.encrypt(R"({"format":1,"athlete_sheets":[],"athlete_fields":{},"settings":[]})"),
         "Backup incompleto"},
        {"settings missing", codec.encrypt(R"({"format":1,"athlete_sheets":[],"athlete_fields":[]})"),
         "Backup incompleto"},
        {"checks missing", codec.encrypt(backup(sheetRow("a"), "", "[]", R"("assessments":[])")),
         "Backup incompleto"},
        {"a row that is not an object", codec.encrypt(backup(sheetRow("a") + ",3", "")), "Dati non validi"},
        {"a settings row that is not an object", codec.encrypt(backup("", "", "[null]")), "Dati non validi"},
        {"a sheet without id", codec.encrypt(backup(sheetRow("a") + R"(,{"created_at":"x"})", "")),
         "Scheda non valida"},
        {"an id that is not text", codec.encrypt(backup(R"({"id":7,"created_at":"x","updated_at":"x"})", "")),
         "Identificativo di scheda non valido"},
        {"a member carrying SQL",
         codec.encrypt(backup(
             R"({"id":"a","created_at":"x","updated_at":"x","photo\") VALUES (1); DROP TABLE settings; --":1})",
             "")),
         "Campo sconosciuto nella tabella athlete_sheets: photo\") VALUES (1); DROP TABLE settings; --"},
        {"an unknown member of a child row",
         codec.encrypt(backup(sheetRow("a"), R"({"athlete_id":"a","field_key":"k","value":"v","extra":1})")),
         "Campo sconosciuto nella tabella athlete_fields: extra"},
        {"a duplicate child row",
         codec.encrypt(backup(sheetRow("a"), fieldRows("a", "A", "1") + "," + fieldRows("a", "A", "1"))),
         "UNIQUE constraint failed: athlete_fields.athlete_id, athlete_fields.field_key"},
        {"a field row without a value",
         codec.encrypt(backup(sheetRow("a"), R"({"athlete_id":"a","field_key":"k"})")),
         "NOT NULL constraint failed: athlete_fields.value"},
        {"bytes that are not Base64",
         codec.encrypt(backup(R"({"id":"a","created_at":"x","updated_at":"x","photo":{"bytes":"@@@"}})", "")),
         "Dati Base64 non validi nel campo photo"},
    };
    // The rows must equal the snapshot after every case, including those that fail inside SQLite
    // on a duplicate or a missing value, so nothing written before such a failure may remain.
    for (const auto& c : cases) {
        EXPECT_EQ(importError(c.file), QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(file.allDataRows(), before) << c.name;
    }
}

// Spaces of 3 << 20 bytes separate an early JSON error at position 12 from a byte that is not
// UTF-8. The expected message proves the whole file is checked as UTF-8 before its JSON error is
// reported.
TEST_F(BackupServiceTest, FileFaultsAreReportedAndLeaveNothingBehind) {
    // A payload refused early as JSON, whose bytes further on are not UTF-8: the file is read to
    // its end, and the fault of the file itself is the one reported.
    const QByteArray lateInvalid = "{\"format\":1,oops" + QByteArray(3 << 20, ' ') + "\"\xff\"}";
    EXPECT_EQ(importError(codec.encrypt(lateInvalid)), QStringLiteral("Il backup non è testo UTF-8 valido"));

    // A missing file reports the operating system's text for the missing path.
    EXPECT_EQ(errorOf(service.importBackupFile(QStringLiteral("missing.zav"))),
              QStringLiteral("No such file or directory"));

    // An ordinary empty file named plain makes plain/backup.zav impossible to create, so the write
    // must fail with some message.
    QFile plain(QStringLiteral("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_NE(errorOf(service.writeBackupFile(QStringLiteral("plain/backup.zav"))), QString());
    // After the failed write no entry matching *backup* may remain in the working folder.
    EXPECT_EQ(QDir().entryList({QStringLiteral("*backup*")}, QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
}

// A file made with SQLite's former default of 4 KiB pages, before the program chose larger ones.
class SmallPageFileTest : public BackupServiceTest {
protected:
    void SetUp() override {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(databaseFilePath().toUtf8().constData(), &handle), SQLITE_OK);
        {
            // The session lives in its own block so it is destroyed before sqlite3_close runs on
            // the handle.
            SqlSession session(handle);
            session.execute(QStringLiteral("PRAGMA page_size = 4096"));
            createSchema(session, schemaVersion);
            session.execute(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
        }
        sqlite3_close(handle);
        BackupServiceTest::SetUp();
    }
};

// A 300 KB photo spans many 4 KiB pages. The checks show the import keeps the file's page size,
// leaves it consistent, and returns the photo and surname whole.
TEST_F(SmallPageFileTest, KeepsItsPagesAndTakesInAPhotoSpanningManyOfThem) {
    QByteArray photo(300 * 1000, Qt::Uninitialized);
    for (qsizetype i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<char>(i * 7919 % 251);
    // The sheet row is written by hand with the photo's Base64 placed inline.
    const QByteArray sheet = R"({"id":"a","created_at":"2025-01-01T10:00:00.000","updated_at":)"
                             R"("2025-01-01T10:00:00.000","photo":{"bytes":")" +
                             photo.toBase64() +
                             R"("},"author_first_name":"Luca","author_last_name":"Verdi"})";
    EXPECT_EQ(importPayload(backup(sheet, fieldRows("a", "Rossi", "2025-01-01"))), 1);
    EXPECT_EQ(file.scalar(QStringLiteral("PRAGMA page_size")), QStringLiteral("4096"));
    EXPECT_EQ(file.scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    const SheetList loaded = awaitTask(repository.findAll()).sheets;
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->photoBytes(), photo);
    const QString* surname = loaded[0]->fields().find(QStringLiteral("cognome"));
    ASSERT_NE(surname, nullptr);
    EXPECT_EQ(*surname, QStringLiteral("Rossi"));
}

} // namespace

namespace {

// 6 << 20 bytes of padding make the payload far larger than the pieces the reader may hold.
// mid(12) drops the leading {"format":1, of the generated payload, which is exactly 12 characters,
// so its tables follow the padding member. The import must then fail with the busy text instead of
// blocking once the reader is full.
TEST_F(BackupServiceTest, AnImportWhoseTransactionCannotStartEndsWithTheReasonInsteadOfWaiting) {
    // Larger than the pieces the reading side may hold before it waits for the merge.
    const QByteArray payload = R"({"format":1,"padding":")" + QByteArray(6 << 20, 'x') + R"(",)" +
                               backup(sheetRow("a"), fieldRows("a", "Rossi", "2025-01-01")).mid(12);
    const QString path = writeFile(codec.encrypt(payload));
    const QStringList before = file.allDataRows();
    // The test's own handle takes an exclusive lock so the import's transaction cannot begin; the
    // later ROLLBACK releases it before the rows are compared.
    file.exec(QStringLiteral("BEGIN EXCLUSIVE")); // another program holds the database
    EXPECT_EQ(errorOf(service.importBackupFile(path)), storageErrorText(SQLITE_BUSY, {}));
    file.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(file.allDataRows(), before);
}

} // namespace
