/*
 * Builds the report's file name from the sheet's surname, name and season, running each part
 * through safeFilePart so that a slash, colon or space typed into the sheet becomes "_" and an
 * empty part falls back to a placeholder.
 */
#include "core/report/pdf_file_name.h"

#include "core/sheet/sheet_vocabulary.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace deduvere::pdf {

QString safeFilePart(const QString& value, const QString& fallback) {
    // \s takes in every Unicode space (no-break, ideographic, ...), not only the ASCII ones.
    static const QRegularExpression unsafe(uR"([\\/:*?"<>|\s]+)"_s,
                                           QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression edges(u"^_+|_+$"_s);
    QString part = value.trimmed();
    part.replace(unsafe, u"_"_s);
    part.remove(edges);
    return part.isEmpty() ? fallback : part;
}

QString pdfExportFileName(const AthleteSheet& sheet) {
    // A leading "S" and the spaces after it are dropped because the name adds "_S" itself: "S
    // 24/25" gives "_S24_25", where keeping it would give "_SS_24_25".
    static const QRegularExpression leadingS(u"^[sS]\\s*"_s, QRegularExpression::UseUnicodePropertiesOption);
    QString season = sheet.f(sheetkeys::stagione);
    const QRegularExpressionMatch match = leadingS.match(season);
    if (match.hasMatch())
        season.remove(0, match.capturedLength());
    return safeFilePart(sheet.f(sheetkeys::cognome), u"Cognome"_s) + QLatin1Char('_') +
           safeFilePart(sheet.f(sheetkeys::nome), u"Nome"_s) + u"_S"_s + safeFilePart(season, u"xxxx"_s) +
           u".pdf"_s;
}

} // namespace deduvere::pdf
