#include "core/storage/schema.h"

#include "core/errors.h"

using namespace Qt::StringLiterals;

namespace deduvere {

void configureConnection(SqlSession& session) {
    session.execute(u"PRAGMA foreign_keys = ON"_s);
    // Photos fill pages by the hundred: larger pages make the big writes of a backup import and
    // the reads of an export far fewer calls. SQLite applies this only to a file still empty, so
    // an existing file keeps the page size it was made with.
    session.execute(u"PRAGMA page_size = %1"_s.arg(newFilePageSize));
}

void createSchema(SqlSession& session, int /*version*/) {
    // A file at version 0 holding our tables was left so by other software: it is not ours to
    // build over, and the opening's transaction leaves it as it was.
    bool tablesExist = false;
    session.forEachRow(u"SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'athlete_sheets'"_s, {},
                       [&](const SqlCursor&) { tablesExist = true; });
    if (tablesExist)
        throw FormatError(u"il file dei dati contiene già le tabelle delle schede ma il suo numero di "
                          u"versione è 0: non è stato modificato"_s);
    session.execute(uR"(CREATE TABLE athlete_sheets (
    id TEXT PRIMARY KEY,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    photo BLOB,
    author_first_name TEXT NOT NULL DEFAULT '',
    author_last_name TEXT NOT NULL DEFAULT '',
    is_imported INTEGER NOT NULL DEFAULT 0
))"_s);
    session.execute(uR"(CREATE TABLE athlete_fields (
    athlete_id TEXT NOT NULL REFERENCES athlete_sheets(id) ON DELETE CASCADE,
    field_key TEXT NOT NULL,
    value TEXT NOT NULL,
    PRIMARY KEY (athlete_id, field_key)
))"_s);
    session.execute(uR"(CREATE TABLE athlete_checks (
    athlete_id TEXT NOT NULL REFERENCES athlete_sheets(id) ON DELETE CASCADE,
    check_key TEXT NOT NULL,
    value INTEGER NOT NULL CHECK (value IN (0, 1)),
    PRIMARY KEY (athlete_id, check_key)
))"_s);
    session.execute(uR"(CREATE TABLE assessments (
    athlete_id TEXT NOT NULL REFERENCES athlete_sheets(id) ON DELETE CASCADE,
    assessment_id TEXT NOT NULL,
    score INTEGER NOT NULL,
    priority TEXT NOT NULL,
    notes TEXT NOT NULL,
    PRIMARY KEY (athlete_id, assessment_id)
))"_s);
    session.execute(uR"(CREATE TABLE settings (
    setting_key TEXT PRIMARY KEY,
    value TEXT NOT NULL
))"_s);
    session.execute(u"CREATE INDEX athlete_sheets_updated ON athlete_sheets(updated_at DESC)"_s);
}

void upgradeSchema(SqlSession& session, int oldVersion, int /*newVersion*/) {
    if (oldVersion >= 2)
        return;
    session.execute(u"ALTER TABLE athlete_sheets ADD COLUMN author_first_name TEXT NOT NULL DEFAULT ''"_s);
    session.execute(u"ALTER TABLE athlete_sheets ADD COLUMN author_last_name TEXT NOT NULL DEFAULT ''"_s);
    session.execute(u"ALTER TABLE athlete_sheets ADD COLUMN is_imported INTEGER NOT NULL DEFAULT 0"_s);
}

} // namespace deduvere
