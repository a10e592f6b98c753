#pragma once

#include "core/storage/settings/technician.h"
#include "core/storage/settings/technician_repository.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <optional>

class QWidget;

namespace deduvere {

// The technician of this installation, settled when the home screen starts: read, or asked for
// with "Dati del tecnico" and stored.
class TechnicianSetup : public QObject {
    Q_OBJECT

public:
    explicit TechnicianSetup(QWidget* screen);

    const std::optional<Technician>& technician() const { return technician_; }

    // The stored technician, read for settle.
    QCoro::Task<std::optional<Technician>> read() { return repository_.read(); }

    // False when the coach closed the dialog's window: nothing is stored and the window closes.
    // A failure to read or store is thrown.
    QCoro::Task<bool> settle(QCoro::Task<std::optional<Technician>> stored);
    // Gives the sheets without author the technician; a failure leaves them for the next start.
    QCoro::Task<void> attributeLegacySheets();

private:
    QPointer<QWidget> screen_;
    TechnicianRepository repository_;
    std::optional<Technician> technician_;
};

} // namespace deduvere
