/*
 * Tests how importing a backup payload merges its sheets and their child rows into the database of
 * BackupFixture. Payloads are JSON objects of tables built by the helpers; importPayload reports
 * how many sheets were added, and file queries the stored rows. The tests cover member order,
 * numbering of imported ids, undoing an import, duplicate detection by surname, date and author,
 * author fallbacks, and refusal of unreadable values. The tests require that child rows may come
 * before their sheet and that a refused import leaves every stored row as it was.
 */
#include "core/storage/athlete_repository.h"
#include "support/await_task.h"
#include "support/backup_fixture.h"
#include "support/qt_printers.h"
#include "support/sqlite_file.h"

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

class BackupMergeTest : public BackupFixture {};

// The payload of one new sheet "a" with a field, a check and a score, one child row of a sheet the
// backup lacks, and the backup's technician; its members in the order given.
QByteArray backupInOrder(const QList<const char*>& order) {
    // Each member is raw JSON text; every name in the order list must be a key here, since a
    // missing key would insert an empty value.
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

TEST_F(BackupMergeTest, MembersInAnyOrderMergeTheSameRows) {
    // The second and third orders put child tables, and even format, ahead of the sheets.
    const QList<QList<const char*>> orders{
        {"format", "athlete_sheets", "athlete_fields", "athlete_checks", "assessments", "settings"},
        {"assessments", "athlete_checks", "athlete_fields", "athlete_sheets", "format", "settings"},
        {"settings", "athlete_fields", "format", "assessments", "athlete_sheets", "athlete_checks"},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(QStringList(order.begin(), order.end()).join(u' ').toStdString());
        emptySheets();
        EXPECT_EQ(importPayload(backupInOrder(order)), 1);
        // Only sheet a's rows are stored: the field of sheet z is dropped, and the photo's bytes
        // object is stored as the blob 000102.
        EXPECT_EQ(file.rows(QStringLiteral(
                      "SELECT hex(photo), author_last_name FROM athlete_sheets UNION ALL "
                      "SELECT field_key, value FROM athlete_fields UNION ALL "
                      "SELECT check_key, value FROM athlete_checks UNION ALL "
                      "SELECT assessment_id, score FROM assessments")),
                  (QStringList{"000102|Verdi", "cognome|Rossi", "divTrad|1", "sec2_01|4"}));
        // The join counts 1 only if every child row points at the one stored sheet.
        EXPECT_EQ(file.scalar(QStringLiteral(
                      "SELECT count(*) FROM athlete_sheets s JOIN athlete_fields f ON f.athlete_id = s.id "
                      "JOIN athlete_checks c ON c.athlete_id = s.id JOIN assessments a ON a.athlete_id = s.id")),
                  QStringLiteral("1"));
    }
}

TEST_F(BackupMergeTest, ImportedIdsCountTheSheetsAlreadyAdded) {
    storeRossiByLucaVerdi();
    // Each case but the last has three backup sheets, one of which is skipped: first, second, or
    // as a repeat within the backup itself.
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
        // Removing the previous case's imported sheets lets each case show its own numbering.
        file.exec(QStringLiteral("DELETE FROM athlete_sheets WHERE id LIKE 'import%'"));
        EXPECT_EQ(importPayload(backup(c.sheets, c.fields)), 2);
        // The query keeps each imported id's trailing digits: rtrim strips them to leave the
        // prefix, then replace removes that prefix, so an id such as import1 becomes 1; in every
        // case the two added sheets are numbered 0 and 1, however many backup sheets were skipped
        // before them.
        EXPECT_EQ(file.rows(QStringLiteral(
                      "SELECT f.value, replace(s.id, rtrim(s.id, '0123456789'), '') FROM athlete_sheets s "
                      "JOIN athlete_fields f ON f.athlete_id = s.id AND f.field_key = 'cognome' "
                      "WHERE s.id LIKE 'import%' ORDER BY 1")),
                  (QStringList{"B|0", "C|1"}));
    }
}

// The import names the sheets it added, and removing exactly those gives back the database as
// it was, whichever way the merge stored them; sheets the coach deleted or saved since stay so.
TEST_F(BackupMergeTest, RemovingTheSheetsAnImportAddedLeavesEveryOtherRowAsItWas) {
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
        // importBackupFile yields the ids of the sheets it added, which are compared below with
        // the stored import ids.
        const QStringList added =
            awaitTask(service.importBackupFile(writeFile(codec.encrypt(backup(c.sheets, c.fields)))));
        EXPECT_EQ(added.size(), 2);
        EXPECT_EQ(added, file.rows(QStringLiteral(
                             "SELECT id FROM athlete_sheets WHERE id LIKE 'import%' ORDER BY id")));

        // Between import and removal one added sheet is deleted and an unrelated sheet is saved,
        // so the removal must cope with a sheet that is gone and must keep one that is new.
        awaitTask(repository.deleteSheet(added.back()));
        awaitTask(
            repository.save(AthleteSheet({.id = QStringLiteral("later"),
                                          .createdAt = Timestamp::now(),
                                          .updatedAt = Timestamp::now(),
                                          .fields = {{QStringLiteral("cognome"), QStringLiteral("Dopo")}}})));
        // exactRows leaves out the rows of the sheets it is given, as both comparisons below use
        // it; later is therefore every row except those of the imported and earlier sheets.
        const QStringList later = file.exactRows(added + earlier);
        // Removal works from the update stamps found for the added ids.
        awaitTask(repository.removeSheetsUnchanged(awaitTask(repository.findUpdateStamps(added))));
        // Leaving out the later sheet, the database must equal its state before the import.
        EXPECT_EQ(file.exactRows({QStringLiteral("later")}), before);
        EXPECT_EQ(file.exactRows(earlier), later);
        // Deleting the later sheet lets the next case start from the same rows.
        awaitTask(repository.deleteSheet(QStringLiteral("later")));
    }
}

TEST_F(BackupMergeTest, OwnSheetsComeBackNotImportedOthersImported) {
    // Sheet a's author, written with stray spaces and a different letter case, keeps that text and
    // is not marked imported; sheet b, with sheetRow's default author, is marked imported.
    EXPECT_EQ(importPayload(backup(sheetRow("a", " giulia ", "FERRI") + "," + sheetRow("b"),
                                   fieldRows("a", "Rossi", "2024-05-03") + "," +
                                       fieldRows("b", "Rossi", "2024-05-03"))),
              2);
    EXPECT_EQ(file.rows(QStringLiteral(
                  "SELECT author_first_name, author_last_name, is_imported FROM athlete_sheets ORDER BY id")),
              (QStringList{" giulia |FERRI|0", "Luca|Verdi|1"}));
}

TEST_F(BackupMergeTest, DuplicatesAreRecognisedByAthleteDateAndAuthor) {
    // Surnames match apart from surrounding spaces and letter case, and so do author names, while
    // dates must match exactly as written: 2024-05-03 and 2024-5-3 are two sheets.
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

TEST_F(BackupMergeTest, AuthorsFallBackToTheBackupsTechnicianThenToTecnicoNonIndicato) {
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
    // Missing and null authors take the technician from the backup's settings; a blank author
    // instead gets an empty first name and the placeholder surname.
    EXPECT_EQ(file.rows(QStringLiteral(
                  "SELECT f.value, s.author_first_name, s.author_last_name FROM athlete_sheets s "
                  "JOIN athlete_fields f ON f.athlete_id = s.id AND f.field_key = 'cognome' ORDER BY 1")),
              (QStringList{"A|Marta|Neri", "B|Marta|Neri", "C||Tecnico non indicato"}));
    // Importing the blank-author sheet again adds nothing: it matches the sheet already stored
    // under the placeholder author.
    EXPECT_EQ(importPayload(backup(empty, fieldRows("emp", "C", "1"), settings)), 0);
}

TEST_F(BackupMergeTest, MissingAssessmentsMatterOnlyWhenASheetIsAdded) {
    storeRossiByLucaVerdi();
    // Supplies the checks member but no assessments member.
    const QByteArray noAssessments = R"("athlete_checks":[])";
    const QStringList before = file.allDataRows();
    // The only sheet is a duplicate, so the missing member is not needed and the import succeeds
    // adding nothing.
    EXPECT_EQ(
        importPayload(backup(sheetRow("x"), fieldRows("x", "Rossi", "2024-05-03"), "[]", noAssessments)), 0);
    // With a new sheet the same gap refuses the whole import, and the duplicate's rows stay
    // untouched too.
    EXPECT_EQ(importError(codec.encrypt(
                  backup(sheetRow("x") + "," + sheetRow("new"),
                         fieldRows("x", "Rossi", "2024-05-03") + "," + fieldRows("new", "Bianchi", "1"), "[]",
                         noAssessments))),
              QStringLiteral("Backup incompleto"));
    EXPECT_EQ(file.allDataRows(), before);
}

TEST_F(BackupMergeTest, ASheetThatCouldNotBeReadBackIsRefusedWithItsValue) {
    storeRossiByLucaVerdi();
    const QStringList before = file.allDataRows();
    // Builds a sheet row whose created_at is the given text.
    auto withSheet = [](const char* createdAt) {
        return QStringLiteral(
                   R"({"id":"a","created_at":"%1","updated_at":"2025-01-01T10:00:00.000","author_first_name":"Luca","author_last_name":"Verdi"})")
            .arg(QString::fromLatin1(createdAt))
            .toUtf8();
    };
    // Builds a backup whose single assessment has the given raw JSON number as its score.
    auto withScore = [&](const char* score) {
        return backup(
            sheetRow("a"), fieldRows("a", "Bianchi", "1"), "[]",
            R"("athlete_checks":[],"assessments":[{"athlete_id":"a","assessment_id":"sec2_01","score":)" +
                QByteArray(score) + R"(,"priority":"","notes":""}])");
    };
    // The oversized integer appears in the message as 1.0e+20.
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
        // findAll still sees only the fixture's sheet.
        EXPECT_EQ(awaitTask(repository.findAll()).sheets.size(), 1u) << c.name;
    }
    // The same faults in a sheet that is already present are never stored, so they do not matter.
    EXPECT_EQ(importPayload(backup(withSheet("05/03/2025"), fieldRows("a", "Rossi", "2024-05-03"))), 0);
    EXPECT_EQ(file.allDataRows(), before);
}

TEST_F(BackupMergeTest, ChildTablesAreDecodedWholeWhenASheetIsAdded) {
    const QByteArray badCheck =
        R"("athlete_checks":[{"athlete_id":"gone","check_key":"k","value":{"bytes":"@@"}}],"assessments":[])";
    // The bad Base64 is in a check row of a sheet not in the backup, yet adding sheet a decodes
    // that whole table and refuses the import.
    EXPECT_EQ(importError(codec.encrypt(backup(sheetRow("a"), fieldRows("a", "A", "1"), "[]", badCheck))),
              QStringLiteral("Dati Base64 non validi nel campo value"));
    // The refusal leaves no sheet stored, sheet a included.
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT count(*) FROM athlete_sheets")), QStringLiteral("0"));
    // Nothing is added: the child tables are not needed and not decoded.
    EXPECT_EQ(importPayload(backup("", "", "[]", badCheck)), 0);
}

TEST_F(BackupMergeTest, ABytesFieldKeyIsComparedAndStoredAsBytes) {
    const QByteArray fields = R"({"athlete_id":"a","field_key":{"bytes":"Y29nbm9tZQ=="},"value":"Rossi"})";
    // A field key given as a bytes object is stored as a blob, as typeof shows.
    EXPECT_EQ(importPayload(backup(sheetRow("a"), fields)), 1);
    EXPECT_EQ(
        file.rows(QStringLiteral("SELECT typeof(field_key), hex(field_key), value FROM athlete_fields")),
        QStringList{QStringLiteral("blob|636F676E6F6D65|Rossi")});
    // Not the text key: the sheet has no surname, so one with the surname "Rossi" is another sheet.
    EXPECT_EQ(importPayload(backup(sheetRow("b"), fieldRows("b", "Rossi", ""))), 1);
}

} // namespace
