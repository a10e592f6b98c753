#pragma once

#include "core/sheet/athlete_sheet.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <optional>

namespace deduvere {

// Builds the sheet's report as it is in memory and writes it to the file chosen in the save
// dialog; nothing when the dialog is cancelled.
QCoro::Task<void> saveSheetReport(AthleteSheet sheet, std::optional<QByteArray> logoBytes);

// Builds the sheet's report and hands it to the print dialog, named after the sheet.
QCoro::Task<void> printSheetReport(AthleteSheet sheet, std::optional<QByteArray> logoBytes);

} // namespace deduvere
