#include "core/backup/database_backup_service.h"
#include "core/backup/payload/backup_payload.h"
#include "core/errors.h"
#include "core/storage/app_database.h"
#include "core/storage/athlete_repository.h"
#include "core/storage/schema.h"
#include "core/storage/storage_error_text.h"
#include "support/await_task.h"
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

class BackupServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        awaitTask(openedConnection());
        setTechnician("Giulia", "Ferri");
    }

    void setTechnician(const char* first, const char* last) {
        file.exec(QStringLiteral("INSERT OR REPLACE INTO settings VALUES ('technician_first_name', '%1'), "
                                 "('technician_last_name', '%2')")
                      .arg(QString::fromLatin1(first), QString::fromLatin1(last)));
    }

    // One stored sheet whose author is not the technician, for backups to repeat or not.
    void storeRossiByLucaVerdi() {
        awaitTask(repository.save(
            AthleteSheet({.id = QStringLiteral("1"),
                          .createdAt = Timestamp::now(),
                          .updatedAt = Timestamp::now(),
                          .fields = {{QStringLiteral("cognome"), QStringLiteral("Rossi")},
                                     {QStringLiteral("dataScheda"), QStringLiteral("2024-05-03")}},
                          .authorFirstName = QStringLiteral("Luca"),
                          .authorLastName = QStringLiteral("Verdi")})));
    }

    void emptySheets() {
        file.exec(
            QStringLiteral("DELETE FROM athlete_fields; DELETE FROM athlete_checks; DELETE FROM assessments; "
                           "DELETE FROM athlete_sheets;"));
    }

    static QString writeFile(const QByteArray& bytes) {
        const QString path = QStringLiteral("in.zav");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the test file");
        return path;
    }

    static QByteArray readFile(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the test file");
        return file.readAll();
    }

    // Merges an encrypted payload; the number of sheets added.
    int importPayload(const QByteArray& json) {
        return static_cast<int>(awaitTask(service.importBackupFile(writeFile(codec.encrypt(json)))).size());
    }

    QString importError(const QByteArray& fileBytes) {
        return errorOf(service.importBackupFile(writeFile(fileBytes)));
    }

    QByteArray exportedFile() {
        const QString path = QStringLiteral("out.zav");
        awaitTask(service.writeBackupFile(path));
        return readFile(path);
    }

    // A minimal backup with the given sheet rows and field rows, other tables empty.
    static QByteArray backup(const QByteArray& sheets, const QByteArray& fields,
                             const QByteArray& settings = "[]",
                             const QByteArray& rest = R"("athlete_checks":[],"assessments":[])") {
        return R"({"format":1,"athlete_sheets":[)" + sheets + R"(],"athlete_fields":[)" + fields + "]," +
               rest + R"(,"settings":)" + settings + "}";
    }

    static QByteArray sheetRow(const char* id, const char* authorFirst = "Luca",
                               const char* authorLast = "Verdi") {
        return QStringLiteral(
                   R"({"id":"%1","created_at":"2025-01-01T10:00:00.000","updated_at":"2025-01-01T10:00:00.000","photo":null,"author_first_name":"%2","author_last_name":"%3","is_imported":0})")
            .arg(QString::fromLatin1(id), QString::fromLatin1(authorFirst), QString::fromLatin1(authorLast))
            .toUtf8();
    }

    static QByteArray fieldRows(const char* id, const char* surname, const char* date) {
        return QStringLiteral(
                   R"({"athlete_id":"%1","field_key":"cognome","value":"%2"},{"athlete_id":"%1","field_key":"dataScheda","value":"%3"})")
            .arg(QString::fromLatin1(id), QString::fromLatin1(surname), QString::fromLatin1(date))
            .toUtf8();
    }

    SqliteFile file;
    ZavBackupCodec codec;
    DatabaseBackupService service;
    AthleteRepository repository;
};

TEST_F(BackupServiceTest, ExportThenImportIntoAnEmptyDatabaseRestoresEverySheet) {
    const QByteArray photo("\x89PNG\r\n\x1a\n\x00\xff binary", 17);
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
    EXPECT_TRUE(
        payload.startsWith(R"({"format":1,"athlete_sheets":[{"id":"1700000000000000","created_at":")"));
    EXPECT_TRUE(payload.contains(R"("photo":{"bytes":")" + photo.toBase64() + R"("})"));
    EXPECT_TRUE(
        payload.contains(R"(],"settings":[{"setting_key":"technician_first_name","value":"Giulia"})"));
    EXPECT_FALSE(payload.contains("\n "));

    emptySheets();
    EXPECT_EQ(importPayload(payload), 1);
    const SheetList loaded = awaitTask(repository.findAll()).sheets;
    ASSERT_EQ(loaded.size(), 1u);
    AthleteSheet& restored = *loaded[0];
    EXPECT_TRUE(restored.id().startsWith(QStringLiteral("import_")));
    EXPECT_TRUE(restored.id().endsWith(QStringLiteral("_0")));
    EXPECT_EQ(restored.photoBytes(), photo);
    EXPECT_EQ(restored.fields(), sheet->fields());
    EXPECT_EQ(restored.checks(), sheet->checks());
    EXPECT_EQ(restored.a(QStringLiteral("sec2_01")),
              (AssessmentEntry{4, QStringLiteral("A"), QStringLiteral("ok")}));
    EXPECT_EQ(restored.updatedAt(), sheet->updatedAt());
    EXPECT_EQ(restored.authorName(), QStringLiteral("Verdi Luca"));
    EXPECT_TRUE(restored.isImported()); // written by another technician
}

TEST_F(BackupServiceTest, APhotoWhoseTextSpansSeveralPiecesIsWrittenWhole) {
    // Sizes whose Base64 ends in each padding, over more than two pieces of the payload.
    for (const qsizetype size : {qsizetype(1600000), qsizetype(1600001), qsizetype(1600002)}) {
        QByteArray photo(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            photo[i] = static_cast<char>(i * 131 % 256);
        awaitTask(repository.save(AthleteSheet({.id = QStringLiteral("p"),
                                                .createdAt = Timestamp::now(),
                                                .updatedAt = Timestamp::now(),
                                                .photoBytes = photo})));
        const QByteArray payload = codec.decrypt(exportedFile());
        EXPECT_TRUE(payload.contains(R"("photo":{"bytes":")" + photo.toBase64() + R"("})")) << size;
        emptySheets();
        EXPECT_EQ(importPayload(payload), 1) << size;
        const SheetList loaded = awaitTask(repository.findAll()).sheets;
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0]->photoBytes(), photo) << size;
        emptySheets();
    }
}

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
    const qint64 sizeBefore = QFileInfo(databaseFilePath()).size();
    // One free page, far less than the photos would take.
    awaitTask(executeSql(*database,
        QStringLiteral("PRAGMA max_page_count = %1").arg(file.scalar(QStringLiteral("PRAGMA page_count")).toLongLong() + 1)));
    const QStringList before = file.allDataRows();
    EXPECT_EQ(awaitTask(service.importBackupFile(path)), QStringList());
    EXPECT_EQ(QFileInfo(databaseFilePath()).size(), sizeBefore);
    EXPECT_EQ(file.allDataRows(), before);
}

// The payload of one new sheet "a" with a field, a check and a score, one child row of a sheet the
// backup lacks, and the backup's technician; its members in the order given.
QByteArray backupInOrder(const QList<const char*>& order) {
    const QHash<QByteArray, QByteArray> members{
        {"format", "1"},
        {"athlete_sheets",
         R"([{"id":"a","created_at":"2025-01-01T10:00:00.000","updated_at":"2025-01-01T10:00:00.000","photo":{"bytes":"AAEC"},"author_first_name":"Luca","author_last_name":"Verdi","is_imported":0}])"},
        {"athlete_fields",
         R"([{"athlete_id":"z","field_key":"cognome","value":"Orfano"},{"athlete_id":"a","field_key":"cognome","value":"Rossi"}])"},
        {"athlete_checks", R"([{"athlete_id":"a","check_key":"divTrad","value":1}])"},
        {"assessments", R"([{"athlete_id":"a","assessment_id":"sec2_01","score":4,"priority":"A","notes":"ok"}])"},
        {"settings", R"([{"setting_key":"technician_first_name","value":"Marta"}])"},
    };
    QByteArrayList parts;
    for (const char* name : order)
        parts << '"' + QByteArray(name) + "\":" + members.value(name);
    return '{' + parts.join(',') + '}';
}

TEST_F(BackupServiceTest, MembersInAnyOrderMergeTheSameRows) {
    const QList<QList<const char*>> orders{
        {"format", "athlete_sheets", "athlete_fields", "athlete_checks", "assessments", "settings"},
        {"assessments", "athlete_checks", "athlete_fields", "athlete_sheets", "format", "settings"},
        {"settings", "athlete_fields", "format", "assessments", "athlete_sheets", "athlete_checks"},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(QStringList(order.begin(), order.end()).join(u' ').toStdString());
        emptySheets();
        EXPECT_EQ(importPayload(backupInOrder(order)), 1);
        EXPECT_EQ(file.rows(QStringLiteral(
                      "SELECT hex(photo), author_last_name FROM athlete_sheets UNION ALL "
                      "SELECT field_key, value FROM athlete_fields UNION ALL "
                      "SELECT check_key, value FROM athlete_checks UNION ALL "
                      "SELECT assessment_id, score FROM assessments")),
                  (QStringList{"000102|Verdi", "cognome|Rossi", "divTrad|1", "sec2_01|4"}));
        EXPECT_EQ(file.scalar(QStringLiteral(
                      "SELECT count(*) FROM athlete_sheets s JOIN athlete_fields f ON f.athlete_id = s.id "
                      "JOIN athlete_checks c ON c.athlete_id = s.id JOIN assessments a ON a.athlete_id = s.id")),
                  QStringLiteral("1"));
    }
}

TEST_F(BackupServiceTest, ImportedIdsCountTheSheetsAlreadyAdded) {
    storeRossiByLucaVerdi();
    const struct {
        const char* name;
        QByteArray sheets;
        QByteArray fields;
    } cases[] = {
        {"a sheet already stored comes first", sheetRow("x") + "," + sheetRow("b") + "," + sheetRow("c"),
         fieldRows("x", "Rossi", "2024-05-03") + "," + fieldRows("b", "B", "1") + "," + fieldRows("c", "C", "1")},
        {"a sheet repeats an earlier one of the backup",
         sheetRow("b", "Anna", "Neri") + "," + sheetRow("b2", "Anna", "Neri") + "," + sheetRow("c", "Anna", "Neri"),
         fieldRows("b", "B", "1") + "," + fieldRows("b2", "B", "1") + "," + fieldRows("c", "C", "1")},
        {"a new sheet, then one already stored",
         sheetRow("b", "Anna", "Neri") + "," + sheetRow("x") + "," + sheetRow("c"),
         fieldRows("b", "B", "1") + "," + fieldRows("x", "Rossi", "2024-05-03") + "," + fieldRows("c", "C", "1")},
        {"all sheets are new, by another author", sheetRow("b", "Anna", "Neri") + "," + sheetRow("c", "Anna", "Neri"),
         fieldRows("b", "B", "1") + "," + fieldRows("c", "C", "1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        file.exec(QStringLiteral("DELETE FROM athlete_sheets WHERE id LIKE 'import%'"));
        EXPECT_EQ(importPayload(backup(c.sheets, c.fields)), 2);
        EXPECT_EQ(file.rows(QStringLiteral(
                      "SELECT f.value, replace(s.id, rtrim(s.id, '0123456789'), '') FROM athlete_sheets s "
                      "JOIN athlete_fields f ON f.athlete_id = s.id AND f.field_key = 'cognome' "
                      "WHERE s.id LIKE 'import%' ORDER BY 1")),
                  (QStringList{"B|0", "C|1"}));
    }
}

// The import names the sheets it added, and removing exactly those gives back the database as
// it was, whichever way the merge stored them; sheets the coach deleted or saved since stay so.
TEST_F(BackupServiceTest, RemovingTheSheetsAnImportAddedLeavesEveryOtherRowAsItWas) {
    const struct {
        const char* name;
        QByteArray sheets;
        QByteArray fields;
    } cases[] = {
        {"stored as they come", sheetRow("b", "Anna", "Neri") + "," + sheetRow("c", "Anna", "Neri"),
         fieldRows("b", "B", "1") + "," + fieldRows("c", "C", "1")},
        {"stored on a second reading", sheetRow("x") + "," + sheetRow("b") + "," + sheetRow("c"),
         fieldRows("x", "Rossi", "2024-05-03") + "," + fieldRows("b", "B", "1") + "," +
             fieldRows("c", "C", "1")},
    };
    storeRossiByLucaVerdi();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = file.exactRows();
        const QStringList earlier = file.rows(QStringLiteral("SELECT id FROM athlete_sheets"));
        const QStringList added =
            awaitTask(service.importBackupFile(writeFile(codec.encrypt(backup(c.sheets, c.fields)))));
        EXPECT_EQ(added.size(), 2);
        EXPECT_EQ(added, file.rows(QStringLiteral(
                             "SELECT id FROM athlete_sheets WHERE id LIKE 'import%' ORDER BY id")));

        awaitTask(repository.deleteSheet(added.back()));
        awaitTask(
            repository.save(AthleteSheet({.id = QStringLiteral("later"),
                                          .createdAt = Timestamp::now(),
                                          .updatedAt = Timestamp::now(),
                                          .fields = {{QStringLiteral("cognome"), QStringLiteral("Dopo")}}})));
        const QStringList later = file.exactRows(added + earlier);
        awaitTask(repository.removeSheets(added));
        EXPECT_EQ(file.exactRows({QStringLiteral("later")}), before);
        EXPECT_EQ(file.exactRows(earlier), later);
        awaitTask(repository.deleteSheet(QStringLiteral("later")));
    }
}

TEST_F(BackupServiceTest, OwnSheetsComeBackNotImportedOthersImported) {
    EXPECT_EQ(importPayload(backup(sheetRow("a", " giulia ", "FERRI") + "," + sheetRow("b"),
                                   fieldRows("a", "Rossi", "2024-05-03") + "," +
                                       fieldRows("b", "Rossi", "2024-05-03"))),
              2);
    EXPECT_EQ(file.rows(QStringLiteral(
                  "SELECT author_first_name, author_last_name, is_imported FROM athlete_sheets ORDER BY id")),
              (QStringList{" giulia |FERRI|0", "Luca|Verdi|1"}));
}

TEST_F(BackupServiceTest, DuplicatesAreRecognisedByAthleteDateAndAuthor) {
    const struct {
        const char* name;
        QByteArray sheets;
        QByteArray fields;
        int added;
    } cases[] = {
        {"same key twice in one backup, different letter case",
         sheetRow("a") + "," + sheetRow("b", "LUCA", " verdi"),
         fieldRows("a", "Rossi", "2024-05-03") + "," + fieldRows("b", " ROSSI ", "2024-05-03"), 1},
        {"dates are compared as text", sheetRow("a") + "," + sheetRow("b"),
         fieldRows("a", "Rossi", "2024-05-03") + "," + fieldRows("b", "Rossi", "2024-5-3"), 2},
        {"another author is another sheet", sheetRow("a") + "," + sheetRow("b", "Anna", "Verdi"),
         fieldRows("a", "Rossi", "2024-05-03") + "," + fieldRows("b", "Rossi", "2024-05-03"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emptySheets();
        EXPECT_EQ(importPayload(backup(c.sheets, c.fields)), c.added);
        EXPECT_EQ(importPayload(backup(c.sheets, c.fields)), 0); // the second time, all are present
    }
}

TEST_F(BackupServiceTest, AuthorsFallBackToTheBackupsTechnicianThenToTecnicoNonIndicato) {
    const QByteArray settings =
        R"([{"setting_key":"technician_first_name","value":"Marta"},{"setting_key":"technician_last_name","value":"Neri"}])";
    const QByteArray older =
        R"({"id":"old","created_at":"2020-01-01T00:00:00.000","updated_at":"2020-01-01T00:00:00.000","photo":null})";
    const QByteArray nulls =
        R"({"id":"nul","created_at":"2020-01-01T00:00:00.000","updated_at":"2020-01-01T00:00:00.000","author_first_name":null,"author_last_name":null})";
    const QByteArray empty = sheetRow("emp", "", " ");
    EXPECT_EQ(importPayload(backup(older + "," + nulls + "," + empty,
                                   fieldRows("old", "A", "1") + "," + fieldRows("nul", "B", "1") + "," +
                                       fieldRows("emp", "C", "1"),
                                   settings)),
              3);
    EXPECT_EQ(file.rows(QStringLiteral(
                  "SELECT f.value, s.author_first_name, s.author_last_name FROM athlete_sheets s "
                  "JOIN athlete_fields f ON f.athlete_id = s.id AND f.field_key = 'cognome' ORDER BY 1")),
              (QStringList{"A|Marta|Neri", "B|Marta|Neri", "C||Tecnico non indicato"}));
    EXPECT_EQ(importPayload(backup(empty, fieldRows("emp", "C", "1"), settings)), 0);
}

TEST_F(BackupServiceTest, MissingAssessmentsMatterOnlyWhenASheetIsAdded) {
    storeRossiByLucaVerdi();
    const QByteArray noAssessments = R"("athlete_checks":[])";
    const QStringList before = file.allDataRows();
    EXPECT_EQ(
        importPayload(backup(sheetRow("x"), fieldRows("x", "Rossi", "2024-05-03"), "[]", noAssessments)), 0);
    EXPECT_EQ(importError(codec.encrypt(
                  backup(sheetRow("x") + "," + sheetRow("new"),
                         fieldRows("x", "Rossi", "2024-05-03") + "," + fieldRows("new", "Bianchi", "1"), "[]",
                         noAssessments))),
              QStringLiteral("Backup incompleto"));
    EXPECT_EQ(file.allDataRows(), before);
}

TEST_F(BackupServiceTest, RefusedFilesChangeNothing) {
    awaitTask(
        repository.save(AthleteSheet({.id = QStringLiteral("1"),
                                      .createdAt = Timestamp::now(),
                                      .updatedAt = Timestamp::now(),
                                      .fields = {{QStringLiteral("cognome"), QStringLiteral("Rossi")}}})));
    const QStringList before = file.allDataRows();
    const QByteArray good = backup(sheetRow("a") + "," + sheetRow("b"),
                                   fieldRows("a", "A", "1") + "," + fieldRows("b", "B", "1"));
    const QByteArray valid = codec.encrypt(good);
    const ZavBackupCodec otherPhrase(
        QStringLiteral("NBZ/chjjay/wgmuarfxzm/y5/00000000-0000-4000-8000-000000000000"));
    QByteArray flipped = valid;
    flipped[30] = static_cast<char>(flipped[30] ^ 0x20);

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
    for (const auto& c : cases) {
        EXPECT_EQ(importError(c.file), QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(file.allDataRows(), before) << c.name;
    }
}

TEST_F(BackupServiceTest, HostileJsonIsRefusedWithAnItalianMessageAndItsPosition) {
    awaitTask(
        repository.save(AthleteSheet({.id = QStringLiteral("1"),
                                      .createdAt = Timestamp::now(),
                                      .updatedAt = Timestamp::now(),
                                      .fields = {{QStringLiteral("cognome"), QStringLiteral("Rossi")}}})));
    const QStringList before = file.allDataRows();
    const QByteArray good = backup(sheetRow("a"), fieldRows("a", "A", "1"));
    const QByteArray unclosed = R"({"format":1,"x":)" + QByteArray(140000, '[');
    const QByteArray withField =
        backup(sheetRow("a"), R"({"athlete_id":"a","field_key":"cognome","value":"X"})");
    const qsizetype valueAt = withField.indexOf(R"("X")");
    const struct {
        const char* name;
        QByteArray payload;
        QString message;
    } cases[] = {
        {"nesting 140,000 deep, never closed", unclosed,
         QStringLiteral("Il backup non è JSON valido (posizione %1: valore non valido)")
             .arg(unclosed.size())},
        {"a NUL and junk after the object", good + QByteArray("\0junk", 5),
         QStringLiteral("Il backup non è JSON valido (posizione %1: altro testo dopo il valore)")
             .arg(good.size())},
        {"a lone high surrogate", QByteArray(withField).replace(R"("X")", R"("\ud800")"),
         QStringLiteral("Il backup non è JSON valido (posizione %1: surrogato UTF-16 isolato)")
             .arg(valueAt + 1)},
        {"a lone low surrogate", QByteArray(withField).replace(R"("X")", R"("\udc00")"),
         QStringLiteral("Il backup non è JSON valido (posizione %1: surrogato UTF-16 isolato)")
             .arg(valueAt + 8)},
        {"a number too big for a double", R"({"format":1,"x":1e400})",
         QStringLiteral("Il backup non è JSON valido (posizione 16: numero troppo grande)")},
        {"a member without its colon", R"({"format" 1})",
         QStringLiteral("Il backup non è JSON valido (posizione 10: manca ‘:’ dopo il nome di un membro)")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(importError(codec.encrypt(c.payload)), c.message) << c.name;
        EXPECT_EQ(file.allDataRows(), before) << c.name;
    }
}

TEST_F(BackupServiceTest, DeepNestingInAnIgnoredMemberIsReadWithoutRecursion) {
    const QByteArray deep = QByteArray(140000, '[') + QByteArray(140000, ']');
    EXPECT_EQ(importPayload(R"({"format":1,"x":)" + deep + "," +
                            backup(sheetRow("a"), fieldRows("a", "A", "1")).mid(1)),
              1);
}

TEST_F(BackupServiceTest, ASheetThatCouldNotBeReadBackIsRefusedWithItsValue) {
    storeRossiByLucaVerdi();
    const QStringList before = file.allDataRows();
    auto withSheet = [](const char* createdAt) {
        return QStringLiteral(
                   R"({"id":"a","created_at":"%1","updated_at":"2025-01-01T10:00:00.000","author_first_name":"Luca","author_last_name":"Verdi"})")
            .arg(QString::fromLatin1(createdAt))
            .toUtf8();
    };
    auto withScore = [&](const char* score) {
        return backup(
            sheetRow("a"), fieldRows("a", "Bianchi", "1"), "[]",
            R"("athlete_checks":[],"assessments":[{"athlete_id":"a","assessment_id":"sec2_01","score":)" +
                QByteArray(score) + R"(,"priority":"","notes":""}])");
    };
    const struct {
        const char* name;
        QByteArray payload;
        const char* message;
    } cases[] = {
        {"a creation time in another form", backup(withSheet("05/03/2025"), fieldRows("a", "Bianchi", "1")),
         "Scheda non valida: created_at \"05/03/2025\""},
        {"a score with a fraction", withScore("3.5"), "Scheda non valida: score 3.5"},
        {"a score beyond 64 bits", withScore("99999999999999999999"), "Scheda non valida: score 1.0e+20"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(importError(codec.encrypt(c.payload)), QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(file.allDataRows(), before) << c.name;
        EXPECT_EQ(awaitTask(repository.findAll()).sheets.size(), 1u) << c.name;
    }
    // The same faults in a sheet that is already present are never stored, so they do not matter.
    EXPECT_EQ(importPayload(backup(withSheet("05/03/2025"), fieldRows("a", "Rossi", "2024-05-03"))), 0);
    EXPECT_EQ(file.allDataRows(), before);
}

TEST_F(BackupServiceTest, ChildTablesAreDecodedWholeWhenASheetIsAdded) {
    const QByteArray badCheck =
        R"("athlete_checks":[{"athlete_id":"gone","check_key":"k","value":{"bytes":"@@"}}],"assessments":[])";
    EXPECT_EQ(importError(codec.encrypt(backup(sheetRow("a"), fieldRows("a", "A", "1"), "[]", badCheck))),
              QStringLiteral("Dati Base64 non validi nel campo value"));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT count(*) FROM athlete_sheets")), QStringLiteral("0"));
    // Nothing is added: the child tables are not needed and not decoded.
    EXPECT_EQ(importPayload(backup("", "", "[]", badCheck)), 0);
}

TEST_F(BackupServiceTest, ABytesFieldKeyIsComparedAndStoredAsBytes) {
    const QByteArray fields = R"({"athlete_id":"a","field_key":{"bytes":"Y29nbm9tZQ=="},"value":"Rossi"})";
    EXPECT_EQ(importPayload(backup(sheetRow("a"), fields)), 1);
    EXPECT_EQ(
        file.rows(QStringLiteral("SELECT typeof(field_key), hex(field_key), value FROM athlete_fields")),
        QStringList{QStringLiteral("blob|636F676E6F6D65|Rossi")});
    // Not the text key: the sheet has no surname, so one with the surname "Rossi" is another sheet.
    EXPECT_EQ(importPayload(backup(sheetRow("b"), fieldRows("b", "Rossi", ""))), 1);
}

TEST_F(BackupServiceTest, FileFaultsAreReportedAndLeaveNothingBehind) {
    // A payload refused early as JSON, whose bytes further on are not UTF-8: the file is read to
    // its end, and the fault of the file itself is the one reported.
    const QByteArray lateInvalid = "{\"format\":1,oops" + QByteArray(3 << 20, ' ') + "\"\xff\"}";
    EXPECT_EQ(importError(codec.encrypt(lateInvalid)), QStringLiteral("Il backup non è testo UTF-8 valido"));

    EXPECT_EQ(errorOf(service.importBackupFile(QStringLiteral("missing.zav"))),
              QStringLiteral("No such file or directory"));

    QFile plain(QStringLiteral("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_NE(errorOf(service.writeBackupFile(QStringLiteral("plain/backup.zav"))), QString());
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
            SqlSession session(handle);
            session.execute(QStringLiteral("PRAGMA page_size = 4096"));
            createSchema(session, schemaVersion);
            session.execute(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
        }
        sqlite3_close(handle);
        BackupServiceTest::SetUp();
    }
};

TEST_F(SmallPageFileTest, KeepsItsPagesAndTakesInAPhotoSpanningManyOfThem) {
    QByteArray photo(300 * 1000, Qt::Uninitialized);
    for (qsizetype i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<char>(i * 7919 % 251);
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
    const BackupRow invalid{{QStringLiteral("photo"), BytesValue{std::nullopt}}};
    EXPECT_THROW(decodeRow(invalid), FormatError);
    EXPECT_THROW(checkRow(invalid), FormatError);
}

} // namespace

namespace {

TEST_F(BackupServiceTest, AnImportWhoseTransactionCannotStartEndsWithTheReasonInsteadOfWaiting) {
    // Larger than the pieces the reading side may hold before it waits for the merge.
    const QByteArray payload = R"({"format":1,"padding":")" + QByteArray(6 << 20, 'x') + R"(",)" +
                               backup(sheetRow("a"), fieldRows("a", "Rossi", "2025-01-01")).mid(12);
    const QString path = writeFile(codec.encrypt(payload));
    const QStringList before = file.allDataRows();
    file.exec(QStringLiteral("BEGIN EXCLUSIVE")); // another program holds the database
    EXPECT_EQ(errorOf(service.importBackupFile(path)), storageErrorText(SQLITE_BUSY, {}));
    file.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(file.allDataRows(), before);
}

} // namespace
