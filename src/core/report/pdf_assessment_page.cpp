/*
 * Builds the report's three assessment sections, one document page each. addAssessmentPages calls
 * addSection once per section with that section's definitions, chart title and extra blocks.
 * addSection reads the sheet's entry for each definition into one table row and one radar score.
 * It then appends a Flow that holds a column of section bar, scale legend, table, chart title and
 * radar, followed by the extras. metricsTable is also one of the extras of section 3.
 */
#include "core/report/pdf_assessment_page.h"

#include "core/report/pdf_components.h"
#include "core/report/pdf_radar.h"
#include "core/report/pdf_sheet_fields.h"
#include "core/sheet/assessment_definitions.h"
#include "core/sheet/sheet_vocabulary.h"

using namespace Qt::StringLiterals;

namespace deduvere::pdf {

namespace {

void addSection(std::vector<Flow>& document, const PdfDocumentTheme& theme, const AthleteSheet& sheet,
                const QString& title, const std::vector<AssessmentDefinition>& definitions,
                const QString& chartTitle, std::vector<BlockPtr> extras) {
    // Rows and scores are filled in definition order, so the numbered table rows and the radar's
    // points match one for one.
    std::vector<QStringList> rows;
    std::vector<int> scores;
    for (size_t i = 0; i < definitions.size(); ++i) {
        const AssessmentEntry& entry = sheet.a(definitions[i].id);
        // A score of 0 leaves the score cell blank but still sends 0 to the radar. For example, a
        // third definition with score 0 gives the row "3. label", "", priority, notes.
        rows.push_back({u"%1. %2"_s.arg(i + 1).arg(definitions[i].label),
                        entry.score == 0 ? QString() : QString::number(entry.score), entry.priority,
                        entry.notes});
        scores.push_back(entry.score);
    }
    // documentPage runs the builder before it returns, so capturing rows, scores and extras by
    // reference is enough.
    document.push_back(documentPage(theme, [&] {
        std::vector<BlockPtr> blocks{column(
            {sectionBar(title), spacer(7), assessmentScaleLegend(),
             genericTable({u"AREA / ELEMENTO"_s, u"VAL. 1-5"_s, u"PRIOR."_s, u"OSSERVAZIONI / CORREZIONI"_s},
                          rows),
             spacer(7),
             keptWithNext(text(chartTitle, {.size = 10, .bold = true, .alignment = Qt::AlignHCenter})),
             spacer(3), centred(pdfRadar(scores))},
            true)};
        // The extras follow the column as separate blocks, not inside it.
        blocks.insert(blocks.end(), extras.begin(), extras.end());
        return blocks;
    }));
}

} // namespace

BlockPtr metricsTable(const AthleteSheet& sheet) {
    // Table rows are counted from 1, so row 1 takes the first indicator name.
    return sheetRowTable(sheet, sheetfields::metrics, u"INDICATORE"_s,
                         [](int row) { return metricIndicatorNames().at(row - 1); });
}

void addAssessmentPages(std::vector<Flow>& document, const PdfDocumentTheme& theme,
                        const AthleteSheet& sheet) {
    auto box = [&sheet](const SheetField& field) { return textBox(field.label, sheet.f(field.key)); };
    // Mental fields are used by position: the first four as full boxes, the fifth and sixth as the
    // side-by-side pair.
    const std::vector<SheetField>& mental = sheetfields::mental;
    addSection(document, theme, sheet, u"2. ANALISI TECNICA - FONDAMENTALI"_s, fundamentalsDefinitions(),
               u"PROFILO RADAR - FONDAMENTALI"_s,
               {box(sheetfields::sec2PuntiForza), box(sheetfields::sec2Errori)});
    addSection(document, theme, sheet, u"3. ANALISI TECNICA - ESECUZIONE E PRESTAZIONE"_s,
               executionDefinitions(), u"PROFILO RADAR - ESECUZIONE E PRESTAZIONE"_s,
               {subTitle(u"Indicatori oggettivi / test di riferimento"_s), metricsTable(sheet),
                box(sheetfields::sec3Azioni)});
    addSection(document, theme, sheet, u"4. ANALISI MENTALE"_s, mentalDefinitions(),
               u"PROFILO RADAR - AREA MENTALE"_s,
               {subTitle(u"Profilo mentale in gara"_s), box(mental[0]), box(mental[1]), box(mental[2]),
                box(mental[3]),
                // The two short answers side by side.
                twoColumns(labelledValues(sheet, {mental[4], mental[5]}))});
}

} // namespace deduvere::pdf
