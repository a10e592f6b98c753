#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

class QWidget;

namespace deduvere {

// "Esporta CSV": the sheets with these ids, in this order, saved as one CSV table to the file
// chosen in the save dialog; the outcome told on screen.
QCoro::Task<void> exportSheetsCsv(QWidget* screen, QStringList ids);

} // namespace deduvere
