#include "core/report/pdf_assessment_page.h"

#include "core/report/pdf_components.h"
#include "core/report/pdf_radar.h"
#include "core/sheet/assessment_definitions.h"
#include "core/sheet/sheet_vocabulary.h"

using namespace Qt::StringLiterals;

namespace deduvere::pdf {

namespace {

void addSection(std::vector<Flow>& document, const PdfDocumentTheme& theme, const AthleteSheet& sheet,
                const QString& title, const std::vector<AssessmentDefinition>& definitions,
                const QString& chartTitle, std::vector<BlockPtr> extras) {
    std::vector<QStringList> rows;
    std::vector<int> scores;
    for (size_t i = 0; i < definitions.size(); ++i) {
        const AssessmentEntry& entry = sheet.a(definitions[i].id);
        rows.push_back({u"%1. %2"_s.arg(i + 1).arg(definitions[i].label),
                        entry.score == 0 ? QString() : QString::number(entry.score), entry.priority,
                        entry.notes});
        scores.push_back(entry.score);
    }
    document.push_back(documentPage(theme, [&] {
        std::vector<BlockPtr> blocks{column(
            {sectionBar(title), spacer(7), assessmentScaleLegend(),
             genericTable({u"AREA / ELEMENTO"_s, u"VAL. 1-5"_s, u"PRIOR."_s, u"OSSERVAZIONI / CORREZIONI"_s},
                          rows),
             spacer(7),
             keptWithNext(text(chartTitle, {.size = 10, .bold = true, .alignment = Qt::AlignHCenter})),
             spacer(3), centred(pdfRadar(scores))},
            true)};
        blocks.insert(blocks.end(), extras.begin(), extras.end());
        return blocks;
    }));
}

} // namespace

BlockPtr metricsTable(const AthleteSheet& sheet) {
    std::vector<QStringList> rows;
    const QString prefix = u"met"_s;
    for (int n = 1; n <= 4; ++n)
        rows.push_back({metricIndicatorNames().at(n - 1), sheet.f(sheetkeys::rowKey(prefix, n, u"Ini"_s)),
                        sheet.f(sheetkeys::rowKey(prefix, n, u"Target"_s)),
                        sheet.f(sheetkeys::rowKey(prefix, n, u"Data"_s))});
    return genericTable({u"INDICATORE"_s, u"VALORE INIZIALE"_s, u"TARGET"_s, u"DATA VERIFICA"_s}, rows);
}

void addAssessmentPages(std::vector<Flow>& document, const PdfDocumentTheme& theme, const AthleteSheet& sheet) {
    auto f = [&sheet](const char* key) { return sheet.f(QString::fromLatin1(key)); };
    addSection(document, theme, sheet, u"2. ANALISI TECNICA - FONDAMENTALI"_s, fundamentalsDefinitions(),
               u"PROFILO RADAR - FONDAMENTALI"_s,
               {textBox(u"Sintesi tecnica - punti di forza osservati"_s, f("sec2PuntiForza")),
                textBox(u"Errori ricorrenti / cause probabili / verifica video"_s, f("sec2Errori"))});
    addSection(document, theme, sheet, u"3. ANALISI TECNICA - ESECUZIONE E PRESTAZIONE"_s,
               executionDefinitions(), u"PROFILO RADAR - ESECUZIONE E PRESTAZIONE"_s,
               {subTitle(u"Indicatori oggettivi / test di riferimento"_s), metricsTable(sheet),
                textBox(u"Azioni tecniche prioritarie (massimo 3) / esercizi proposti"_s, f("sec3Azioni"))});
    addSection(
        document, theme, sheet, u"4. ANALISI MENTALE"_s, mentalDefinitions(),
        u"PROFILO RADAR - AREA MENTALE"_s,
        {subTitle(u"Profilo mentale in gara"_s),
         textBox(u"PRIMA DELLA GARA - pensieri, livello di attivazione, routine"_s, f("mentalPrima")),
         textBox(u"DURANTE LA GARA - trigger, cali attentivi, strategie efficaci"_s, f("mentalDurante")),
         textBox(u"DOPO UN ERRORE - reazione tipica e tempo di recupero"_s, f("mentalErrore")),
         textBox(u"NEI TIRI DECISIVI - comportamenti, segnali corporei, focus"_s, f("mentalDecisivi")),
         twoColumns({{u"STRATEGIA DI RESET PREFERITA"_s, f("mentalReset")},
                     {u"PAROLE CHIAVE / CUE MENTALI"_s, f("mentalCue")}})});
}

} // namespace deduvere::pdf
