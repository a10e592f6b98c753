#include "ui/kit/text_field.h"

#include "ui/theme/color_scheme.h"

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
    label_->setBuddy(edit_);
    edit_->setAccessibleName(label);
    error_->setFont(small);
    error_->hide();
    column->addWidget(label_);
    column->addWidget(edit_);
    column->addWidget(error_);
}

void TextField::setError(const QString& message) {
    error_->setText(message);
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(currentColorScheme().error.name()));
    error_->setVisible(!message.isEmpty());
    edit_->setAccessibleDescription(message);
}

} // namespace deduvere
