#include "ui/dialogs/organization_dialog.h"

#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/dialog_scrim.h"
#include "ui/kit/heading.h"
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
    setObjectName(u"organization-dialog"_s);
    setWindowTitle(u"Organizzazione"_s);
    setMinimumWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(16);
    column->addWidget(headingLabel(u"Organizzazione"_s, this));
    auto* field = new TextField(u"Nome organizzazione"_s, this);
    field_ = field->edit();
    field_->setObjectName(u"organization-name"_s);
    field_->setText(draft);
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) { draft_ = text; });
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
    if (!co_await answering)
        co_return std::nullopt;
    co_return dialog->draft();
}

} // namespace deduvere
