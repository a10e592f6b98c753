/*
 * Tests the CSV export of athlete sheets. The checks cover the 99-column header built from field
 * keys and catalogue item ids, and quoting that Python's csv reader reads back unchanged. They
 * also cover the apostrophe that keeps formula-like text from running while plain numbers pass
 * through, and the header-only output for an empty list. The output starts with the UTF-8 byte
 * order mark, separates fields with semicolons and ends every row with CRLF.
 */
#include "core/analysis/csv_export.h"
#include "core/sheet/sheet_vocabulary.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace deduvere;
using namespace Qt::StringLiterals;

namespace {

// This is a fixed creation time, so the date that an undated sheet falls back to can be computed
// in the test.
const Timestamp created = Timestamp::fromMicroseconds(1700000000000000);

// The rows as Python's csv module reads them back from the file.
std::vector<QStringList> readBackWithPython(const QByteArray& bytes) {
    // The folder and the file in it are deleted when the function returns, after Python has
    // finished reading.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"schede.csv"_s);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QProcess python;
    // The script named by DEDUVERE_READ_CSV must print the rows as a JSON array of string arrays,
    // because that is the only shape the loop below reads.
    python.start(u"python3"_s, {QStringLiteral(DEDUVERE_READ_CSV), path});
    // These are EXPECTs rather than ASSERTs, so a failed run still returns whatever rows were
    // parsed. That is usually none, and the size ASSERT in the caller then fails.
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields << field.toString();
        rows.push_back(fields);
    }
    return rows;
}

TEST(CsvExportTest, HeaderNamesTheColumnsByKeysAndCatalogueIds) {
    const QStringList header = sheetsCsvHeader();
    // There are 7 fixed columns, then a value and a priority column for each of 40 catalogue
    // items, then Ini, Target and Data for four metrics: 7 + 80 + 12 = 99.
    ASSERT_EQ(header.size(), 7 + 40 * 2 + 4 * 3);
    EXPECT_EQ(header.mid(0, 7), (QStringList{u"id"_s, u"cognome"_s, u"nome"_s, u"dataScheda"_s, u"stagione"_s,
                                             u"societa"_s, u"autore"_s}));
    EXPECT_EQ(header[7], u"sec2_01_valore"_s);
    EXPECT_EQ(header[8], u"sec2_01_priorita"_s);
    // Index 55 = 7 + 24 * 2, so 24 sec2 and sec3 items come before sec4. Since sec4_16 is the last
    // item pair, sec4 has 16 items.
    EXPECT_EQ(header[7 + 24 * 2], u"sec4_01_valore"_s);
    EXPECT_EQ(header[7 + 40 * 2 - 1], u"sec4_16_priorita"_s);
    // The metric columns fill indices 87 to 98.
    EXPECT_EQ(header.mid(87), (QStringList{u"met1Ini"_s, u"met1Target"_s, u"met1Data"_s, u"met2Ini"_s,
                                           u"met2Target"_s, u"met2Data"_s, u"met3Ini"_s, u"met3Target"_s,
                                           u"met3Data"_s, u"met4Ini"_s, u"met4Target"_s, u"met4Data"_s}));
}

TEST(CsvExportTest, HostileValuesRoundTripThroughPythonsCsvReader) {
    FieldMap hostile;
    hostile.insertOrAssign(sheetkeys::cognome, u"D’Amico \"il Lungo\""_s);
    hostile.insertOrAssign(sheetkeys::nome, u"Zoë; Núñez"_s);
    hostile.insertOrAssign(sheetkeys::dataScheda, u"2025-03-05"_s);
    hostile.insertOrAssign(sheetkeys::stagione, u"2024/25\r\nindoor"_s);
    hostile.insertOrAssign(sheetkeys::societa, u"Arcieri \"Città\"\nd’Acqua;Nord"_s);
    hostile.insertOrAssign(u"met1Ini"_s, u"-3,5"_s);
    hostile.insertOrAssign(u"met2Target"_s, u"=HYPERLINK(\"http://x\")"_s);
    hostile.insertOrAssign(u"met4Data"_s, u"  spazi  "_s);
    AssessmentMap entries;
    // The note of an entry has no column in the export, so its quotes and semicolon must not show
    // up anywhere.
    entries.insertOrAssign(u"sec2_01"_s, AssessmentEntry{4, u"A"_s, u"note; \"non\" esportate"_s});
    entries.insertOrAssign(u"sec4_16"_s, AssessmentEntry{0, u"B"_s, {}});
    FieldMap plain;
    plain.insertOrAssign(sheetkeys::cognome, u"Rossi"_s);
    const SheetList sheets{
        std::make_shared<AthleteSheet>(SheetValues{.id = u"17"_s,
                                                   .createdAt = created,
                                                   .updatedAt = created,
                                                   .fields = std::move(hostile),
                                                   .assessments = std::move(entries),
                                                   .authorFirstName = u"Élodie"_s,
                                                   .authorLastName = u"Ferri"_s}),
        std::make_shared<AthleteSheet>(SheetValues{
            .id = u"9"_s, .createdAt = created, .updatedAt = created, .fields = std::move(plain)}),
    };
    const QByteArray bytes = sheetsCsv(sheets);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // The header row is followed directly by sheet 17, so rows keep the order of the given list.
    EXPECT_TRUE(bytes.contains(sheetsCsvHeader().join(u';').toUtf8() + "\r\n17;"));
    EXPECT_TRUE(bytes.contains("Zo\xC3\xAB")); // UTF-8

    const std::vector<QStringList> rows = readBackWithPython(bytes);
    // The result is the header plus two sheets. The CR and LF inside quoted fields must not split
    // a row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], sheetsCsvHeader());

    // The expected row starts as 99 empty strings. Every column not set below must come back
    // empty.
    QStringList first(99);
    first[0] = u"17"_s;
    first[1] = u"D’Amico \"il Lungo\""_s;
    first[2] = u"Zoë; Núñez"_s;
    first[3] = u"2025-03-05"_s;
    first[4] = u"2024/25\r\nindoor"_s;
    first[5] = u"Arcieri \"Città\"\nd’Acqua;Nord"_s;
    // The author column holds the last name, a space, then the first name.
    first[6] = u"Ferri Élodie"_s;
    first[7] = u"4"_s;
    first[8] = u"A"_s;
    // Index 85 holds sec4_16's value. Its score of 0 is exported empty, while its priority is
    // still written.
    first[7 + 39 * 2] = QString(); // unscored
    first[7 + 39 * 2 + 1] = u"B"_s;
    // Index 87 is met1Ini. The decimal comma and leading minus pass through without an apostrophe.
    first[87] = u"-3,5"_s;                      // a number stays a number
    // Index 91 = 87 + 3 + 1 is met2Target.
    first[91] = u"'=HYPERLINK(\"http://x\")"_s; // a formula stays text
    // Index 98 is met4Data. Leading and trailing spaces are kept as stored.
    first[98] = u"  spazi  "_s;
    QStringList second(99);
    second[0] = u"9"_s;
    second[1] = u"Rossi"_s;
    second[3] = isoDateText(created.localDate()); // no date: the creation day, as everywhere
    ASSERT_EQ(rows[1].size(), 99);
    ASSERT_EQ(rows[2].size(), 99);
    for (qsizetype i = 0; i < 99; ++i) {
        EXPECT_EQ(rows[1][i], first[i]) << "row 1, column " << rows[0][i].toStdString();
        EXPECT_EQ(rows[2][i], second[i]) << "row 2, column " << rows[0][i].toStdString();
    }
}

// A leading =, @, +, - or tab gets an apostrophe unless the whole text is a signed number with an
// optional point or comma fraction. So "-2 cm" and "-1," are guarded, "+5" and "-12,75" are not,
// and "3-1" passes because it starts with a digit.
TEST(CsvExportTest, TextsThatWouldRunAsFormulasAreKeptAsTextNumbersStayNumbers) {
    const struct {
        QString stored;
        QString exported;
    } cases[] = {{u"=1+1"_s, u"'=1+1"_s}, {u"@SUM(A1)"_s, u"'@SUM(A1)"_s}, {u"-2 cm"_s, u"'-2 cm"_s},
                 {u"+"_s, u"'+"_s},       {u"\tx"_s, u"'\tx"_s},           {u"+5"_s, u"+5"_s},
                 {u"-0.5"_s, u"-0.5"_s},  {u"-12,75"_s, u"-12,75"_s},      {u"3-1"_s, u"3-1"_s},
                 {u"-1,"_s, u"'-1,"_s}};
    for (const auto& c : cases) {
        FieldMap fields;
        fields.insertOrAssign(u"met1Ini"_s, c.stored);
        const SheetList sheets{std::make_shared<AthleteSheet>(SheetValues{
            .id = u"1"_s, .createdAt = created, .updatedAt = created, .fields = std::move(fields)})};
        // Splitting on CRLF and ';' only works because every case here is expected to come out
        // unquoted.
        const QStringList row = QString::fromUtf8(sheetsCsv(sheets)).split(u"\r\n"_s)[1].split(u';');
        ASSERT_EQ(row.size(), 99);
        EXPECT_EQ(row[87], c.exported) << c.stored.toStdString();
    }
}

TEST(CsvExportTest, NoSheetsGiveTheHeaderAlone) {
    // An empty list yields exactly the BOM, the header and one CRLF.
    const QByteArray bytes = sheetsCsv({});
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" + sheetsCsvHeader().join(u';').toUtf8() + "\r\n");
}

} // namespace
