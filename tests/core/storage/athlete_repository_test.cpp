/*
 * Tests AthleteRepository against the data file, checking each result both through the repository
 * and through SqliteFile reading the tables directly. A save writes the sheet as it was when
 * save() was called. An overlapping findAll sees a save whole or not at all, and a failed save
 * leaves the earlier rows in place. The read methods leave out sheets whose stored times or scores
 * cannot be parsed and count them instead. A save writes the photo only when the file may hold
 * different bytes, and the last tests set up the states after which the photo must be written
 * again.
 */
#include "core/storage/app_database.h"
#include "core/storage/athlete_repository.h"
#include "support/await_task.h"
#include "support/process_io.h"
#include "support/sql_jobs.h"
#include "support/sqlite_file.h"

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;
using namespace Qt::StringLiterals;

namespace {

// Every test opens the shared connection in SetUp, so the tables exist before the repository or
// the raw reader touch them.
class AthleteRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override { awaitTask(openedConnection()); }

    // Builds a sheet that fills every stored part: an unknown field key, one true and one false
    // check, photo bytes, author names, the imported flag and one scored assessment. Created and
    // updated share the given time, so the micros passed decide the newest-first order.
    static std::shared_ptr<AthleteSheet> fullSheet(const QString& id, qint64 micros) {
        const Timestamp time = Timestamp::fromMicroseconds(micros);
        auto sheet = std::make_shared<AthleteSheet>(SheetValues{
            .id = id,
            .createdAt = time,
            .updatedAt = time,
            // In key order, the order in which the stored rows come back.
            .fields = {{QStringLiteral("chiaveEstranea"), QStringLiteral("tenuta")},
                       {QStringLiteral("cognome"), QStringLiteral("Rossi")},
                       {QStringLiteral("nome"), QStringLiteral("Mario")}},
            .checks = {{QStringLiteral("divTrad"), true}, {QStringLiteral("livClub"), false}},
            .photoBytes = QByteArray("\x89PNG\x00\x01", 6),
            .authorFirstName = QStringLiteral("Anna"),
            .authorLastName = QStringLiteral("Bianchi"),
            .isImported = true,
        });
        sheet->a(QStringLiteral("sec3_04")) = {5, QStringLiteral("M"), QStringLiteral("rilascio")};
        return sheet;
    }

    // Stands in for an import that stores a sheet of that id with a photo of its own.
    void storeAnotherPhotoUnder(const QString& id);

    // Each test gets one repository and one raw reader of the same file.
    AthleteRepository repository;
    SqliteFile file;
};

TEST_F(AthleteRepositoryTest, EmptyDatabaseGivesNoSheets) { EXPECT_TRUE(awaitTask(repository.findAll()).sheets.empty()); }

// The update times differ by half a second, so 'new' must come first. The older sheet must then
// read back equal in JSON, maps and update time.
TEST_F(AthleteRepositoryTest, SavedSheetReadsBackEqualNewestFirst) {
    const auto older = fullSheet(QStringLiteral("old"), 1700000000000001);
    const auto newer = fullSheet(QStringLiteral("new"), 1700000000500000);
    awaitTask(repository.save(*older));
    awaitTask(repository.save(*newer));

    const SheetList loaded = awaitTask(repository.findAll()).sheets;
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->id(), QStringLiteral("new"));
    const AthleteSheet& sheet = *loaded[1];
    EXPECT_EQ(sheet.toJson(), older->toJson());
    EXPECT_EQ(sheet.fields(), older->fields());
    EXPECT_EQ(sheet.checks(), older->checks());
    EXPECT_EQ(sheet.updatedAt(), older->updatedAt());
    // created_at is stored as the ISO text of the creation time, with six digits here because
    // 1700000000000001 has a nonzero micro part.
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT created_at FROM athlete_sheets WHERE id = 'old'")),
              older->createdAt().toIsoText());
}

// Even a sheet with no fields, checks or photo writes 40 assessment rows, one per catalogue item,
// each scored 0 with empty priority and notes.
TEST_F(AthleteRepositoryTest, ChildRowsEqualTheMapsAfterEverySave) {
    auto sheet = std::make_shared<AthleteSheet>(SheetValues{
        .id = QStringLiteral("s"), .createdAt = Timestamp::now(), .updatedAt = Timestamp::now(), .fields = {}});
    awaitTask(repository.save(*sheet));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT count(*) FROM athlete_fields")), QStringLiteral("0"));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT count(*) FROM athlete_checks")), QStringLiteral("0"));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT count(*), sum(score), group_concat(priority || notes, '') FROM assessments")),
              QStringLiteral("40|0|"));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT photo IS NULL FROM athlete_sheets")), QStringLiteral("1"));

    // A key stored earlier but no longer in the map must be gone after the next save.
    file.exec(QStringLiteral("INSERT INTO athlete_fields VALUES ('s', 'stale', 'x')"));
    sheet->setField(QStringLiteral("nome"), QStringLiteral("Mario"));
    sheet->setCheck(QStringLiteral("divTrad"), true);
    // A check set true and then false is stored as 0 rather than removed, and it still reads back
    // as present.
    sheet->setCheck(QStringLiteral("divTrad"), false);
    awaitTask(repository.save(*sheet));
    EXPECT_EQ(file.rows(QStringLiteral("SELECT field_key, value FROM athlete_fields")), QStringList{QStringLiteral("nome|Mario")});
    EXPECT_EQ(file.rows(QStringLiteral("SELECT check_key, value FROM athlete_checks")), QStringList{QStringLiteral("divTrad|0")});
    const SheetList loaded = awaitTask(repository.findAll()).sheets;
    EXPECT_FALSE(loaded.front()->c(QStringLiteral("divTrad")));
    EXPECT_TRUE(loaded.front()->checks().contains(QStringLiteral("divTrad")));
    // With no photo stored, photoBytes() reads back with no value.
    EXPECT_FALSE(loaded.front()->photoBytes());
}

// The save is started but not awaited before the field changes. The stored 'Mario' shows that the
// sheet was captured when save() was called.
TEST_F(AthleteRepositoryTest, SaveWritesTheSheetAsItWasWhenCalled) {
    const auto sheet = fullSheet(QStringLiteral("s"), 1700000000000000);
    auto saving = repository.save(*sheet);
    sheet->setField(QStringLiteral("nome"), QStringLiteral("Cambiato"));
    awaitTask(std::move(saving));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT value FROM athlete_fields WHERE field_key = 'nome'")), QStringLiteral("Mario"));
}

// Each round sets nome and cognome to the same value and starts findAll before the save ends.
// Differing values in the loaded sheet would mean a half-written save had been read.
TEST_F(AthleteRepositoryTest, FindAllOverlappingASaveSeesItWhollyOrNotAtAll) {
    const auto sheet = fullSheet(QStringLiteral("s"), 1700000000000000);
    awaitTask(repository.save(*sheet));
    for (int round = 0; round < 20; ++round) {
        sheet->setField(QStringLiteral("nome"), QStringLiteral("v%1").arg(round));
        sheet->setField(QStringLiteral("cognome"), QStringLiteral("v%1").arg(round));
        auto saving = repository.save(*sheet);
        auto loading = repository.findAll();
        awaitTask(std::move(saving));
        const SheetList loaded = awaitTask(std::move(loading)).sheets;
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0]->f(QStringLiteral("nome")), loaded[0]->f(QStringLiteral("cognome")));
        // The three fields are the two set in the loop plus chiaveEstranea from fullSheet.
        EXPECT_EQ(loaded[0]->fields().size(), 3u);
        EXPECT_EQ(loaded[0]->assessments().size(), 40u);
    }
}

// These rows are written without author columns, with times of other precision, with field and
// check keys outside the vocabulary and with an assessment outside the catalogue.
TEST_F(AthleteRepositoryTest, RowsOfOtherSoftwareLoadAsWritten) {
    file.exec(QStringLiteral(R"(
        INSERT INTO athlete_sheets (id, created_at, updated_at, photo) VALUES ('x', '2024-01-01T10:00:00', '2024-01-01T10:00:00.5', NULL);
        INSERT INTO athlete_fields VALUES ('x', 'zzz', 'ultimo'), ('x', 'aaa', 'primo');
        INSERT INTO athlete_checks VALUES ('x', 'nuovo', 1);
        INSERT INTO assessments VALUES ('x', 'sec9_01', 3, 'X', 'n');
    )"));
    const SheetList loaded = awaitTask(repository.findAll()).sheets;
    ASSERT_EQ(loaded.size(), 1u);
    const AthleteSheet& sheet = *loaded[0];
    EXPECT_EQ(sheet.authorName(), QString());
    EXPECT_FALSE(sheet.isImported());
    EXPECT_EQ(sheet.f(QStringLiteral("zzz")), QStringLiteral("ultimo"));
    EXPECT_EQ(sheet.fields().begin()->first, QStringLiteral("aaa")); // as SQLite returns a sheet's rows
    EXPECT_TRUE(sheet.c(QStringLiteral("nuovo")));
    // The 40 catalogue entries come back plus sec9_01, which is kept though it is unknown.
    EXPECT_EQ(sheet.assessments().size(), 41u);
    // The stored fraction .5 reads as 500 milliseconds, shown with three digits.
    EXPECT_EQ(sheet.updatedAt().toIsoText().right(4), QStringLiteral(".500"));

    // Unknown keys travel back on save.
    awaitTask(repository.save(sheet));
    // Both unknown field keys are written back, and so are the unknown assessment's score and
    // priority.
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT count(*) FROM athlete_fields WHERE athlete_id = 'x'")), QStringLiteral("2"));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT score || priority FROM assessments WHERE assessment_id = 'sec9_01'")),
              QStringLiteral("3X"));
}

// Seven sheets are saved and four of them are then spoiled in the file. The spoiled values are an
// unparsable created_at, an impossible updated_at date, a text score and a fractional score.
TEST_F(AthleteRepositoryTest, UnreadableSheetsAreLeftOutAndCounted) {
    // One stored sheet of each unreadable kind beside three good ones.
    const struct {
        const char* id;
        const char* sql;
    } cases[] = {
        {"w", "UPDATE athlete_sheets SET created_at = 'ieri' WHERE id = 'w'"},
        {"x", "UPDATE athlete_sheets SET updated_at = '2024-02-30T00:00:00.000' WHERE id = 'x'"},
        {"y", "UPDATE assessments SET score = 'tre' WHERE athlete_id = 'y' AND assessment_id = 'sec2_01'"},
        {"z", "UPDATE assessments SET score = 2.5 WHERE athlete_id = 'z' AND assessment_id = 'sec4_16'"},
    };
    qint64 micros = 1700000000000000;
    // micros++ gives each sheet its own increasing time, so c is the newest good sheet and z the
    // newest overall.
    for (const char* id : {"a", "b", "c", "w", "x", "y", "z"})
        awaitTask(repository.save(*fullSheet(QString::fromLatin1(id), micros++)));
    for (const auto& c : cases)
        file.exec(QString::fromLatin1(c.sql));

    const LoadedSheets loaded = awaitTask(repository.findAll());
    QStringList ids;
    for (const auto& sheet : loaded.sheets)
        ids << sheet->id();
    // Only the three good sheets come back, newest first, with the four spoiled ones counted.
    EXPECT_EQ(ids, (QStringList{"c", "b", "a"}));
    EXPECT_EQ(loaded.unreadable, 4);
    // The summaries leave out the unreadable times; the scores are found by a pass of their own.
    const LoadedSummaries summaries = awaitTask(repository.findSummaries());
    QStringList summarized;
    for (const auto& summary : summaries.summaries)
        summarized << summary->id();
    // Summaries read no scores, so y and z still appear in update order; only w and x count as
    // unreadable there.
    EXPECT_EQ(summarized, (QStringList{"z", "y", "c", "b", "a"}));
    EXPECT_EQ(summaries.unreadable, 2);
    // This separate pass returns exactly the ids whose scores cannot be read.
    EXPECT_EQ(awaitTask(repository.findSheetsWithUnreadableScores()), (std::unordered_set<QString>{"y", "z"}));
    // find() of a single unreadable sheet fails with a message naming the column and the stored
    // value.
    EXPECT_EQ(errorOf(repository.find(QStringLiteral("w"))), QStringLiteral("created_at \"ieri\""));
    EXPECT_EQ(errorOf(repository.find(QStringLiteral("y"))), QStringLiteral("score tre"));
    // The good newest sheet rebuilt with its own time reads back whole.
    EXPECT_EQ(loaded.sheets.front()->toJson(), fullSheet(QStringLiteral("c"), 1700000000000002)->toJson());
    // Unreadable sheets stay in the file: reading leaves them out but never deletes them.
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT count(*) FROM athlete_sheets")), QStringLiteral("7"));
}

TEST_F(AthleteRepositoryTest, ManySummariesComeNewestFirstEachWithItsOwnFieldsAndTheUnreadableCounted) {
    // More sheets than are made into summaries at once, two sharing each update time, and
    // unreadable times spread over the whole list.
    constexpr int count = 1300;
    QString sql = u"BEGIN;"_s;
    for (int i = 0; i < count; ++i) {
        // Indices where i % 97 == 5 get an unparsable time, so s5, s102 and so on. Dividing i by 2
        // gives pairs the same millisecond, so s10 and s11 both get .005.
        const QString updated = i % 97 == 5 ? u"ieri"_s : u"2025-01-01T00:00:00.%1"_s.arg(i / 2, 3, 10, QLatin1Char('0'));
        sql += u"INSERT INTO athlete_sheets (id, created_at, updated_at) VALUES ('s%1', '2024-01-01T00:00:00.000', '%2');"
               u"INSERT INTO athlete_fields VALUES ('s%1', 'cognome', 'C%1'), ('s%1', 'societa', 'Club %1');"_s.arg(i).arg(updated);
    }
    file.exec(sql + u"COMMIT;"_s);

    const LoadedSummaries loaded = awaitTask(repository.findSummaries());
    int unreadable = 0;
    QStringList expected;
    // The expected list runs from the newest pair down, lower index first within a pair; with
    // count 1300 it starts s1298, s1299. Indices with a bad time are counted instead.
    for (int i = count - 1; i >= 0; i -= 2)
        for (int j : {i - 1, i}) // a shared time keeps the order the sheets were stored in
            if (j % 97 == 5)
                ++unreadable;
            else
                expected << u"s%1"_s.arg(j);
    QStringList ids;
    for (const auto& summary : loaded.summaries) {
        ids << summary->id();
        // Each summary must carry its own cognome and societa, so no fields may cross between
        // sheets.
        EXPECT_EQ(summary->f(u"cognome"_s), u"C"_s + summary->id().mid(1));
        EXPECT_EQ(summary->f(u"societa"_s), u"Club "_s + summary->id().mid(1));
    }
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(loaded.unreadable, unreadable);
}

TEST_F(AthleteRepositoryTest, SummariesHoldTheListedFieldsAndWhetherThereIsAPhoto) {
    // full gets every key from the list, telefono included, while bare has no fields at all.
    const auto full = fullSheet(QStringLiteral("full"), 1700000000000002);
    for (const char* key : {"idAtleta", "dataScheda", "stagione", "societa", "telefono", "notePreliminari"})
        full->setField(QString::fromLatin1(key), QStringLiteral("v-") + QString::fromLatin1(key));
    const auto bare = std::make_shared<AthleteSheet>(SheetValues{.id = QStringLiteral("bare"),
                                                                 .createdAt = Timestamp::fromMicroseconds(1700000000000000),
                                                                 .updatedAt = Timestamp::fromMicroseconds(1700000000000000),
                                                                 .fields = {}});
    awaitTask(repository.save(*bare));
    awaitTask(repository.save(*full));
    // Other software may store an empty photo: a photo all the same.
    file.exec(QStringLiteral("INSERT INTO athlete_sheets (id, created_at, updated_at, photo) VALUES "
                             "('empty', '2023-01-01T10:00:00.000', '2023-01-01T10:00:00.000', X'')"));

    const SummaryList summaries = awaitTask(repository.findSummaries()).summaries;
    ASSERT_EQ(summaries.size(), 3u);
    const SheetSummary& first = *summaries[0];
    EXPECT_EQ(first.id(), QStringLiteral("full"));
    EXPECT_EQ(first.updatedAt(), full->updatedAt());
    EXPECT_EQ(first.createdAt(), full->createdAt());
    // These keys are the fields a summary holds, while telefono is set on the sheet but reads
    // empty in the summary.
    for (const QString& key : SheetSummary::fieldKeys())
        EXPECT_EQ(first.f(key), full->f(key)) << key.toStdString();
    EXPECT_EQ(first.f(QStringLiteral("telefono")), QString());
    EXPECT_EQ(first.displayName(), full->displayName());
    EXPECT_EQ(first.athleteKey(), full->athleteKey());
    EXPECT_EQ(first.sheetDate(), full->sheetDate());
    EXPECT_TRUE(first.hasPhoto());
    EXPECT_FALSE(first.authorship()); // stored behind the photo: read for a picker only
    EXPECT_EQ(summaries[1]->id(), QStringLiteral("bare"));
    EXPECT_FALSE(summaries[1]->hasPhoto());
    // A sheet with no name fields shows the default display name.
    EXPECT_EQ(summaries[1]->displayName(), QStringLiteral("Nuovo atleta"));
    EXPECT_TRUE(summaries[2]->hasPhoto());

    // findAuthorship returns entries only for ids it finds, so 'gone' is absent from the hash.
    const QHash<QString, Authorship> authors = awaitTask(repository.findAuthorship({QStringLiteral("full"), QStringLiteral("gone")}));
    ASSERT_EQ(authors.size(), 1);
    EXPECT_EQ(authors[QStringLiteral("full")].lastName, QStringLiteral("Bianchi"));
    EXPECT_TRUE(authors[QStringLiteral("full")].isImported);
}

TEST_F(AthleteRepositoryTest, ASheetIsReadAsMuchAsAsked) {
    const auto sheet = fullSheet(QStringLiteral("s"), 1700000000000000);
    awaitTask(repository.save(*sheet));
    // dataScheda is inserted in the file and set on the kept sheet as well, so both hold the same
    // four fields and a sheet date.
    file.exec(u"INSERT INTO athlete_fields VALUES ('s', 'dataScheda', '2025-03-05')"_s);
    sheet->setField(QStringLiteral("dataScheda"), QStringLiteral("2025-03-05"));
    awaitTask(repository.save(*fullSheet(QStringLiteral("t"), 1700000000000001)));

    const auto whole = awaitTask(repository.find(QStringLiteral("s")));
    EXPECT_EQ(whole->f(u"dataScheda"_s), u"2025-03-05"_s);
    EXPECT_EQ(whole->fields().begin()->first, u"chiaveEstranea"_s); // in key order
    EXPECT_EQ(whole->photoBytes(), sheet->photoBytes());
    EXPECT_EQ(whole->assessments(), sheet->assessments());
    EXPECT_EQ(whole->checks(), sheet->checks());
    EXPECT_EQ(whole->authorName(), sheet->authorName());
    EXPECT_TRUE(whole->isImported());
    // A missing id gives nullptr rather than an error.
    EXPECT_EQ(awaitTask(repository.find(QStringLiteral("gone"))), nullptr);
    EXPECT_EQ(awaitTask(repository.findPhoto(QStringLiteral("s"))), sheet->photoBytes());

    // findEach keeps the order of the ids asked for and skips missing ones. The WithoutPhoto read
    // must match the whole sheet with its photo cleared.
    const SheetList withoutPhotos =
        awaitTask(repository.findEach({QStringLiteral("t"), QStringLiteral("gone"), QStringLiteral("s")}, SheetParts::WithoutPhoto));
    ASSERT_EQ(withoutPhotos.size(), 2u);
    EXPECT_EQ(withoutPhotos[0]->id(), QStringLiteral("t"));
    AthleteSheet photoless = *whole;
    photoless.setPhotoBytes(std::nullopt);
    EXPECT_EQ(withoutPhotos[1]->toJson(), photoless.toJson());

    // DateAndScores returns three of the four fields, enough for the display name and sheet date.
    // It also returns every assessment, but no checks and no photo.
    const SheetList scores = awaitTask(repository.findEach({QStringLiteral("s")}, SheetParts::DateAndScores));
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0]->fields().size(), 3u);
    EXPECT_EQ(scores[0]->displayName(), sheet->displayName()); // the trend's title
    EXPECT_EQ(scores[0]->sheetDate(), sheet->sheetDate());
    EXPECT_EQ(scores[0]->assessments(), sheet->assessments());
    EXPECT_TRUE(scores[0]->checks().empty());
    EXPECT_FALSE(scores[0]->photoBytes());
}

// Deleting also clears the three child tables, and deleting an id never stored completes without
// error.
TEST_F(AthleteRepositoryTest, DeleteRemovesTheSheetFromAllFourTables) {
    awaitTask(repository.save(*fullSheet(QStringLiteral("a"), 1700000000000000)));
    awaitTask(repository.save(*fullSheet(QStringLiteral("b"), 1700000000000001)));
    awaitTask(repository.deleteSheet(QStringLiteral("a")));
    awaitTask(repository.deleteSheet(QStringLiteral("never-stored")));
    for (const char* table : {"athlete_fields", "athlete_checks", "assessments"})
        EXPECT_EQ(file.scalar(QStringLiteral("SELECT group_concat(DISTINCT athlete_id) FROM %1").arg(QString::fromLatin1(table))),
                  QStringLiteral("b"));
    const SheetList loaded = awaitTask(repository.findAll()).sheets;
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->id(), QStringLiteral("b"));
}

TEST_F(AthleteRepositoryTest, FailedSaveLeavesTheStoredSheetAsItWas) {
    const auto sheet = fullSheet(QStringLiteral("a"), 1700000000000000);
    awaitTask(repository.save(*sheet));
    // A trigger stands in for a failure in the middle of the transaction.
    file.exec(QStringLiteral("CREATE TRIGGER fail BEFORE UPDATE ON assessments WHEN NEW.score = 1 "
                             "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    sheet->setField(QStringLiteral("nome"), QStringLiteral("Luigi"));
    sheet->a(QStringLiteral("sec2_05")).score = 1;
    EXPECT_EQ(errorOf(repository.save(*sheet)), QStringLiteral("disco pieno"));
    // The field change made in the same save is rolled back too, and all 40 assessment rows
    // remain.
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT value FROM athlete_fields WHERE field_key = 'nome'")), QStringLiteral("Mario"));
    EXPECT_EQ(file.scalar(QStringLiteral("SELECT count(*) FROM assessments")), QStringLiteral("40"));
}

// Every stored row of one sheet, with the kind of each value.
QStringList storedRowsOf(SqliteFile& file, const QString& id) {
    QStringList rows;
    // The id is put into the SQL text between single quotes.
    const QString q = u"'"_s + id + u"'"_s;
    rows << file.rows(u"SELECT id, created_at, updated_at, typeof(photo), quote(photo), author_first_name, author_last_name, "
                      u"typeof(is_imported), is_imported FROM athlete_sheets WHERE id = "_s + q);
    rows << file.rows(u"SELECT field_key, typeof(value), value FROM athlete_fields WHERE athlete_id = "_s + q + u" ORDER BY field_key"_s);
    rows << file.rows(u"SELECT check_key, typeof(value), value FROM athlete_checks WHERE athlete_id = "_s + q + u" ORDER BY check_key"_s);
    rows << file.rows(u"SELECT assessment_id, typeof(score), score, priority, notes FROM assessments WHERE athlete_id = "_s + q +
                      u" ORDER BY assessment_id"_s);
    return rows;
}

// Each case saves an edit over a stored sheet, then clears the file and saves the same edit onto
// nothing. The rows, value types included, must match exactly, so a save that writes only changes
// still leaves what a whole save leaves.
TEST_F(AthleteRepositoryTest, StoredRowsAfterASaveEqualThoseOfAWholeSave) {
    const struct {
        const char* what;
        std::function<AthleteSheet(AthleteSheet)> edit;
        const char* storedBefore; // rows other software left, run before the save
    } cases[] = {
        {"nothing changed", [](AthleteSheet s) { return s; }, ""},
        {"a field typed", [](AthleteSheet s) { s.setField(u"nome"_s, u"Marco"_s); return s; }, ""},
        {"a field added", [](AthleteSheet s) { s.setField(u"telefono"_s, u""_s); return s; }, ""},
        {"a check cleared", [](AthleteSheet s) { s.setCheck(u"divTrad"_s, false); return s; }, ""},
        {"an entry scored", [](AthleteSheet s) { s.a(u"sec2_01"_s) = {3, u"A"_s, u"nota"_s}; return s; }, ""},
        {"an entry outside the catalogue", [](AthleteSheet s) { s.a(u"sec9_09"_s).score = 2; return s; }, ""},
        {"the photo replaced", [](AthleteSheet s) { s.setPhotoBytes(QByteArray(70000, 'x')); return s; }, ""},
        {"the photo removed", [](AthleteSheet s) { s.setPhotoBytes(std::nullopt); return s; }, ""},
        {"another author", [](AthleteSheet s) { return s.withAuthor(u"Ugo"_s, u""_s); }, ""},
        {"stray rows", [](AthleteSheet s) { return s; },
         "INSERT INTO athlete_fields VALUES ('s', 'stale', 'x'), ('s', CAST('blobkey' AS BLOB), 'y');"
         "UPDATE athlete_fields SET value = 7 WHERE field_key = 'cognome';"
         "UPDATE athlete_checks SET value = 1 WHERE check_key = 'livClub';"
         "UPDATE assessments SET priority = 3 WHERE assessment_id = 'sec2_02'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Deleting the sheets cascades to their child rows, so each case starts from an empty
        // file.
        file.exec(u"DELETE FROM athlete_sheets"_s);
        const auto stored = fullSheet(u"s"_s, 1700000000000000);
        awaitTask(repository.save(*stored));
        file.exec(QString::fromLatin1(c.storedBefore));
        const AthleteSheet edited = c.edit(*stored);
        awaitTask(repository.save(edited));
        const QStringList written = storedRowsOf(file, u"s"_s);

        // A whole save leaves the same rows whatever was stored before: as onto nothing.
        file.exec(u"DELETE FROM athlete_sheets"_s);
        awaitTask(repository.save(edited));
        EXPECT_EQ(written, storedRowsOf(file, u"s"_s));
    }
}

// A 4 MiB photo is saved once. Afterwards bytesWritten() measures how much the process writes
// during each further save.
TEST_F(AthleteRepositoryTest, AnUnchangedPhotoIsNotWrittenAgain) {
    // SQLite writes a row anew when its size changes: an update time with microseconds keeps
    // its length, as nearly every time does.
    const Timestamp::ClockReplacement clock([] { return Timestamp::fromMicroseconds(1700000000123456); });
    constexpr qsizetype photoSize = 4 * 1024 * 1024;
    const auto sheet = fullSheet(u"s"_s, 1700000000000001);
    QByteArray photo(photoSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<char>(i * 7919 % 251);
    sheet->setPhotoBytes(photo);
    awaitTask(repository.save(*sheet));

    auto writtenBySave = [&] {
        const qint64 before = bytesWritten();
        awaitTask(repository.save(*sheet));
        return bytesWritten() - before;
    };
    sheet->setField(u"nome"_s, u"Marco"_s);
    // Changing only a field must write far less than the photo.
    EXPECT_LT(writtenBySave(), photoSize / 4);
    QByteArray other = photo;
    other[photoSize / 2] = 'x';
    sheet->setPhotoBytes(other);
    EXPECT_LT(writtenBySave(), photoSize / 4); // only the page that differs
    sheet->setPhotoBytes(QByteArray(photoSize + 1, 'y'));
    // A photo of a new size must be written whole, so more than its old size.
    EXPECT_GT(writtenBySave(), photoSize);
    EXPECT_EQ(awaitTask(repository.findPhoto(u"s"_s)), sheet->photoBytes());
}

// The photo is changed directly in the file. A save that has not touched the photo must leave the
// file's bytes, so they show whether the photo was bound.
TEST_F(AthleteRepositoryTest, APhotoTheFileHoldsIsLeftOutOfTheSave) {
    const auto sheet = fullSheet(u"s"_s, 1700000000000001);
    awaitTask(repository.save(*sheet));
    const QString storedPhoto = u"SELECT hex(photo) FROM athlete_sheets"_s;
    const QString savedPhoto = file.scalar(storedPhoto);
    // Changed behind the program's back, so that the file shows whether a save bound the photo.
    file.exec(u"UPDATE athlete_sheets SET photo = x'00'"_s);
    sheet->setField(u"nome"_s, u"Marco"_s);
    awaitTask(repository.save(*sheet));
    EXPECT_EQ(file.scalar(storedPhoto), u"00"_s);
    EXPECT_EQ(file.scalar(u"SELECT value FROM athlete_fields WHERE field_key = 'nome'"_s), u"Marco"_s);

    // A sheet read by find() holds the file's photo as it was read, so its save also leaves the
    // newer x'01' alone.
    const auto read = awaitTask(repository.find(u"s"_s));
    file.exec(u"UPDATE athlete_sheets SET photo = x'01'"_s);
    awaitTask(repository.save(*read));
    EXPECT_EQ(file.scalar(storedPhoto), u"01"_s);

    // The same bytes set again are a photo chosen anew.
    sheet->setPhotoBytes(sheet->photoBytes());
    awaitTask(repository.save(*sheet));
    // Setting the same bytes again makes the save write them, putting back the photo of the first
    // save.
    EXPECT_EQ(file.scalar(storedPhoto), savedPhoto);
}

// Inserts a fresh row under the id with photo x'99' directly in the file, as an import would.
void AthleteRepositoryTest::storeAnotherPhotoUnder(const QString& id) {
    file.exec(u"INSERT INTO athlete_sheets (id, created_at, updated_at, photo) "
              u"VALUES ('%1', '2024-01-01T10:00:00', '2024-01-01T10:00:00', x'99')"_s.arg(id));
}

// Each case leaves another photo in the file than the repository last wrote for the sheet. The
// next save must write the sheet's photo again, so that findPhoto returns it.
TEST_F(AthleteRepositoryTest, AfterAFailedSaveOrADeletionThePhotoIsStoredAgain) {
    const struct {
        const char* what;
        std::function<void(AthleteSheet&)> between; // leaves the file holding another photo than noted
    } cases[] = {
        {"a save rolled back",
         [this](AthleteSheet& sheet) {
             file.exec(u"CREATE TRIGGER fail BEFORE UPDATE ON assessments WHEN NEW.score = 1 "
                       u"BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"_s);
             // The new photo and the failing score go into one save, so the rollback also undoes
             // the photo write.
             sheet.setPhotoBytes(QByteArray("nuova", 5));
             sheet.a(u"sec2_05"_s).score = 1;
             EXPECT_EQ(errorOf(repository.save(sheet)), u"disco pieno"_s);
             file.exec(u"DROP TRIGGER fail"_s);
             // Dropping the trigger and setting the score back lets the next save through.
             sheet.a(u"sec2_05"_s).score = 0;
         }},
        {"the sheet deleted, then stored again by an import",
         [this](AthleteSheet& sheet) {
             awaitTask(repository.deleteSheet(sheet.id()));
             storeAnotherPhotoUnder(sheet.id());
         }},
        {"the sheet deleted with an undo offered, then stored again by an import",
         [this](AthleteSheet& sheet) {
             awaitTask(repository.deleteSheets({sheet.id()}));
             storeAnotherPhotoUnder(sheet.id());
         }},
        {"the sheet removed with the import that added it, then stored again by another",
         [this](AthleteSheet& sheet) {
             // findUpdateStamps yields the sheet's stamp, and since the sheet is unchanged,
             // removing by that stamp removes it.
             awaitTask(repository.removeSheetsUnchanged(awaitTask(repository.findUpdateStamps({sheet.id()}))));
             storeAnotherPhotoUnder(sheet.id());
         }},
        {"the connection closed, and the photo changed before the next one opened",
         [this](AthleteSheet& sheet) {
             // The file is changed while no connection is open, before the next save opens a new
             // one.
             awaitTask(AppDatabase::instance().close());
             file.exec(u"UPDATE athlete_sheets SET photo = x'99' WHERE id = '%1'"_s.arg(sheet.id()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        file.exec(u"DELETE FROM athlete_sheets"_s);
        const auto sheet = fullSheet(u"s"_s, 1700000000000001);
        awaitTask(repository.save(*sheet));
        c.between(*sheet);
        awaitTask(repository.save(*sheet));
        EXPECT_EQ(awaitTask(repository.findPhoto(u"s"_s)), sheet->photoBytes());
    }
}

} // namespace
