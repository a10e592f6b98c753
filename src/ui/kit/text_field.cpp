/*
 * A column of label, line edit and hidden message label. setUnit moves the edit into a row with a
 * unit label in the same slot. setError shows a message and makes it the edit's accessible
 * description, falling back to the unit once the message is cleared.
 */
#include "ui/kit/text_field.h"

#include "ui/theme/color_scheme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace deduvere {

TextField::TextField(const QString& label, QWidget* parent)
    : QWidget(parent)
    , label_(new QLabel(label, this))
    , edit_(new QLineEdit(this))
    , error_(new QLabel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QFont small = label_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    label_->setFont(small);
    // The label's mnemonic moves focus to the edit.
    label_->setBuddy(edit_);
    edit_->setAccessibleName(label);
    error_->setFont(small);
    error_->hide();
    column->addWidget(label_);
    column->addWidget(edit_);
    column->addWidget(error_);
}

void TextField::setUnit(const QString& unit) {
    // The cast relies on the constructor having installed a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(layout());
    const int at = column->indexOf(edit_);
    column->removeWidget(edit_);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(edit_, 1);
    row->addWidget(new QLabel(unit, this));
    column->insertLayout(at, row);
    unit_ = unit;
    // A screen reader says the unit after the value, as the eye reads it beside the field.
    edit_->setAccessibleDescription(unit_);
}

void TextField::setError(const QString& message) {
    error_->setText(message);
    // The error colour is fixed from the scheme current at this call.
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(currentColorScheme().error.name()));
    error_->setVisible(!message.isEmpty());
    // Example: with unit "giorni", setError with a message and then with an empty one brings the
    // description back to "giorni".
    edit_->setAccessibleDescription(message.isEmpty() ? unit_ : message);
}

} // namespace deduvere
