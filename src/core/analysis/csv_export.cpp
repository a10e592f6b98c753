/*
 * Builds the sheet export as semicolon-separated text. The header and every row list the same
 * columns in the same order: identity fields, then value and priority for each catalogue item,
 * then the metric cells from metricKeys. The loops in rowOf and sheetsCsvHeader must stay in step,
 * or cells land under the wrong names. Each field goes through csvField, and appendLine joins the
 * fields and ends the line with CRLF.
 */
#include "core/analysis/csv_export.h"

#include "core/sheet/assessment_definitions.h"
#include "core/sheet/sheet_fields.h"
#include "core/sheet/sheet_vocabulary.h"

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// The metrics' keys, row by row, each row's columns in order.
QStringList metricKeys() {
    QStringList keys;
    const RowTable& metrics = sheetfields::metrics;
    // Rows count from 1 through metrics.rows inclusive.
    for (int row = 1; row <= metrics.rows; ++row)
        for (const RowColumn& column : metrics.columns)
            keys << sheetfields::cellKey(metrics, row, column);
    return keys;
}

// A sign, digits, and at most one decimal separator followed by digits.
bool isSignedNumber(const QString& text) {
    qsizetype i = text.startsWith(u'+') || text.startsWith(u'-') ? 1 : 0;
    const qsizetype digitsFrom = i;
    // isDigit also accepts digits from other scripts, so the check below 128 keeps only ASCII 0 to
    // 9.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    if (i == digitsFrom)
        return false;
    if (i == text.size())
        return true;
    // For example, "-3,5" passes; "-" fails with no digits; "3." fails with no fraction digit;
    // "1e5" stops at 'e'.
    if (text[i] != u'.' && text[i] != u',')
        return false;
    const qsizetype fractionFrom = ++i;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    return i > fractionFrom && i == text.size();
}

// Spreadsheets evaluate a cell starting with one of these as a formula, unless it is a number.
bool wouldRunAsFormula(const QString& text) {
    static const QString starters = u"=+-@\t\r"_s;
    // So "-12" stays as it is, while "-abc" and "=SUM(A1)" get a leading apostrophe.
    return !text.isEmpty() && starters.contains(text.front()) && !isSignedNumber(text);
}

QString csvField(const QString& value) {
    // The apostrophe is added before quoting, so in a quoted field it sits just inside the opening
    // quote.
    const QString text = wouldRunAsFormula(value) ? u"'"_s + value : value;
    // A field without ';', '"', CR or LF is written bare.
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled, so a"b becomes "a""b".
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

QStringList rowOf(const AthleteSheet& sheet) {
    QStringList row{sheet.id(),
                    sheet.f(sheetkeys::cognome),
                    sheet.f(sheetkeys::nome),
                    isoDateText(sheet.sheetDate().localDate()),
                    sheet.f(sheetkeys::stagione),
                    sheet.f(sheetkeys::societa),
                    sheet.authorName()};
    for (const AssessmentDefinition& item : allAssessmentDefinitions()) {
        const AssessmentEntry* entry = sheet.assessments().find(item.id);
        // A score of 0 leaves the value cell empty. The priority is written whenever the entry
        // exists, whatever its score.
        row << (entry && entry->score != 0 ? QString::number(entry->score) : QString());
        row << (entry ? entry->priority : QString());
    }
    for (const QString& key : metricKeys())
        row << sheet.f(key);
    return row;
}

void appendLine(QString& text, const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += u';';
        text += csvField(fields[i]);
    }
    text += u"\r\n"_s;
}

} // namespace

QStringList sheetsCsvHeader() {
    QStringList header{u"id"_s,
                       sheetkeys::cognome,
                       sheetkeys::nome,
                       sheetkeys::dataScheda,
                       sheetkeys::stagione,
                       sheetkeys::societa,
                       u"autore"_s};
    for (const AssessmentDefinition& item : allAssessmentDefinitions())
        header << item.id + u"_valore"_s << item.id + u"_priorita"_s;
    header << metricKeys();
    return header;
}

SheetsCsvWriter::SheetsCsvWriter() {
    appendLine(text_, sheetsCsvHeader());
}

void SheetsCsvWriter::add(const AthleteSheet& sheet) {
    appendLine(text_, rowOf(sheet));
}

QByteArray SheetsCsvWriter::bytes() const {
    // The three bytes EF BB BF are the UTF-8 byte order mark, placed before the text.
    return "\xEF\xBB\xBF" + text_.toUtf8();
}

QByteArray sheetsCsv(const SheetList& sheets) {
    SheetsCsvWriter writer;
    for (const auto& sheet : sheets)
        writer.add(*sheet);
    return writer.bytes();
}

} // namespace deduvere
