#pragma once

#include "core/report/pdf_document_theme.h"
#include "core/sheet/athlete_sheet.h"

namespace deduvere::pdf {

// Sections 2, 3 and 4: each assessment's table, radar and free texts. Reading the entries adds
// the empty ones of a sheet that had none, as the editor does.
void addAssessmentPages(std::vector<Flow>& document, const PdfDocumentTheme& theme, const AthleteSheet& sheet);

// The four objective indicators with their initial value, target and check date.
BlockPtr metricsTable(const AthleteSheet& sheet);

} // namespace deduvere::pdf
