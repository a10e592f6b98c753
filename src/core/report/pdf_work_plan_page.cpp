/*
 * Lays out section 5 as one flow: three numbered-row tables read from the sheet, then final notes
 * and signatures. Only the priority table has a lead column. Its cells are the row numbers 1, 2, 3
 * and so on, taken from the row index, with no sheet field read for them.
 */
#include "core/report/pdf_work_plan_page.h"

#include "core/report/pdf_components.h"
#include "core/report/pdf_sheet_fields.h"

using namespace Qt::StringLiterals;

namespace deduvere::pdf {

void addWorkPlanPage(std::vector<Flow>& document, const PdfDocumentTheme& theme, const AthleteSheet& sheet) {
    document.push_back(documentPage(theme, [&] {
        return std::vector<BlockPtr>{
            sectionBar(u"5. SINTESI E PIANO DI SVILUPPO"_s),
            spacer(7),
            subTitle(u"Sintesi delle priorità"_s),
            sheetRowTable(sheet, sheetfields::plan, u"PRIORITÀ"_s,
                          [](int row) { return QString::number(row); }),
            subTitle(u"Obiettivi SMART / periodo di lavoro"_s),
            sheetRowTable(sheet, sheetfields::smart),
            subTitle(u"Registro verifiche"_s),
            sheetRowTable(sheet, sheetfields::verifications),
            textBox(sheetfields::noteFinali.label, sheet.f(sheetfields::noteFinali.key)),
            twoColumns(labelledValues(sheet, sheetfields::signatures)),
        };
    }));
}

} // namespace deduvere::pdf
