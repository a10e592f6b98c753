#include "core/storage/sheet_loader.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

struct TransparentHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// One string per distinct key (keys repeat on every sheet), with the stored bytes by which the
// primary key index orders it.
class Keys {
public:
    struct Key {
        QString text;
        const std::string* bytes;
        bool isBlob;
    };

    Key intern(const SqlCursor& row, int column) {
        const QByteArrayView raw = row.utf8(column);
        const std::string_view bytes(raw.data(), static_cast<size_t>(raw.size()));
        auto found = keys_.find(bytes);
        if (found == keys_.end())
            found = keys_.emplace(std::string(bytes), QString::fromUtf8(raw)).first;
        return {found->second, &found->first, row.isBlob(column)};
    }

private:
    std::unordered_map<std::string, QString, TransparentHash, std::equal_to<>> keys_;
};

template <typename Value>
struct ChildRow {
    Keys::Key key;
    Value value;
};

// Index order under the BINARY collation: text before blobs, then bytewise.
template <typename Value>
void sortByKey(std::vector<ChildRow<Value>>& rows) {
    std::sort(rows.begin(), rows.end(), [](const ChildRow<Value>& a, const ChildRow<Value>& b) {
        if (a.key.isBlob != b.key.isBlob)
            return b.key.isBlob;
        return *a.key.bytes < *b.key.bytes;
    });
}

template <typename Value>
OrderedMap<Value> toMap(std::vector<ChildRow<Value>>& rows) {
    sortByKey(rows);
    OrderedMap<Value> map;
    for (ChildRow<Value>& row : rows)
        map.insertOrAssign(row.key.text, std::move(row.value));
    return map;
}

struct PendingSheet {
    QString id;
    QString createdAt;
    QString updatedAt;
    std::optional<QByteArray> photo;
    QString authorFirstName;
    QString authorLastName;
    bool isImported = false;
    std::vector<ChildRow<QString>> fields;
    std::vector<ChildRow<bool>> checks;
    std::vector<ChildRow<AssessmentEntry>> entries;
};

// Finds the sheet a child row belongs to; a table's rows mostly come grouped by sheet.
class SheetIndex {
public:
    explicit SheetIndex(std::vector<PendingSheet>& sheets)
        : sheets_(sheets) {
        for (size_t i = 0; i < sheets.size(); ++i)
            byId_.emplace(sheets[i].id.toStdString(), i);
    }

    PendingSheet* find(const SqlCursor& row, int column) {
        const QByteArrayView raw = row.utf8(column);
        const std::string_view id(raw.data(), static_cast<size_t>(raw.size()));
        if (last_ && lastId_ == id)
            return last_;
        const auto found = byId_.find(id);
        last_ = found == byId_.end() ? nullptr : &sheets_[found->second];
        lastId_.assign(id);
        return last_;
    }

private:
    std::vector<PendingSheet>& sheets_;
    std::unordered_map<std::string, size_t, TransparentHash, std::equal_to<>> byId_;
    PendingSheet* last_ = nullptr;
    std::string lastId_;
};

} // namespace

std::unordered_set<QString> unreadableSheetIds(SqlSession& session) {
    std::unordered_set<QString> ids;
    session.forEachRow(u"SELECT id, created_at, updated_at FROM athlete_sheets"_s, {}, [&](const SqlCursor& row) {
        if (!Timestamp::parseIso(row.text(1)) || !Timestamp::parseIso(row.text(2)))
            ids.insert(row.text(0));
    });
    session.forEachRow(u"SELECT id FROM athlete_sheets WHERE id IN "
                       u"(SELECT athlete_id FROM assessments WHERE typeof(score) <> 'integer')"_s,
                       {},
                       [&](const SqlCursor& row) { ids.insert(row.text(0)); });
    return ids;
}

LoadedSheets loadAllSheets(SqlSession& session) {
    const std::unordered_set<QString> unreadable = unreadableSheetIds(session);
    std::vector<PendingSheet> pending;
    session.forEachRow(u"SELECT id, created_at, updated_at, photo, author_first_name, author_last_name, "
                       u"is_imported FROM athlete_sheets ORDER BY updated_at DESC"_s,
                       {}, [&](const SqlCursor& row) {
                           if (unreadable.contains(row.text(0)))
                               return; // left in the file as it is
                           PendingSheet& sheet = pending.emplace_back();
                           sheet.id = row.text(0);
                           sheet.createdAt = row.text(1);
                           sheet.updatedAt = row.text(2);
                           if (!row.isNull(3))
                               sheet.photo = row.bytes(3);
                           sheet.authorFirstName = row.text(4); // NULL reads as ""
                           sheet.authorLastName = row.text(5);
                           sheet.isImported = row.isInteger(6) && row.integer(6) == 1;
                       });

    // One pass over each child table instead of three queries per sheet.
    SheetIndex index(pending);
    Keys keys;
    session.forEachRow(u"SELECT athlete_id, field_key, value FROM athlete_fields"_s, {}, [&](const SqlCursor& row) {
        if (PendingSheet* sheet = index.find(row, 0))
            sheet->fields.push_back({keys.intern(row, 1), row.text(2)});
    });
    session.forEachRow(u"SELECT athlete_id, check_key, value FROM athlete_checks"_s, {}, [&](const SqlCursor& row) {
        if (PendingSheet* sheet = index.find(row, 0))
            sheet->checks.push_back({keys.intern(row, 1), row.isInteger(2) && row.integer(2) == 1});
    });
    session.forEachRow(u"SELECT athlete_id, assessment_id, score, priority, notes FROM assessments"_s, {},
                       [&](const SqlCursor& row) {
                           PendingSheet* sheet = index.find(row, 0);
                           if (!sheet)
                               return;
                           sheet->entries.push_back({keys.intern(row, 1),
                                                     {static_cast<int>(row.integer(2)), keys.intern(row, 3).text,
                                                      row.text(4)}});
                       });

    LoadedSheets loaded{.unreadable = static_cast<int>(unreadable.size())};
    SheetList& sheets = loaded.sheets;
    sheets.reserve(pending.size());
    for (PendingSheet& sheet : pending) {
        sheets.push_back(std::make_shared<AthleteSheet>(SheetValues{
            .id = sheet.id,
            .createdAt = *Timestamp::parseIso(sheet.createdAt),
            .updatedAt = *Timestamp::parseIso(sheet.updatedAt),
            .fields = toMap(sheet.fields),
            .checks = toMap(sheet.checks),
            .assessments = toMap(sheet.entries),
            .photoBytes = std::move(sheet.photo),
            .authorFirstName = std::move(sheet.authorFirstName),
            .authorLastName = std::move(sheet.authorLastName),
            .isImported = sheet.isImported,
        }));
    }
    return loaded;
}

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
    session.forEachRow(u"SELECT score FROM assessments WHERE athlete_id = ? AND typeof(score) <> 'integer' LIMIT 1"_s,
                       {sheetId}, [&](const SqlCursor& row) { problem = u"score %1"_s.arg(row.text(0)); });
    return problem;
}

} // namespace deduvere
