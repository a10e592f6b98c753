/*
 * Tests planMerge and planAtOnce, which choose the backup sheets to add beside the stored ones. A
 * sheet is dropped when its duplicate key, made from the surname and date of its identity fields
 * and its author's names, matches a stored key or an earlier sheet of the same backup, ignoring
 * letter case and surrounding spaces. Each added sheet keeps its backup position, takes an id from
 * the stamp and a counter, is marked own when its author is the local technician, and is either
 * stored at once or waits.
 */
#include "core/backup/payload/merge_plan.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace deduvere;
using namespace Qt::StringLiterals;

namespace {

using Name = std::optional<QString>;

// Both author names default to the same author and may be passed unset.
BackupSheet sheet(const QString& id, Name first = u"Anna"_s, Name last = u"Neri"_s) {
    return {id, std::move(first), std::move(last)};
}

// Stored: Rossi of 2024-05-03 by Luca Verdi, and a sheet without identity fields by Anna Neri.
LocalSheets local() {
    // Keys take surname, an empty middle field, date, then author last and first name; author keys
    // list the two stored authors, and the last pair is the local technician's first and last
    // name.
    return {{duplicateKey(u"Rossi"_s, {}, u"2024-05-03"_s, u"Verdi"_s, u"Luca"_s),
             duplicateKey({}, {}, {}, u"Neri"_s, u"Anna"_s)},
            {authorKey(u"Verdi"_s, u"Luca"_s), authorKey(u"Neri"_s, u"Anna"_s)},
            {u"Giulia"_s, u"Ferri"_s}};
}

constexpr qint64 stamp = 7;

// The single arg fills %1 with the position, the five-string arg fills %2 to %6; names print as
// written, not normalised.
QString describe(const PlannedSheet& sheet) {
    return u"%1 %2 %3|%4 %5 %6"_s.arg(sheet.position)
        .arg(sheet.newId, sheet.author.firstName, sheet.author.lastName,
             sheet.imported ? u"imported"_s : u"own"_s, sheet.storedAtOnce ? u"stored"_s : u"waits"_s);
}

QStringList describe(const MergePlan& plan) {
    QStringList sheets;
    for (const PlannedSheet& sheet : plan.added)
        sheets << describe(sheet);
    return sheets;
}

// Surname and date of each sheet by old id: its first field rows of those keys.
using Identities = std::vector<std::pair<QString, std::pair<QString, QString>>>;

// Each identity gets the same shape as a key's first three fields, with the middle one unset;
// storedAtOnce counts the leading sheets already stored.
FirstReading reading(std::vector<BackupSheet> sheets, const Identities& identities, size_t storedAtOnce = 0,
                     PersonName technician = {}) {
    FirstReading read{std::move(sheets), {}, std::nullopt, std::nullopt, storedAtOnce};
    for (const auto& [id, identity] : identities)
        read.identities[id] = {identity.first, std::nullopt, identity.second};
    // A blank name stands for a technician the backup does not name.
    if (!technician.firstName.isEmpty())
        read.technicianFirstName = technician.firstName;
    if (!technician.lastName.isEmpty())
        read.technicianLastName = technician.lastName;
    return read;
}

const Identities abc{{u"a"_s, {u"A"_s, u"1"_s}}, {u"b"_s, {u"B"_s, u"1"_s}}, {u"c"_s, {u"C"_s, u"1"_s}}};

// Dates are compared as written, so one without leading zeros makes another key. An absent or
// blank author name is filled from the backup's technician; with none, the first name stays empty
// and the placeholder last name is used. New ids count added sheets only, without gaps, while
// position keeps the index in the backup.
TEST(MergePlanTest, AddsEachSheetWhoseKeyIsNewWithItsAuthor) {
    const struct {
        const char* name;
        FirstReading reading;
        QStringList added;
    } cases[] = {
        {"a stored sheet, in other letter case and spacing",
         reading({sheet(u"x"_s, u"LUCA"_s, u" verdi"_s), sheet(u"b"_s)},
                 {{u"x"_s, {u" ROSSI "_s, u"2024-05-03"_s}}, {u"b"_s, {u"B"_s, u"1"_s}}}),
         {u"1 import_7_0 Anna|Neri imported waits"_s}},
        {"a sheet repeating an earlier one of the backup",
         reading({sheet(u"a"_s), sheet(u"a2"_s), sheet(u"c"_s)},
                 {{u"a"_s, {u"A"_s, u"1"_s}}, {u"a2"_s, {u"a"_s, u"1"_s}}, {u"c"_s, {u"C"_s, u"1"_s}}}),
         {u"0 import_7_0 Anna|Neri imported waits"_s, u"2 import_7_1 Anna|Neri imported waits"_s}},
        {"another author, and a date written otherwise, make other sheets",
         reading({sheet(u"x"_s, u"Anna"_s, u"Verdi"_s), sheet(u"y"_s, u"Luca"_s, u"Verdi"_s)},
                 {{u"x"_s, {u"Rossi"_s, u"2024-05-03"_s}}, {u"y"_s, {u"Rossi"_s, u"2024-5-3"_s}}}),
         {u"0 import_7_0 Anna|Verdi imported waits"_s, u"1 import_7_1 Luca|Verdi imported waits"_s}},
        {"a sheet without identity fields, stored by the same author",
         reading({sheet(u"e"_s), sheet(u"f"_s, u"Marta"_s, u"Neri"_s)}, {}),
         {u"1 import_7_0 Marta|Neri imported waits"_s}},
        {"the backup's technician stands in for each missing name",
         reading({sheet(u"a"_s, {}, u"Neri"_s), sheet(u"b"_s, u"Anna"_s, {}), sheet(u"c"_s, {}, {})}, abc, 0,
                 {u"Marta"_s, u"Bruni"_s}),
         {u"0 import_7_0 Marta|Neri imported waits"_s, u"1 import_7_1 Anna|Bruni imported waits"_s,
          u"2 import_7_2 Marta|Bruni imported waits"_s}},
        {"a missing author whose stand-in makes a stored key",
         reading({sheet(u"x"_s, {}, {}), sheet(u"b"_s)},
                 {{u"x"_s, {u"Rossi"_s, u"2024-05-03"_s}}, {u"b"_s, {u"B"_s, u"1"_s}}}, 0,
                 {u"Luca"_s, u"Verdi"_s}),
         {u"1 import_7_0 Anna|Neri imported waits"_s}},
        {"blank or missing names with no technician to stand in",
         reading({sheet(u"a"_s, u""_s, u" "_s), sheet(u"b"_s, {}, {})}, abc),
         {u"0 import_7_0 |Tecnico non indicato imported waits"_s,
          u"1 import_7_1 |Tecnico non indicato imported waits"_s}},
        {"the local technician's own sheets come back as their own",
         reading({sheet(u"a"_s, u" giulia "_s, u"FERRI"_s), sheet(u"b"_s, u"Giulia"_s, u"Ferrini"_s),
                  sheet(u"c"_s, {}, {})},
                 abc, 0, {u"Giulia"_s, u"Ferri"_s}),
         {u"0 import_7_0  giulia |FERRI own waits"_s, u"1 import_7_1 Giulia|Ferrini imported waits"_s,
          u"2 import_7_2 Giulia|Ferri own waits"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MergePlan plan = planMerge(c.reading, local(), stamp);
        EXPECT_EQ(describe(plan), c.added);
        // No sheet was stored at once, so there is nothing to undo.
        EXPECT_FALSE(plan.undoStoredAtOnce);
    }
}

// A duplicate among the sheets stored at once sets undoStoredAtOnce and makes every added sheet
// wait; a duplicate after them leaves the earlier ones stored. The dropped sheet never leaves a
// gap in the ids.
TEST(MergePlanTest, SheetsStoredAtOnceStayUnlessOneOfThemIsADuplicate) {
    const std::vector<BackupSheet> sheets{sheet(u"a"_s), sheet(u"b"_s), sheet(u"c"_s)};
    const Identities secondRepeatsFirst{
        {u"a"_s, {u"A"_s, u"1"_s}}, {u"b"_s, {u"A"_s, u"1"_s}}, {u"c"_s, {u"C"_s, u"1"_s}}};
    const struct {
        const char* name;
        FirstReading reading;
        QStringList added;
        bool undo;
    } cases[] = {
        {"all new",
         reading(sheets, abc, 2),
         {u"0 import_7_0 Anna|Neri imported stored"_s, u"1 import_7_1 Anna|Neri imported stored"_s,
          u"2 import_7_2 Anna|Neri imported waits"_s},
         false},
        {"a duplicate after them",
         reading(sheets, secondRepeatsFirst, 1),
         {u"0 import_7_0 Anna|Neri imported stored"_s, u"2 import_7_1 Anna|Neri imported waits"_s},
         false},
        {"a duplicate among them: every sheet waits, numbered without a gap",
         reading(sheets, secondRepeatsFirst, 2),
         {u"0 import_7_0 Anna|Neri imported waits"_s, u"2 import_7_1 Anna|Neri imported waits"_s},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MergePlan plan = planMerge(c.reading, local(), stamp);
        EXPECT_EQ(describe(plan), c.added);
        EXPECT_EQ(plan.undoStoredAtOnce, c.undo);
    }
}

// Position 3 also numbers the id. A sheet qualifies only when its row has both names and its
// author has no stored sheet; blank names still qualify with the placeholder, but a missing name
// does not, as the technician who would fill it is not read yet.
TEST(MergePlanTest, ASheetIsStoredAtOnceOnlyWhenItsOwnRowNamesAnAuthorWithNoStoredSheet) {
    const struct {
        const char* name;
        BackupSheet sheet;
        std::optional<QString> planned;
    } cases[] = {
        {"a new author", sheet(u"a"_s, u"Marta"_s, u"Bruni"_s),
         u"3 import_7_3 Marta|Bruni imported stored"_s},
        {"the local technician, with no stored sheet", sheet(u"a"_s, u"Giulia"_s, u"Ferri"_s),
         u"3 import_7_3 Giulia|Ferri own stored"_s},
        {"blank names", sheet(u"a"_s, u""_s, u" "_s),
         u"3 import_7_3 |Tecnico non indicato imported stored"_s},
        {"an author with a stored sheet, otherwise spelt", sheet(u"a"_s, u" luca"_s, u"VERDI "_s),
         std::nullopt},
        {"no first name: the backup's technician is not known yet", sheet(u"a"_s, {}, u"Bruni"_s),
         std::nullopt},
        {"no last name", sheet(u"a"_s, u"Marta"_s, {}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PlannedSheet> planned = planAtOnce(c.sheet, 3, local(), stamp);
        EXPECT_EQ(planned ? std::optional<QString>(describe(*planned)) : std::nullopt, c.planned);
    }
}

} // namespace
