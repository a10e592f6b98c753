/*
 * Turns sheet values into the report's tabular pieces: label and value pairs, and a numbered-row
 * table whose cells are read through cellKey by row number and column.
 */
#include "core/report/pdf_sheet_fields.h"

namespace deduvere::pdf {

std::vector<LabelledValue> labelledValues(const AthleteSheet& sheet, const std::vector<SheetField>& fields) {
    std::vector<LabelledValue> pairs;
    for (const SheetField& field : fields)
        pairs.emplace_back(field.label, sheet.f(field.key));
    return pairs;
}

BlockPtr sheetRowTable(const AthleteSheet& sheet, const RowTable& table, const QString& leadHeading,
                       const std::function<QString(int row)>& lead) {
    QStringList headings;
    // Only lead decides whether the extra column exists; a lead heading without lead is ignored.
    // Either way, the headings and each row's cells stay the same length.
    if (lead)
        headings << leadHeading;
    for (const RowColumn& column : table.columns)
        headings << column.heading;
    std::vector<QStringList> rows;
    // Rows are numbered from 1, so a table with rows 0 gets no body rows.
    for (int n = 1; n <= table.rows; ++n) {
        QStringList cells;
        if (lead)
            cells << lead(n);
        for (const RowColumn& column : table.columns)
            cells << sheet.f(sheetfields::cellKey(table, n, column));
        rows.push_back(cells);
    }
    return genericTable(headings, rows);
}

} // namespace deduvere::pdf
