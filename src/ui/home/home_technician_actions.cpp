// The technician of this installation, settled when the home screen starts.

#include "core/errors.h"
#include "ui/dialogs/technician_dialog.h"
#include "ui/home/home_screen.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace deduvere {

QCoro::Task<void> HomeScreen::initialize(StartReads reads) {
    QPointer<HomeScreen> self = this;
    try {
        std::optional<Technician> stored = co_await reads.technician;
        if (!self)
            co_return;
        technician_ = stored;
        if (!technician_) {
            const std::optional<Technician> entered = co_await TechnicianDialog::ask(this);
            if (!self)
                co_return;
            if (!entered) { // the coach closed the dialog's window: nothing is stored
                window()->close();
                co_return;
            }
            co_await technicianRepository_.save(*entered);
            if (!self)
                co_return;
            technician_ = entered;
        }
    } catch (const std::exception& error) {
        if (self)
            showInitializationError(u"Impossibile leggere o salvare i dati del tecnico: %1"_s.arg(failureText(error)));
        co_return;
    }
    try {
        co_await showSheets(std::move(reads.rule), std::move(reads.summaries));
    } catch (const std::exception& error) {
        if (self)
            showLoadFailure(error);
        co_return;
    }
    if (!self)
        co_return;
    try {
        // After the list: the lists show no author, and the picker reads it after this.
        co_await technicianRepository_.attributeLegacySheets(*technician_);
    } catch (const std::exception&) {
        // Left for the next start.
    }
    if (self)
        co_await checkHealth();
}

} // namespace deduvere
