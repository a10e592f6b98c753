#pragma once

#include "core/report/pdf_document_theme.h"
#include "core/sheet/athlete_sheet.h"

namespace deduvere::pdf {

// Labels of the marked options ("key:Label" texts), in list order, joined by ", ".
QString checked(const AthleteSheet& sheet, const QStringList& options);

// Section 1: title, personal data, sports profile, equipment and preliminary notes.
void addProfilePage(std::vector<Flow>& document, const PdfDocumentTheme& theme, const AthleteSheet& sheet);

} // namespace deduvere::pdf
