/*
 * Wraps each storage operation as a coroutine that first awaits the shared connection from
 * AppDatabase::instance() and then hands one job to it. Plain reads and single deletes go through
 * run, while saving, multi-sheet deletion, restoring and the stamp-checked removal go through
 * transaction. Arguments are moved into the job's lambda so the job owns them when the database
 * runs it. The reading and writing itself lives in loadSummaries, loadSheet, writeSheet,
 * deleteKeepingRows and their companions; this file only adds the id-by-id deletes.
 */
#include "core/storage/athlete_repository.h"

#include "core/storage/app_database.h"
#include "core/storage/deleted_sheets.h"
#include "core/storage/sheet_writer.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {
// Deletes the row and then drops the id's photo version for this session, both whether or not a
// row existed.
void removeStoredSheet(SqlSession& session, const QString& id) {
    session.execute(u"DELETE FROM athlete_sheets WHERE id = ?"_s, {id});
    PhotoVersions::of(session).forget(id);
}
} // namespace

QCoro::Task<LoadedSummaries> AthleteRepository::findSummaries() {
    const auto database = co_await AppDatabase::instance().connection();
    co_return co_await database->run(loadSummaries);
}

QCoro::Task<std::unordered_set<QString>> AthleteRepository::findSheetsWithUnreadableScores() {
    const auto database = co_await AppDatabase::instance().connection();
    co_return co_await database->run(sheetsWithUnreadableScores);
}

QCoro::Task<LoadedSheets> AthleteRepository::findAll() {
    const auto database = co_await AppDatabase::instance().connection();
    co_return co_await database->run(loadAllSheets);
}

// The jobs are named before they are awaited: g++ 12 destroys a lambda made inside a co_await
// expression twice.
QCoro::Task<std::shared_ptr<AthleteSheet>> AthleteRepository::find(QString id) {
    const auto database = co_await AppDatabase::instance().connection();
    // The id is moved into the job so it stays alive after this frame suspends.
    auto read = [id = std::move(id)](SqlSession& session) {
        return loadSheet(session, id, SheetParts::Whole);
    };
    co_return co_await database->run(std::move(read));
}

QCoro::Task<SheetList> AthleteRepository::findEach(QStringList ids, SheetParts parts) {
    const auto database = co_await AppDatabase::instance().connection();
    // An id with no stored sheet is skipped, so the result follows the order of ids, may be
    // shorter, and holds no null pointers.
    auto read = [ids = std::move(ids), parts](SqlSession& session) {
        SheetList sheets;
        for (const QString& id : ids)
            if (auto sheet = loadSheet(session, id, parts))
                sheets.push_back(std::move(sheet));
        return sheets;
    };
    co_return co_await database->run(std::move(read));
}

QCoro::Task<QHash<QString, Authorship>> AthleteRepository::findAuthorship(QStringList ids) {
    const auto database = co_await AppDatabase::instance().connection();
    auto read = [ids = std::move(ids)](SqlSession& session) { return loadAuthorship(session, ids); };
    co_return co_await database->run(std::move(read));
}

QCoro::Task<std::optional<QByteArray>> AthleteRepository::findPhoto(QString id) {
    const auto database = co_await AppDatabase::instance().connection();
    auto read = [id = std::move(id)](SqlSession& session) { return loadPhoto(session, id); };
    co_return co_await database->run(std::move(read));
}

QCoro::Task<void> AthleteRepository::save(const AthleteSheet& sheet) {
    // Copied before the first wait: edits made while this save runs belong to the next one.
    AthleteSheet snapshot = sheet;
    const auto database = co_await AppDatabase::instance().connection();
    auto write = [snapshot = std::move(snapshot)](SqlSession& session) { writeSheet(session, snapshot); };
    // The snapshot, not the caller's sheet, is what the job writes.
    co_await database->transaction(std::move(write));
}

QCoro::Task<void> AthleteRepository::deleteSheet(QString id) {
    const auto database = co_await AppDatabase::instance().connection();
    auto remove = [id = std::move(id)](SqlSession& session) { removeStoredSheet(session, id); };
    co_await database->run(std::move(remove));
}

QCoro::Task<void> AthleteRepository::deleteSheets(QStringList ids) {
    const auto database = co_await AppDatabase::instance().connection();
    auto remove = [ids = std::move(ids)](SqlSession& session) { deleteKeepingRows(session, ids); };
    co_await database->transaction(std::move(remove));
}

QCoro::Task<void> AthleteRepository::restoreDeleted() {
    const auto database = co_await AppDatabase::instance().connection();
    co_await database->transaction(restoreKeptRows);
}

QCoro::Task<void> AthleteRepository::forgetDeleted() {
    const auto database = co_await AppDatabase::instance().connection();
    co_await database->run(forgetKeptRows);
}

QCoro::Task<QHash<QString, QVariant>> AthleteRepository::findUpdateStamps(QStringList ids) {
    const auto database = co_await AppDatabase::instance().connection();
    auto read = [ids = std::move(ids)](SqlSession& session) {
        // An id with no row gets no entry; updated_at stays a QVariant so removeSheetsUnchanged
        // can compare it in its stored form.
        QHash<QString, QVariant> stamps;
        for (const QString& id : ids)
            session.forEachRow(u"SELECT updated_at FROM athlete_sheets WHERE id = ?"_s, {id},
                               [&](const SqlCursor& row) { stamps.insert(id, row.value(0)); });
        return stamps;
    };
    co_return co_await database->run(std::move(read));
}

QCoro::Task<QStringList> AthleteRepository::removeSheetsUnchanged(QHash<QString, QVariant> stamps) {
    const auto database = co_await AppDatabase::instance().connection();
    auto remove = [stamps = std::move(stamps)](SqlSession& session) {
        QStringList removed;
        for (auto stamp = stamps.cbegin(); stamp != stamps.cend(); ++stamp) {
            // IS instead of = also matches when both stamps are NULL. A sheet saved again since
            // its stamp was read no longer matches and is kept: with stamps {a: 5, b: 7} and b
            // since updated to 9, only a is deleted.
            session.execute(u"DELETE FROM athlete_sheets WHERE id = ? AND updated_at IS ?"_s,
                            {stamp.key(), stamp.value()});
            // sqlite3_changes counts the rows of the latest statement on this connection, so 0
            // means the sheet changed or is already gone, and its photo version and id are left
            // alone.
            if (sqlite3_changes(session.handle()) == 0)
                continue;
            PhotoVersions::of(session).forget(stamp.key());
            removed << stamp.key();
        }
        // Ordered as the QHash iterates, not as the ids were given.
        return removed;
    };
    co_return co_await database->transaction(std::move(remove));
}

} // namespace deduvere
