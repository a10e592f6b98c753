/*
 * Reads, saves and deletes athlete sheets. Each public method first awaits the shared connection
 * and then hands its work to it. A sheet is stored as one athlete_sheets row plus child rows in
 * athlete_fields, athlete_checks and assessments, all keyed by athlete_id. A save rewrites the
 * sheet row and replaces every child row inside one transaction call.
 */
#include "repositories/athlete_repository.h"

#include "database/app_database.h"
#include "models/errors.h"

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Any stored time that does not parse makes the whole read fail with the offending text.
Timestamp parseTime(const QString& text) {
    const auto time = Timestamp::parseIso(text);
    if (!time)
        throw FormatError(u"Data e ora non valide: %1"_s.arg(text));
    return *time;
}

FieldMap readValues(SqlSession& session, const QString& id) {
    FieldMap values;
    // Should a key appear twice, insertOrAssign keeps the last row read.
    session.forEachRow(u"SELECT field_key, value FROM athlete_fields WHERE athlete_id = ?"_s, {id},
                       [&](const SqlCursor& row) { values.insertOrAssign(row.text(0), row.text(1)); });
    return values;
}

CheckMap readChecks(SqlSession& session, const QString& id) {
    CheckMap checks;
    session.forEachRow(u"SELECT check_key, value FROM athlete_checks WHERE athlete_id = ?"_s, {id},
                       [&](const SqlCursor& row) {
                           // Only an integer 1 reads as checked. 0, NULL, the text "1" and 2 all
                           // read as unchecked.
                           checks.insertOrAssign(row.text(0), row.isInteger(1) && row.integer(1) == 1);
                       });
    return checks;
}

AssessmentMap readAssessments(SqlSession& session, const QString& id) {
    AssessmentMap entries;
    session.forEachRow(
        u"SELECT assessment_id, score, priority, notes FROM assessments WHERE athlete_id = ?"_s, {id},
        [&](const SqlCursor& row) {
            // A score that is not an integer aborts the whole read, not just this sheet.
            if (!row.isInteger(1))
                throw FormatError(u"Punteggio non valido nella scheda %1"_s.arg(id));
            entries.insertOrAssign(row.text(0), AssessmentEntry{.score = static_cast<int>(row.integer(1)),
                                                                .priority = row.text(2),
                                                                .notes = row.text(3)});
        });
    return entries;
}

// Newest update first, by comparing the stored text. The child queries run only after the
// athlete_sheets cursor has finished. Each sheet costs three more queries, so 10 sheets take 31
// statements.
SheetList readAllSheets(SqlSession& session) {
    struct SheetRow {
        QString id;
        QString createdAt;
        QString updatedAt;
        std::optional<QByteArray> photo;
        QString authorFirstName;
        QString authorLastName;
        bool isImported;
    };
    std::vector<SheetRow> rows;
    session.forEachRow(u"SELECT id, created_at, updated_at, photo, author_first_name, "
                       u"author_last_name, is_imported FROM athlete_sheets ORDER BY updated_at DESC"_s,
                       {}, [&](const SqlCursor& row) {
                           rows.push_back({
                               .id = row.text(0),
                               .createdAt = row.text(1),
                               .updatedAt = row.text(2),
                               .photo = row.isNull(3) ? std::nullopt : std::optional(row.bytes(3)),
                               .authorFirstName = row.text(4), // NULL reads as ""
                               .authorLastName = row.text(5),
                               .isImported = row.isInteger(6) && row.integer(6) == 1,
                           });
                       });
    SheetList sheets;
    sheets.reserve(rows.size());
    for (SheetRow& row : rows) {
        sheets.push_back(std::make_shared<AthleteSheet>(SheetValues{
            .id = row.id,
            .createdAt = parseTime(row.createdAt),
            .updatedAt = parseTime(row.updatedAt),
            .fields = readValues(session, row.id),
            .checks = readChecks(session, row.id),
            .assessments = readAssessments(session, row.id),
            .photoBytes = std::move(row.photo),
            .authorFirstName = std::move(row.authorFirstName),
            .authorLastName = std::move(row.authorLastName),
            .isImported = row.isImported,
        }));
    }
    return sheets;
}

// Deleting before inserting drops any key the sheet no longer holds. Each table's rows are
// inserted one after another with the same columns, so the cached insert text is reused within
// each table.
void replaceChildren(SqlSession& session, const AthleteSheet& sheet) {
    const QString& id = sheet.id();
    for (const QString& table :
         {u"athlete_fields"_s, u"athlete_checks"_s, u"assessments"_s})
        session.deleteRows(table, u"athlete_id = ?"_s, {id});
    for (const auto& [key, value] : sheet.fields())
        session.insert(u"athlete_fields"_s,
                       {{u"athlete_id"_s, id}, {u"field_key"_s, key}, {u"value"_s, value}});
    for (const auto& [key, value] : sheet.checks())
        session.insert(u"athlete_checks"_s, {{u"athlete_id"_s, id},
                                                          {u"check_key"_s, key},
                                                          {u"value"_s, value ? 1 : 0}});
    for (const auto& [key, entry] : sheet.assessments())
        session.insert(u"assessments"_s, {{u"athlete_id"_s, id},
                                                       {u"assessment_id"_s, key},
                                                       {u"score"_s, entry.score},
                                                       {u"priority"_s, entry.priority},
                                                       {u"notes"_s, entry.notes}});
}

void writeSheet(SqlSession& session, const AthleteSheet& sheet) {
    // With no photo, a null QVariant binds NULL.
    const QVariant photo = sheet.photoBytes() ? QVariant(*sheet.photoBytes()) : QVariant();
    // Replace lets a save of an existing id overwrite its row. The child rows are written only
    // after the sheet row.
    session.insert(u"athlete_sheets"_s,
                   {{u"id"_s, sheet.id()},
                    {u"created_at"_s, sheet.createdAt().toIsoText()},
                    {u"updated_at"_s, sheet.updatedAt().toIsoText()},
                    {u"photo"_s, photo},
                    {u"author_first_name"_s, sheet.authorFirstName()},
                    {u"author_last_name"_s, sheet.authorLastName()},
                    {u"is_imported"_s, sheet.isImported() ? 1 : 0}},
                   ConflictAlgorithm::Replace);
    replaceChildren(session, sheet);
}

} // namespace

QCoro::Task<SheetList> AthleteRepository::findAll() {
    const auto database = co_await AppDatabase::instance().connection();
    // readAllSheets runs on the connection with its session. Any FormatError it throws ends this
    // task.
    co_return co_await database->run(readAllSheets);
}

QCoro::Task<void> AthleteRepository::save(const AthleteSheet& sheet) {
    // Copied before the first wait: edits made while this save runs belong to the next one.
    AthleteSheet snapshot = sheet;
    const auto database = co_await AppDatabase::instance().connection();
    // The lambda owns the snapshot, so the caller's sheet may change or go away while the write
    // waits its turn.
    auto write = [snapshot = std::move(snapshot)](SqlSession& session) { writeSheet(session, snapshot); };
    co_await database->transaction(std::move(write));
}

QCoro::Task<void> AthleteRepository::deleteSheet(QString id) {
    const auto database = co_await AppDatabase::instance().connection();
    QVariantList arguments;
    arguments << id; // no braced list: g++ 12 mishandles them inside a coroutine body
    // Only rows of athlete_sheets whose id matches are named here.
    co_await database->deleteRows(u"athlete_sheets"_s, u"id = ?"_s, std::move(arguments));
}

} // namespace deduvere
