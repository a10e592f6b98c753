#pragma once

#include "models/athlete_sheet.h"
#include "services/pdf/pdf_document_theme.h"

namespace deduvere::pdf {

// Section 5: priorities, SMART goals, verification log, final notes and signatures.
void addWorkPlanPage(std::vector<Flow>& document, const PdfDocumentTheme& theme, const AthleteSheet& sheet);

} // namespace deduvere::pdf
