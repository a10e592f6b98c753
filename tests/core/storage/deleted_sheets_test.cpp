/*
 * Checks that deleting sheets can be undone exactly. Every row of the deleted sheets must come
 * back unchanged, including a large photo, raw field bytes and an impossible date that a save
 * would never write. The fixture opens a fresh connection, saves six sheets for three athletes and
 * then edits rows directly through SQL, so each test starts from the same known file. Each test
 * takes SqliteFile snapshots around calls to deleteSheets, restoreDeleted and forgetDeleted. The
 * order of those calls is what is under test: only the latest deletion can be restored, and only
 * once.
 */
#include "core/errors.h"
#include "core/storage/app_database.h"
#include "core/storage/athlete_repository.h"
#include "support/await_task.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;
using namespace Qt::StringLiterals;

namespace {

class DeletedSheetsTest : public ::testing::Test {
protected:
    // Three Rossi sheets give one athlete with several sheets. p1 later gets the photo. The two
    // imported Verdi sheets have an author other than the rest, so the deletions below can each
    // pick a different case.
    void SetUp() override {
        // The connection must be open before the first save; awaitTask spins the event loop until
        // it is.
        awaitTask(openedConnection());
        saveSheet(u"r1"_s, u"Rossi"_s, u"Giulia"_s, u"Ferri"_s, false);
        saveSheet(u"r2"_s, u"Rossi"_s, u"Giulia"_s, u"Ferri"_s, false);
        saveSheet(u"r3"_s, u"Rossi"_s, u"Giulia"_s, u"Ferri"_s, false);
        saveSheet(u"p1"_s, u"Bianchi"_s, u"Giulia"_s, u"Ferri"_s, false);
        saveSheet(u"i1"_s, u"Verdi"_s, u"Luca"_s, u"Neri"_s, true);
        saveSheet(u"i2"_s, u"Verdi"_s, u"Luca"_s, u"Neri"_s, true);
        // Values a save would not write, which an undo must bring back just the same.
        file.exec(uR"(UPDATE athlete_sheets SET photo = randomblob(200000) WHERE id = 'p1';
UPDATE athlete_sheets SET photo = X'' WHERE id = 'r2';
UPDATE athlete_sheets SET created_at = '2024-02-30 25:61' WHERE id = 'i1';
INSERT INTO athlete_fields VALUES ('p1', 'note', X'00FF0D0A'), ('r2', 'noteCompetizione', 'riga 1' || char(13, 10) || 'gara' || char(160) || 'vinta');
INSERT INTO settings VALUES ('technician_first_name', 'Giulia'))"_s);
    }

    void saveSheet(const QString& id, const QString& surname, const QString& authorFirst,
                   const QString& authorLast, bool imported) {
        // Each time is a fixed base plus the code of the id's last character, so no test depends
        // on the clock. For example, 'r2' gets 1700000000000000 + 50 microseconds, and r1, p1 and
        // i1 share 1700000000000049.
        const Timestamp time = Timestamp::fromMicroseconds(1700000000000000 + id.back().unicode());
        AthleteSheet sheet(SheetValues{.id = id,
                                       .createdAt = time,
                                       .updatedAt = time,
                                       .fields = {{u"cognome"_s, surname}, {u"nome"_s, u"Ana"_s}},
                                       .checks = {{u"divTrad"_s, true}, {u"livClub"_s, false}},
                                       .authorFirstName = authorFirst,
                                       .authorLastName = authorLast,
                                       .isImported = imported});
        // The no-break space in the notes makes the byte-for-byte comparison cover non-ASCII
        // assessment text as well.
        sheet.a(u"sec3_04"_s) = {5, u"M"_s, u"rilascio\u00a0lento"_s};
        awaitTask(repository.save(sheet));
    }

    AthleteRepository repository;
    // Direct SQL on the database the repository writes, used for the edits in SetUp and for every
    // snapshot.
    SqliteFile file;
};

// Every pass starts from the state in before, because the previous pass ended with a restore. A
// pass whose restore falls short therefore also makes the later passes fail.
TEST_F(DeletedSheetsTest, UndoPutsBackEveryRowByteForByte) {
    const struct {
        const char* what;
        QStringList ids;
    } deletions[] = {
        {"one sheet among its athlete's", {u"r2"_s}},
        {"a whole athlete", {u"r1"_s, u"r2"_s, u"r3"_s}},
        {"a sheet with a photo", {u"p1"_s}},
        {"imported sheets of another author", {u"i1"_s, u"i2"_s}},
    };
    const QStringList before = file.exactRows();
    for (const auto& deletion : deletions) {
        SCOPED_TRACE(deletion.what);
        // Taken before the delete: this is the state the test expects once every row of those
        // sheets is gone.
        const QStringList others = file.exactRows(deletion.ids);
        awaitTask(repository.deleteSheets(deletion.ids));
        EXPECT_EQ(file.exactRows(), others); // every row of those sheets gone, no other touched
        awaitTask(repository.restoreDeleted());
        EXPECT_EQ(file.exactRows(), before);
    }
}

// After two deletions only the second one (p1 and i1) is restorable, so r1 stays gone after the
// first undo. The second undo finds nothing left and changes nothing.
TEST_F(DeletedSheetsTest, OnlyTheLastDeletionCanBeUndoneAndOnlyOnce) {
    const QStringList withoutR1 = file.exactRows({u"r1"_s});
    awaitTask(repository.deleteSheets({u"r1"_s}));
    awaitTask(repository.deleteSheets({u"p1"_s, u"i1"_s}));
    awaitTask(repository.restoreDeleted());
    EXPECT_EQ(file.exactRows(), withoutR1);
    awaitTask(repository.restoreDeleted());
    EXPECT_EQ(file.exactRows(), withoutR1);

    // Forgotten rows do not come back either.
    const QStringList withoutR2 = file.exactRows({u"r2"_s});
    awaitTask(repository.deleteSheets({u"r2"_s}));
    // Once forgotten, the r2 rows are no longer held, so the undo that follows leaves r2 deleted.
    awaitTask(repository.forgetDeleted());
    awaitTask(repository.restoreDeleted());
    EXPECT_EQ(file.exactRows(), withoutR2);
}

// A sheet saved after the deletion takes the freed row ids; the undo still brings every row back.
TEST_F(DeletedSheetsTest, RowIdsTakenMeanwhileGiveWayToFreshOnes) {
    // Reads i2's rows from all four tables through typeof and hex, so a restore that changed a
    // type or a single byte would differ. The '' columns pad each SELECT to eight so the UNION ALL
    // lines up. rowid is left out on purpose.
    const QString sheetRows =
        u"SELECT typeof(id), hex(id), created_at, updated_at, hex(photo), author_first_name, "
        "author_last_name, is_imported FROM athlete_sheets WHERE id = 'i2' UNION ALL "
        "SELECT athlete_id, field_key, hex(value), '', '', '', '', '' FROM athlete_fields WHERE athlete_id = "
        "'i2' UNION ALL "
        "SELECT athlete_id, check_key, typeof(value), value, '', '', '', '' FROM athlete_checks WHERE "
        "athlete_id = 'i2' UNION ALL "
        "SELECT athlete_id, assessment_id, score, priority, notes, '', '', '' FROM assessments WHERE "
        "athlete_id = 'i2' "
        "ORDER BY 1, 2"_s;
    const QStringList deleted = file.rows(sheetRows);
    const QStringList others = file.exactRows({u"i2"_s});
    awaitTask(repository.deleteSheets({u"i2"_s}));
    saveSheet(u"n9"_s, u"Nuovi"_s, u"Giulia"_s, u"Ferri"_s, false);
    EXPECT_EQ(file.scalar(u"SELECT max(rowid) FROM athlete_sheets"_s), u"6"_s); // i2's, now n9's
    // Leaving out the five older sheets keeps only n9's rows, since i2 is gone at this point.
    const QStringList newSheet = file.exactRows(QStringList{u"r1"_s, u"r2"_s, u"r3"_s, u"p1"_s, u"i1"_s});

    // i2 cannot get its old row id back while n9 holds it. So i2 is compared through sheetRows,
    // which ignores rowid, and the next two snapshots show that n9 and the five older sheets were
    // not touched.
    awaitTask(repository.restoreDeleted());
    EXPECT_EQ(file.rows(sheetRows), deleted);
    EXPECT_EQ(file.exactRows({u"n9"_s, u"i2"_s}), others);
    EXPECT_EQ(file.exactRows({u"r1"_s, u"r2"_s, u"r3"_s, u"p1"_s, u"i1"_s, u"i2"_s}), newSheet);
}

// One transaction: a sheet that cannot come back keeps the others of its deletion out too.
TEST_F(DeletedSheetsTest, AFailedUndoChangesNothing) {
    awaitTask(repository.deleteSheets({u"r1"_s, u"r3"_s}));
    // A new row with the deleted id r3 makes the restore of r3 hit the UNIQUE constraint on
    // athlete_sheets.id.
    file.exec(u"INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES ('r3', 'x', 'x')"_s);
    // Taken after the conflicting insert, so the check below also proves that r1 stayed out, even
    // though nothing blocked r1 on its own.
    const QStringList before = file.exactRows();
    EXPECT_EQ(errorOf(repository.restoreDeleted()), u"UNIQUE constraint failed: athlete_sheets.id"_s);
    EXPECT_EQ(file.exactRows(), before);
}

} // namespace
