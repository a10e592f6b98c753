#include "core/report/pdf_work_plan_page.h"

#include "core/report/pdf_components.h"
#include "core/sheet/sheet_vocabulary.h"

using namespace Qt::StringLiterals;

namespace deduvere::pdf {

namespace {

// Rows 1 to count of the fields prefix + row + suffix, optionally led by the row number.
std::vector<QStringList> rowTable(const AthleteSheet& sheet, const QString& prefix, int count,
                                  const QStringList& suffixes, bool numbered) {
    std::vector<QStringList> rows;
    for (int n = 1; n <= count; ++n) {
        QStringList cells;
        if (numbered)
            cells << QString::number(n);
        for (const QString& suffix : suffixes)
            cells << sheet.f(sheetkeys::rowKey(prefix, n, suffix));
        rows.push_back(cells);
    }
    return rows;
}

} // namespace

void addWorkPlanPage(std::vector<Flow>& document, const PdfDocumentTheme& theme, const AthleteSheet& sheet) {
    document.push_back(documentPage(theme, [&] {
        return std::vector<BlockPtr>{
            sectionBar(u"5. SINTESI E PIANO DI SVILUPPO"_s),
            spacer(7),
            subTitle(u"Sintesi delle priorità"_s),
            genericTable({u"PRIORITÀ"_s, u"AREA"_s, u"OBIETTIVO OSSERVABILE"_s, u"AZIONE / ESERCIZIO"_s},
                         rowTable(sheet, u"plan"_s, 3, {u"Area"_s, u"Obiettivo"_s, u"Azione"_s}, true)),
            subTitle(u"Obiettivi SMART / periodo di lavoro"_s),
            genericTable({u"OBIETTIVO"_s, u"MISURA"_s, u"SCADENZA"_s, u"STATO"_s, u"NOTE"_s},
                         rowTable(sheet, u"smart"_s, 3,
                                  {u"Obiettivo"_s, u"Misura"_s, u"Scadenza"_s, u"Stato"_s, u"Note"_s},
                                  false)),
            subTitle(u"Registro verifiche"_s),
            genericTable({u"DATA"_s, u"FOCUS VERIFICA"_s, u"RISULTATO / EVIDENZA"_s, u"VARIAZIONE PIANO"_s,
                          u"PROSSIMA VERIFICA"_s},
                         rowTable(sheet, u"ver"_s, 4,
                                  {u"Data"_s, u"Focus"_s, u"Risultato"_s, u"Variazione"_s, u"Prossima"_s},
                                  false)),
            textBox(u"Note finali del tecnico / feedback atleta"_s, sheet.f(u"noteFinali"_s)),
            twoColumns({{u"Data"_s, sheet.f(u"firmaData"_s)},
                        {u"Firma tecnico"_s, sheet.f(u"firmaTecnico"_s)},
                        {u"Firma atleta"_s, sheet.f(u"firmaAtleta"_s)}}),
        };
    }));
}

} // namespace deduvere::pdf
