/*
 * Tests AthleteSheet: how the constructor completes the assessment catalogue, reads of unknown
 * keys, setters and the update time, display name and athlete key, parsing of the sheet date,
 * author name, what newForAthlete carries over, and the member order of the JSON. Sheets are built
 * from a designated-initialiser struct with a fixed creation time, so comparisons of the update
 * time are deterministic. Timestamp::ClockReplacement swaps in a fake clock for as long as it
 * lives, which lets a test predict the exact timestamp a setter stores.
 */
#include "core/sheet/athlete_sheet.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace deduvere;

namespace {

// A fixed creation time in microseconds; every setter must move updatedAt past it.
const Timestamp created = Timestamp::fromMicroseconds(1700000000000000);

AthleteSheet sheetWith(FieldMap fields, QString id = QStringLiteral("1")) {
    return AthleteSheet({.id = std::move(id), .createdAt = created, .updatedAt = created, .fields = std::move(fields)});
}

TEST(AthleteSheetTest, ConstructorCompletesTheCatalogueAndKeepsGivenEntries) {
    // "custom" is not in the catalogue, so the result is the 40 catalogue entries plus one: 41.
    AssessmentMap entries{{QStringLiteral("sec2_01"), AssessmentEntry{4, QStringLiteral("A"), QStringLiteral("ok")}},
                          {QStringLiteral("custom"), AssessmentEntry{2, {}, {}}}};
    AthleteSheet sheet({.id = QStringLiteral("1"), .createdAt = created, .updatedAt = created, .fields = {},
                        .assessments = std::move(entries)});
    EXPECT_EQ(sheet.assessments().size(), 41u);
    EXPECT_EQ(sheet.a(QStringLiteral("sec2_01")), (AssessmentEntry{4, QStringLiteral("A"), QStringLiteral("ok")}));
    EXPECT_EQ(sheet.a(QStringLiteral("sec4_16")), AssessmentEntry{});
    // Iteration starts at sec2_01, the same entry the JSON output begins with.
    EXPECT_EQ(sheet.assessments().begin()->first, QStringLiteral("sec2_01"));

    const AthleteSheet bare = sheetWith({});
    EXPECT_EQ(bare.assessments().size(), 40u);
    EXPECT_TRUE(bare.checks().empty());
    EXPECT_FALSE(bare.photoBytes());
    EXPECT_FALSE(bare.isImported());
}

TEST(AthleteSheetTest, ReadingUnknownKeys) {
    AthleteSheet sheet = sheetWith({});
    // f and c return defaults for unknown keys without inserting them, as the fields check shows.
    EXPECT_EQ(sheet.f(QStringLiteral("nome")), QString());
    EXPECT_FALSE(sheet.c(QStringLiteral("divTrad")));
    EXPECT_FALSE(sheet.fields().contains(QStringLiteral("nome")));
    // a returns a writable reference and inserts an unknown key, growing the map from 40 to 41.
    sheet.a(QStringLiteral("sec9_99")).score = 3;
    EXPECT_EQ(sheet.assessments().size(), 41u);
    EXPECT_EQ(sheet.a(QStringLiteral("sec9_99")).score, 3);
}

TEST(AthleteSheetTest, SettersStoreAndAlwaysMoveTheUpdateTimeForward) {
    AthleteSheet sheet = sheetWith({});
    // An empty value is still stored as a key, and the update time advances past creation.
    sheet.setField(QStringLiteral("nome"), QString());
    EXPECT_TRUE(sheet.fields().contains(QStringLiteral("nome")));
    EXPECT_GT(sheet.updatedAt(), created);

    Timestamp before = sheet.updatedAt();
    // The fake clock returns the previous update time plus 5 µs, so the stored time must equal it
    // exactly.
    const Timestamp::ClockReplacement clock(
        [&] { return Timestamp::fromMicroseconds(before.microsecondsSinceEpoch() + 5); });
    // A false check is stored as a key, yet reads as false through c.
    sheet.setCheck(QStringLiteral("divTrad"), false);
    EXPECT_EQ(sheet.updatedAt().microsecondsSinceEpoch(), before.microsecondsSinceEpoch() + 5);
    EXPECT_TRUE(sheet.checks().contains(QStringLiteral("divTrad")));
    EXPECT_FALSE(sheet.c(QStringLiteral("divTrad")));
}

TEST(AthleteSheetTest, DisplayNameAndAthleteKey) {
    struct Case {
        FieldMap fields;
        const char* displayName;
        const char* key;
    };
    // The display name is "cognome nome", trimmed but with case kept, or "Nuovo atleta" when both
    // are blank. The key lower-cases them as "cognome|nome". With no name it falls back to "id:"
    // plus the trimmed, lower-cased idAtleta, then to "sheet:" plus the sheet id. "İ" lower-cases
    // to "i" with a combining dot.
    const Case cases[] = {
        {{{QStringLiteral("nome"), QStringLiteral("Mario")}, {QStringLiteral("cognome"), QStringLiteral("Rossi")}},
         "Rossi Mario", "rossi|mario"},
        {{{QStringLiteral("nome"), QStringLiteral("MARIO")}, {QStringLiteral("cognome"), QStringLiteral(" rossi ")}},
         "rossi MARIO", "rossi|mario"},
        {{{QStringLiteral("nome"), QStringLiteral("  Mario ")}}, "Mario", "|mario"},
        {{{QStringLiteral("cognome"), QStringLiteral("Rossi")}}, "Rossi", "rossi|"},
        {{{QStringLiteral("idAtleta"), QStringLiteral(" AB12 ")}}, "Nuovo atleta", "id:ab12"},
        {{{QStringLiteral("nome"), QStringLiteral("   ")}}, "Nuovo atleta", "sheet:77"},
        {{{QStringLiteral("cognome"), QStringLiteral("ÉBOLI")}, {QStringLiteral("nome"), QStringLiteral("İLKER")}},
         "ÉBOLI İLKER", "éboli|i̇lker"},
    };
    for (const Case& c : cases) {
        const AthleteSheet sheet = sheetWith(c.fields, QStringLiteral("77"));
        EXPECT_EQ(sheet.displayName(), QString::fromUtf8(c.displayName));
        EXPECT_EQ(sheet.athleteKey(), QString::fromUtf8(c.key));
    }
}

TEST(AthleteSheetTest, SheetDateReadsTheDateFieldOrFallsBackToCreation) {
    struct Case {
        const char* date;
        Timestamp expected;
    };
    const Timestamp march5 = Timestamp::fromLocal(QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::LocalTime));
    // A date or a date-time in ISO form is read in local time. "5/3/2024" and empty text fall back
    // to createdAt.
    const Case cases[] = {
        {"2024-03-05", march5},
        {"2024-03-05T10:30:00", Timestamp::fromLocal(QDateTime(QDate(2024, 3, 5), QTime(10, 30), Qt::LocalTime))},
        {"5/3/2024", created},
        {"", created},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sheetWith({{QStringLiteral("dataScheda"), QString::fromLatin1(c.date)}}).sheetDate(), c.expected)
            << c.date;
}

TEST(AthleteSheetTest, AuthorName) {
    // Gives "last first", a lone first name by itself, and an empty string when both are empty.
    auto author = [](const char* first, const char* last) {
        return AthleteSheet({.id = QStringLiteral("1"), .createdAt = created, .updatedAt = created, .fields = {},
                             .authorFirstName = QString::fromLatin1(first),
                             .authorLastName = QString::fromLatin1(last)})
            .authorName();
    };
    EXPECT_EQ(author("Anna", "Bianchi"), QStringLiteral("Bianchi Anna"));
    EXPECT_EQ(author("Anna", ""), QStringLiteral("Anna"));
    EXPECT_EQ(author("", ""), QString());
}

TEST(AthleteSheetTest, NewForAthleteCarriesIdentityPhotoAndTodayOnly) {
    const QByteArray photo("\x89PNG", 4);
    AthleteSheet earlier({.id = QStringLiteral("1"), .createdAt = created, .updatedAt = created,
                          .fields = {{QStringLiteral("cognome"), QStringLiteral("Rossi")},
                                     {QStringLiteral("stagione"), QStringLiteral("2024")},
                                     {QStringLiteral("annoInizio"), QStringLiteral("2015")},
                                     {QStringLiteral("nome"), QStringLiteral("Mario")}},
                          .checks = {{QStringLiteral("divTrad"), true}},
                          .photoBytes = photo,
                          .authorFirstName = QStringLiteral("Anna"),
                          .isImported = true});
    // A score set here must not carry over to the next sheet.
    earlier.a(QStringLiteral("sec2_01")).score = 5;

    const Timestamp now = Timestamp::fromLocal(QDateTime(QDate(2025, 3, 5), QTime(9, 0), Qt::LocalTime));
    AthleteSheet next = AthleteSheet::newForAthlete(now, earlier);

    // The id is the creation time in microseconds, written as text.
    EXPECT_EQ(next.id(), QString::number(now.microsecondsSinceEpoch()));
    EXPECT_EQ(next.createdAt(), now);
    EXPECT_EQ(next.updatedAt(), now);
    QStringList keys;
    for (const auto& [key, value] : next.fields())
        keys << key + QLatin1Char('=') + value;
    // Identity fields come in a fixed order, with unset ones present but empty. stagione and the
    // other data are dropped, and dataScheda is set to the date of now.
    EXPECT_EQ(keys, (QStringList{"nome=Mario", "cognome=Rossi", "dataNascita=", "luogoNascita=", "telefono=",
                                 "email=", "societa=", "idAtleta=", "annoInizio=2015", "dataScheda=2025-03-05"}));
    EXPECT_EQ(next.photoBytes(), photo);
    EXPECT_TRUE(next.checks().empty());
    EXPECT_EQ(next.a(QStringLiteral("sec2_01")).score, 0);
    EXPECT_EQ(next.authorName(), QString());
    EXPECT_FALSE(next.isImported());

    // withAuthor keeps the id and adds the author, without changing next.
    const AthleteSheet stamped = next.withAuthor(QStringLiteral("Anna"), QStringLiteral("Bianchi"));
    EXPECT_EQ(stamped.id(), next.id());
    EXPECT_EQ(stamped.authorName(), QStringLiteral("Bianchi Anna"));
}

TEST(AthleteSheetTest, JsonHasEveryMemberInOrder) {
    AthleteSheet sheet({.id = QStringLiteral("9"), .createdAt = created, .updatedAt = created,
                        .fields = {{QStringLiteral("nome"), QStringLiteral("Mario")}},
                        .checks = {{QStringLiteral("divTrad"), true}},
                        .photoBytes = QByteArray("abc")});
    const QByteArray json = sheet.toJson();
    // Members appear in a fixed order: id, the two ISO timestamps, fields, checks, then
    // assessments starting at sec2_01 with score, priority and notes.
    const QByteArray expectedStart = "{\"id\":\"9\",\"createdAt\":\"" + created.toIsoText().toUtf8() +
                                     "\",\"updatedAt\":\"" + created.toIsoText().toUtf8() +
                                     "\",\"fields\":{\"nome\":\"Mario\"},\"checks\":{\"divTrad\":true},"
                                     "\"assessments\":{\"sec2_01\":{\"score\":0,\"priority\":\"\",\"notes\":\"\"},";
    EXPECT_TRUE(json.startsWith(expectedStart)) << json.left(300).constData();
    // The photo is Base64 ("abc" becomes "YWJj"), followed by the author names and isImported.
    EXPECT_TRUE(json.endsWith(
        "\"photo\":\"YWJj\",\"authorFirstName\":\"\",\"authorLastName\":\"\",\"isImported\":false}"));
    EXPECT_EQ(QJsonDocument::fromJson(json).object().value(QStringLiteral("assessments")).toObject().size(), 40);
    // A sheet without a photo writes the photo member as JSON null.
    EXPECT_TRUE(sheetWith({}).toJson().contains("\"photo\":null"));
}

} // namespace
