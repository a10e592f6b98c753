#pragma once

#include "core/sheet/athlete_sheet.h"

#include <QByteArray>
#include <QStringList>

namespace deduvere {

// The names of the columns: identity keys, then "<item id>_valore" and "<item id>_priorita" for
// the 40 catalogue items, then the metrics' keys.
QStringList sheetsCsvHeader();

// One row per sheet, in the order given, under a header row: ";" between fields, CRLF line ends,
// UTF-8 with a byte order mark, fields quoted where RFC 4180 needs it, so that a spreadsheet
// opens it with the right columns and letters. A text that a spreadsheet would run as a formula
// is kept as text by a leading apostrophe.
QByteArray sheetsCsv(const SheetList& sheets);

// The same table written a sheet at a time, so that a long export can let the window breathe
// between sheets.
class SheetsCsvWriter {
public:
    SheetsCsvWriter();
    void add(const AthleteSheet& sheet);
    QByteArray bytes() const;

private:
    QString text_;
};

} // namespace deduvere
