/*
 * Reads athlete sheets out of SQLite: summaries of every sheet in one joined query, a single sheet
 * in part or whole, authorship, photos, and the checks that find sheets whose times or scores
 * cannot be read. loadSummaries streams rows into SummaryAssembly, which parses times on pool
 * threads in batches of 512 and joins the results in the order they were handed over. When
 * loadSheet reads a photo as a save would store it, it records that photo's version in the
 * session's PhotoVersions, which lets writeSheet leave the photo out of its update. loadAllSheets
 * combines the summary pass with the score check to load every readable sheet whole.
 */
#include "core/storage/sheet_loader.h"

#include "core/errors.h"
#include "core/platform/async/off_thread.h"
#include "core/storage/sheet_writer.h"

#include <array>
#include <future>
#include <iterator>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// loadSheet uses this: an unparsable time throws StorageError naming the column and its text, in
// the same form unreadableValue reports.
Timestamp readableTime(const SqlCursor& row, int column) {
    const std::optional<Timestamp> time = Timestamp::parseIso(row.text(column));
    if (!time)
        throw StorageError(u"%1 \"%2\""_s.arg(row.columnName(column), row.text(column)));
    return *time;
}

// Builds the IN list of the summary query; keys a and b give "'a', 'b'". The keys go into the SQL
// as they are, so none may contain a quote.
QString summaryKeyList() {
    QStringList quoted;
    for (const QString& key : SheetSummary::fieldKeys())
        quoted << u"'"_s + key + u"'"_s;
    return quoted.join(u", "_s);
}

// A sheet's summary columns as the query hands them over, its times still text.
struct SheetRows {
    // The id as text; loadSummaries groups rows by the id's raw bytes instead.
    QString id;
    QString createdAt;
    QString updatedAt;
    SheetSummary::Fields fields;
    bool hasPhoto = false;
};

// The summaries of the sheets handed over, in order, made on pool threads a batch at a time while
// the query goes on: reading a sheet's two times and making its summary cost about what the
// query does, and the other core is free during a start.
class SummaryAssembly {
public:
    // Every batch that reaches 512 sheets goes to the pool at once, so parsing overlaps the rest
    // of the query.
    void add(SheetRows sheet) {
        batch_.push_back(std::move(sheet));
        if (batch_.size() == batchSize)
            handOver();
    }

    // Hands over the last partial batch, then waits on each future in the order the batches were
    // made, so the summaries keep the query's order. An exception thrown while making a batch is
    // rethrown by get().
    LoadedSummaries finish() {
        handOver();
        LoadedSummaries loaded;
        for (std::future<LoadedSummaries>& made : made_) {
            LoadedSummaries part = made.get();
            loaded.summaries.insert(loaded.summaries.end(), std::make_move_iterator(part.summaries.begin()),
                                    std::make_move_iterator(part.summaries.end()));
            loaded.unreadable += part.unreadable;
        }
        return loaded;
    }

private:
    // Takes the batch by reference so it can move each id and field set into its summary. A sheet
    // with either time unparsable is counted and dropped, not thrown.
    static LoadedSummaries summariesOf(std::vector<SheetRows>& batch) {
        LoadedSummaries made;
        made.summaries.reserve(batch.size());
        for (SheetRows& sheet : batch) {
            const std::optional<Timestamp> created = Timestamp::parseIso(sheet.createdAt);
            const std::optional<Timestamp> updated = Timestamp::parseIso(sheet.updatedAt);
            if (!created || !updated) {
                ++made.unreadable; // left in the file as it is
                continue;
            }
            made.summaries.push_back(std::make_shared<SheetSummary>(std::move(sheet.id), *created, *updated,
                                                                    std::move(sheet.fields), sheet.hasPhoto));
        }
        return made;
    }

    void handOver() {
        if (batch_.empty())
            return;
        // The shared_ptr lets the pool's lambda and this object's future refer to one task. The
        // batch is moved into the task.
        auto making = std::make_shared<std::packaged_task<LoadedSummaries()>>(
            [batch = std::move(batch_)]() mutable { return summariesOf(batch); });
        made_.push_back(making->get_future());
        offThreadPool().start([making] { (*making)(); });
        // A moved-from vector is left in an unspecified state, so it is reset before room is
        // reserved for the next batch.
        batch_ = {};
        batch_.reserve(batchSize);
    }

    static constexpr size_t batchSize = 512;
    std::vector<SheetRows> batch_;
    std::vector<std::future<LoadedSummaries>> made_;
};

} // namespace

// The query gives one row per matched field of a sheet, or one row with NULL field columns for a
// sheet with none of the summary keys. Consecutive rows with the same id build one SheetRows.
LoadedSummaries loadSummaries(SqlSession& session) {
    // typeof() reads the photo's type from the record header, never its bytes. The plan walks the
    // sheets and looks up each one's fields; the row id after the time keeps a sheet's rows
    // together in any plan, as no other sheet shares its order.
    const QString sql = u"SELECT s.id, s.created_at, s.updated_at, typeof(s.photo) <> 'null', f.field_key, f.value "
                        u"FROM athlete_sheets AS s LEFT JOIN athlete_fields AS f "
                        u"ON f.athlete_id = s.id AND f.field_key IN (%1) ORDER BY s.updated_at DESC, s.rowid"_s.arg(
                            summaryKeyList());
    // Keys compared as the bytes SQLite hands over, so that no row makes a string of its key.
    std::array<QByteArray, std::tuple_size_v<SheetSummary::Fields>> keys;
    // Place i of keys matches place i of SheetSummary::Fields, so a matched key's value lands in
    // the same place of the sheet's fields.
    for (size_t place = 0; place < keys.size(); ++place)
        keys[place] = SheetSummary::fieldKeys().at(static_cast<qsizetype>(place)).toUtf8();
    SummaryAssembly assembly;
    std::optional<SheetRows> sheet;
    QByteArray sheetId;
    session.forEachRow(sql, {}, [&](const SqlCursor& row) {
        // This relies on the ORDER BY keeping a sheet's rows together; a sheet seen again later
        // would start a second SheetRows. A change of id hands the finished sheet to the assembly.
        if (!sheet || row.utf8(0) != sheetId) {
            if (sheet)
                assembly.add(std::move(*sheet));
            sheetId = row.utf8(0).toByteArray();
            // Column 3 is the typeof comparison, 1 when the photo column is not NULL.
            sheet = SheetRows{row.text(0), row.text(1), row.text(2), {}, row.integer(3) == 1};
        }
        // The LEFT JOIN's NULL row still makes a summary, with empty fields.
        if (row.isNull(4))
            return;
        const QByteArrayView key = row.utf8(4);
        // A key matching none of the list is ignored; a second row for the same place overwrites
        // the first.
        for (size_t place = 0; place < keys.size(); ++place)
            if (key == keys[place])
                sheet->fields[place] = row.text(5);
    });
    // The last sheet is never followed by a new id, so it is added here. With no sheets stored,
    // nothing is added and finish returns no summaries.
    if (sheet)
        assembly.add(std::move(*sheet));
    return assembly.finish();
}

// Reads the sheet's own row, then its fields (only the three name and date keys for DateAndScores,
// otherwise all of them plus the checks), then its entries.
std::shared_ptr<AthleteSheet> loadSheet(SqlSession& session, const QString& id, SheetParts parts) {
    const bool withPhoto = parts == SheetParts::Whole;
    const bool withAuthorship = parts != SheetParts::DateAndScores;
    const QString sql = u"SELECT created_at, updated_at, %1, %2 FROM athlete_sheets WHERE id = ?"_s.arg(
        withPhoto ? u"photo"_s : u"NULL"_s,
        withAuthorship ? u"author_first_name, author_last_name, is_imported"_s : u"'', '', 0"_s);
    // Stays empty when no row matches, which returns nullptr below.
    std::optional<SheetValues> values;
    bool photoAsSaved = false;
    session.forEachRow(sql, {id}, [&](const SqlCursor& row) {
        // readableTime throws on a bad time, so the load fails rather than giving back a partial
        // sheet.
        values = SheetValues{.id = id, .createdAt = readableTime(row, 0), .updatedAt = readableTime(row, 1), .fields = {}};
        if (!row.isNull(2))
            values->photoBytes = row.bytes(2);
        // A photo stored as text would be stored again as a blob by a save.
        photoAsSaved = withPhoto && (row.isNull(2) || row.isBlob(2));
        values->authorFirstName = row.text(3); // NULL reads as ""
        values->authorLastName = row.text(4);
        // Only an integer 1 counts as imported; a text "1" or any other value reads as not
        // imported.
        values->isImported = row.isInteger(5) && row.integer(5) == 1;
    });
    if (!values)
        return nullptr;
    const QVariantList args{id};
    // DateAndScores reads no checks, so that sheet's checks stay empty.
    if (parts == SheetParts::DateAndScores) {
        session.forEachRow(u"SELECT field_key, value FROM athlete_fields WHERE athlete_id = ? "
                           u"AND field_key IN ('cognome', 'dataScheda', 'nome') ORDER BY field_key"_s,
                           args, [&](const SqlCursor& row) { values->fields.insertOrAssign(row.text(0), row.text(1)); });
    } else {
        session.forEachRow(u"SELECT field_key, value FROM athlete_fields WHERE athlete_id = ? ORDER BY field_key"_s,
                           args, [&](const SqlCursor& row) { values->fields.insertOrAssign(row.text(0), row.text(1)); });
        session.forEachRow(u"SELECT check_key, value FROM athlete_checks WHERE athlete_id = ? ORDER BY check_key"_s,
                           args, [&](const SqlCursor& row) {
                               values->checks.insertOrAssign(row.text(0), row.isInteger(1) && row.integer(1) == 1);
                           });
    }
    session.forEachRow(u"SELECT assessment_id, score, priority, notes FROM assessments WHERE athlete_id = ? "
                       u"ORDER BY assessment_id"_s,
                       args, [&](const SqlCursor& row) {
                           // A score that is not an integer throws, so the sheet is not loaded;
                           // sheetsWithUnreadableScores finds such sheets beforehand.
                           if (!row.isInteger(1))
                               throw StorageError(u"score %1"_s.arg(row.text(1)));
                           values->assessments.insertOrAssign(
                               row.text(0), {static_cast<int>(row.integer(1)), row.text(2), row.text(3)});
                       });
    auto sheet = std::make_shared<AthleteSheet>(std::move(*values));
    // Recording the version lets writeSheet leave the photo out of its update when this sheet is
    // saved with the same photo.
    if (photoAsSaved)
        PhotoVersions::of(session).note(id, sheet->photoVersion());
    return sheet;
}

LoadedSheets loadAllSheets(SqlSession& session) {
    const LoadedSummaries summaries = loadSummaries(session);
    // Sheets with a bad score are counted with those whose times failed, not loaded, since
    // loadSheet would throw on them.
    const std::unordered_set<QString> badScores = sheetsWithUnreadableScores(session);
    LoadedSheets loaded{.unreadable = summaries.unreadable};
    for (const auto& summary : summaries.summaries) {
        if (badScores.contains(summary->id()))
            ++loaded.unreadable;
        else
            loaded.sheets.push_back(loadSheet(session, summary->id(), SheetParts::Whole));
    }
    return loaded;
}

// One query per id; an id with no stored sheet gets no entry.
QHash<QString, Authorship> loadAuthorship(SqlSession& session, const QStringList& ids) {
    QHash<QString, Authorship> found;
    for (const QString& id : ids)
        session.forEachRow(u"SELECT author_first_name, author_last_name, is_imported FROM athlete_sheets WHERE id = ?"_s,
                           {id}, [&](const SqlCursor& row) {
                               found.insert(id, {row.text(0), row.text(1), row.isInteger(2) && row.integer(2) == 1});
                           });
    return found;
}

std::optional<QByteArray> loadPhoto(SqlSession& session, const QString& id) {
    std::optional<QByteArray> photo;
    // The NULL filter makes a sheet without a photo and a missing sheet both return none.
    session.forEachRow(u"SELECT photo FROM athlete_sheets WHERE id = ? AND photo IS NOT NULL"_s, {id},
                       [&](const SqlCursor& row) { photo = row.bytes(0); });
    return photo;
}

std::unordered_set<QString> unreadableSheetIds(SqlSession& session) {
    std::unordered_set<QString> ids;
    // Checks the times of every sheet, then merge adds the ids with bad scores; a sheet with both
    // problems appears once.
    session.forEachRow(u"SELECT id, created_at, updated_at FROM athlete_sheets"_s, {}, [&](const SqlCursor& row) {
        if (!Timestamp::parseIso(row.text(1)) || !Timestamp::parseIso(row.text(2)))
            ids.insert(row.text(0));
    });
    ids.merge(sheetsWithUnreadableScores(session));
    return ids;
}

std::unordered_set<QString> sheetsWithUnreadableScores(SqlSession& session) {
    std::unordered_set<QString> ids;
    // DISTINCT gives each sheet once however many scores it has that are not integers. The typeof
    // test catches real, text, blob and NULL scores alike.
    session.forEachRow(u"SELECT DISTINCT athlete_id FROM assessments WHERE typeof(score) <> 'integer'"_s, {},
                       [&](const SqlCursor& row) { ids.insert(row.text(0)); });
    return ids;
}

// Checks created_at before updated_at and reports only the first value that fails. Scores are
// looked at only when both times parse. A sheet that is not stored gives none.
std::optional<QString> unreadableValue(SqlSession& session, const QString& sheetId) {
    std::optional<QString> problem;
    session.forEachRow(u"SELECT created_at, updated_at FROM athlete_sheets WHERE id = ?"_s, {sheetId},
                       [&](const SqlCursor& row) {
                           for (int column : {0, 1})
                               if (!problem && !Timestamp::parseIso(row.text(column)))
                                   problem = u"%1 \"%2\""_s.arg(row.columnName(column), row.text(column));
                       });
    if (problem)
        return problem;
    // LIMIT 1 reports a single bad score even when the sheet holds several.
    session.forEachRow(u"SELECT score FROM assessments WHERE athlete_id = ? AND typeof(score) <> 'integer' LIMIT 1"_s,
                       {sheetId}, [&](const SqlCursor& row) { problem = u"score %1"_s.arg(row.text(0)); });
    return problem;
}

} // namespace deduvere
