#pragma once

#include "core/report/pdf_components.h"
#include "core/sheet/athlete_sheet.h"
#include "core/sheet/sheet_fields.h"

#include <functional>

namespace deduvere::pdf {

// Each field's label beside the sheet's value.
std::vector<LabelledValue> labelledValues(const AthleteSheet& sheet, const std::vector<SheetField>& fields);

// The sheet's values of a table of numbered rows under the columns' headings. With a lead
// heading, each row opens with the cell lead gives for its number.
BlockPtr sheetRowTable(const AthleteSheet& sheet, const RowTable& table, const QString& leadHeading = {},
                       const std::function<QString(int row)>& lead = {});

} // namespace deduvere::pdf
