/*
 * Edits the organization name in a one-field dialog. draft_ follows every edit, so ask can read
 * the text whichever way the dialog was accepted.
 */
#include "ui/dialogs/organization_dialog.h"

#include "ui/kit/dialog/dialog_frame.h"
#include "ui/kit/dialog/dialog_scrim.h"
#include "ui/kit/text_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

OrganizationDialog::OrganizationDialog(const QString& draft, QWidget* parent)
    : QDialog(parent)
    , draft_(draft) {
    QVBoxLayout* column = dialogColumn(this, u"organization-dialog"_s, u"Organizzazione"_s, 380, 16);
    auto* field = new TextField(u"Nome organizzazione"_s, this);
    field_ = field->edit();
    field_->setObjectName(u"organization-name"_s);
    field_->setText(draft);
    // Copies each change into draft_, so draft() returns the latest text without reading the
    // field.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) { draft_ = text; });
    // Enter copies the text once more and accepts at once, with no check: an empty name is
    // accepted too.
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        draft_ = field_->text();
        accept();
    });
    column->addWidget(field);
    column->addLayout(cancelAndConfirmRow(this, u"Salva"_s, [this] { accept(); }));
    field_->setFocus();
}

QCoro::Task<std::optional<QString>> OrganizationDialog::ask(QWidget* parent, QString draft) {
    QPointer<OrganizationDialog> dialog = new OrganizationDialog(draft, parent);
    QCoro::Task<bool> answering = acceptedOverScrim(dialog);
    // On refusal the answer is none; otherwise it is the draft exactly as typed.
    if (!co_await answering)
        co_return std::nullopt;
    co_return dialog->draft();
}

} // namespace deduvere
