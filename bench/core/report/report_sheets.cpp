/*
 * Builds the sheets the report benchmarks and the sample writer share: the generated sheet with
 * every assessment scored, a variant whose observations and text boxes hold long paragraphs, and
 * the flat text lines that the plain-lines floor draws.
 */
#include "core/report/report_sheets.h"

#include "sheet_generator.h"

namespace deduvere::bench {

namespace {

QStringList assessmentIds(const AthleteSheet& sheet) {
    QStringList ids;
    for (const auto& [id, entry] : sheet.assessments())
        ids << id;
    return ids;
}

} // namespace

// Scores cycle 1 to 5 by position, so the first and sixth entries both get 1; every priority is A,
// and each note names its own id so no two are equal.
AthleteSheet fullReportSheet() {
    AthleteSheet sheet = makeSheet(7);
    int n = 0;
    for (const QString& id : assessmentIds(sheet))
        sheet.a(id) = {n++ % 5 + 1, QStringLiteral("A"),
                       QStringLiteral("Osservazione dettagliata sull’elemento %1").arg(id)};
    return sheet;
}

AthleteSheet longNoteReportSheet() {
    // Starts from the full sheet, so scores and priorities stay the same and only the texts grow.
    AthleteSheet sheet = fullReportSheet();
    const QString sentence =
        QStringLiteral("Durante la trazione il gomito scende e la spalla sale; ripetere al bersaglio "
                       "vicino con l’elastico, poi verificare con il video laterale. ");
    // Each its own, as no two observations are alike: a report lays out equal texts only once.
    for (const QString& id : assessmentIds(sheet))
        sheet.a(id).notes = id + QStringLiteral(": ") + sentence.repeated(3);
    // Nine text boxes, each its key, a colon and the sentence twelve times, the key keeping them
    // distinct.
    for (const char* key : {"notePreliminari", "sec2PuntiForza", "sec2Errori", "sec3Azioni", "mentalPrima",
                            "mentalDurante", "mentalErrore", "mentalDecisivi", "noteFinali"})
        sheet.setField(QString::fromLatin1(key),
                       QString::fromLatin1(key) + QStringLiteral(": ") + sentence.repeated(12));
    return sheet;
}

// Fields first, then assessments, each in the order the sheet's containers iterate.
QStringList textsOf(const AthleteSheet& sheet) {
    QStringList texts;
    for (const auto& [key, value] : sheet.fields())
        texts << key + QStringLiteral(": ") + value;
    for (const auto& [id, entry] : sheet.assessments())
        texts << id + QStringLiteral(" ") + QString::number(entry.score) + QStringLiteral(" ") +
                     entry.priority + QStringLiteral(" ") + entry.notes;
    return texts;
}

} // namespace deduvere::bench
