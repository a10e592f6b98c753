#include "ui/home/technician_setup.h"

#include "ui/dialogs/technician_dialog.h"

#include <QWidget>

namespace deduvere {

TechnicianSetup::TechnicianSetup(QWidget* screen)
    : QObject(screen)
    , screen_(screen) {}

QCoro::Task<bool> TechnicianSetup::settle(QCoro::Task<std::optional<Technician>> stored) {
    QPointer<TechnicianSetup> self = this;
    std::optional<Technician> read = co_await stored;
    if (!self)
        co_return false;
    technician_ = read;
    if (technician_)
        co_return true;
    const std::optional<Technician> entered = co_await TechnicianDialog::ask(screen_);
    if (!self)
        co_return false;
    if (!entered) {
        screen_->window()->close();
        co_return false;
    }
    co_await repository_.save(*entered);
    if (!self)
        co_return false;
    technician_ = entered;
    co_return true;
}

QCoro::Task<void> TechnicianSetup::attributeLegacySheets() {
    try {
        // After the list: the lists show no author, and the picker reads it after this.
        co_await repository_.attributeLegacySheets(*technician_);
    } catch (const std::exception&) {
        // Left for the next start.
    }
}

} // namespace deduvere
