/*
 * Builds a dialog that asks for a surname and a first name and keeps it open until both are
 * filled. submit checks both with required and accepts only when neither is blank. reject is
 * overridden to bring the window forward instead of closing. closeEvent lets a close through only
 * once the dialog is accepted, or when the close comes from the window system, which ends as
 * Rejected. ask shows the dialog over a scrim, waits for finished, and turns Accepted into the
 * trimmed technician and anything else into none.
 */
#include "ui/dialogs/technician_dialog.h"

#include "core/platform/async/next_signal.h"
#include "ui/kit/buttons.h"
#include "ui/kit/dialog/dialog_frame.h"
#include "ui/kit/dialog/dialog_scrim.h"
#include "ui/kit/text_field.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

TechnicianDialog::TechnicianDialog(QWidget* parent)
    : QDialog(parent)
    , lastName_(new TextField(u"Cognome"_s, this))
    , firstName_(new TextField(u"Nome"_s, this)) {
    setModal(true);
    lastName_->edit()->setObjectName(u"technician-last-name"_s);
    firstName_->edit()->setObjectName(u"technician-first-name"_s);

    QVBoxLayout* column = dialogColumn(this, u"technician-dialog"_s, u"Dati del tecnico"_s, 360, 0);
    column->addSpacing(16);
    column->addWidget(lastName_);
    column->addSpacing(12);
    column->addWidget(firstName_);
    column->addSpacing(20);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save = new LabelButton(u"Salva"_s, ButtonVariant::Filled, std::nullopt, this);
    // As the default button, it also runs submit when Enter is pressed in either field.
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &TechnicianDialog::submit);
    buttons->addWidget(save);
    column->addLayout(buttons);
}

QCoro::Task<std::optional<Technician>> TechnicianDialog::ask(QWidget* parent) {
    QPointer<TechnicianDialog> dialog = new TechnicianDialog(parent);
    // Over a scrim rather than modal to the toolkit, which would drop the main window's close.
    openOverScrim(dialog);
    // Resolves with the code that finished carries, whether from accept or from done(Rejected).
    NextSignal finished(dialog.data(), &QDialog::finished);
    const std::optional<int> result = co_await finished;
    if (!dialog) // the window went first
        co_return std::nullopt;
    // deleteLater rather than delete, so the dialog still exists for the technician() read below
    // and is freed later by the event loop.
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return dialog->technician();
}

Technician TechnicianDialog::technician() const {
    Technician technician;
    // Trimmed, so " Rossi " is stored as "Rossi"; submit has already refused names that trim to
    // nothing.
    technician.firstName = firstName_->text().trimmed();
    technician.lastName = lastName_->text().trimmed();
    return technician;
}

std::optional<QString> TechnicianDialog::required(const QString& text) {
    // A text of only spaces, such as "   ", trims to empty and gets the error; an engaged optional
    // means an error, none means the field is filled.
    if (text.trimmed().isEmpty())
        return u"Campo obbligatorio"_s;
    return std::nullopt;
}

void TechnicianDialog::reject() {
    // Escape or a click on the scrim: the dialog stays, in front.
    activateWindow();
}

void TechnicianDialog::closeEvent(QCloseEvent* event) {
    // Once the dialog is accepted, a close goes through untouched.
    if (result() == QDialog::Accepted)
        return;
    // A spontaneous close comes from the window system and ends the dialog as Rejected, so ask
    // yields none; a close requested from within the program is ignored and the dialog stays.
    if (event->spontaneous())
        done(QDialog::Rejected);
    else
        event->ignore();
}

void TechnicianDialog::submit() {
    // Both fields are checked before returning so both errors show together, and a field that is
    // now filled has its old error cleared with an empty string.
    const auto lastNameError = required(lastName_->text());
    const auto firstNameError = required(firstName_->text());
    lastName_->setError(lastNameError.value_or(QString()));
    firstName_->setError(firstNameError.value_or(QString()));
    if (lastNameError || firstNameError)
        return;
    accept();
}

} // namespace deduvere
