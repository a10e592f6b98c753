#pragma once

#include "core/report/layout/pdf_layout.h"
#include "core/sheet/athlete_sheet.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <optional>

namespace deduvere {

// Builds the A4 report of a sheet as it is in memory, on a worker thread.
class PdfExportService {
public:
    // Fails when the bundled footer picture is missing or a block cannot be laid out.
    QCoro::Task<QByteArray> build(const AthleteSheet& sheet, std::optional<QByteArray> logoBytes);
};

// The families of Noto Sans Regular and Bold, bundled with the program; a system sans font stands
// in for a missing one.
pdf::Fonts reportFonts();

// The report's bytes, laid out and written on the calling thread; what build runs on its worker.
QByteArray renderSheetReport(const AthleteSheet& sheet, const QByteArray& assetBytes,
                             std::optional<QByteArray> logoBytes, const pdf::Fonts& fonts);

} // namespace deduvere
