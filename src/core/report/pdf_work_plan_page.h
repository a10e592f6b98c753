#pragma once

#include "core/report/pdf_document_theme.h"
#include "core/sheet/athlete_sheet.h"

namespace deduvere::pdf {

// Section 5: priorities, SMART goals, verification log, final notes and signatures.
void addWorkPlanPage(std::vector<Flow>& document, const PdfDocumentTheme& theme, const AthleteSheet& sheet);

} // namespace deduvere::pdf
