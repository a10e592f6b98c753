#pragma once

#include "core/sheet/athlete_sheet.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace deduvere {

// Delivers a sheet's report: to a file chosen in the save dialog, or to the printer.
class PdfOutputService {
public:
    QCoro::Task<void> savePdf(const AthleteSheet& sheet, std::optional<QByteArray> logoBytes) const;
    QCoro::Task<void> printPdf(const AthleteSheet& sheet, std::optional<QByteArray> logoBytes) const;
};

} // namespace deduvere
