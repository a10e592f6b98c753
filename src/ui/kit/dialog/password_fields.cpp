#include "ui/kit/dialog/password_fields.h"

#include "ui/kit/text_field.h"

#include <QCheckBox>
#include <QLineEdit>
#include <vector>

using namespace Qt::StringLiterals;

namespace deduvere {

TextField* passwordField(const QString& label, const QString& objectName, QWidget* parent) {
    auto* field = new TextField(label, parent);
    field->edit()->setObjectName(objectName);
    field->edit()->setEchoMode(QLineEdit::Password);
    return field;
}

QCheckBox* showPasswordToggle(std::initializer_list<TextField*> fields, QWidget* parent) {
    auto* toggle = new QCheckBox(u"Mostra password"_s, parent);
    toggle->setObjectName(u"show-password"_s);
    toggle->setAccessibleName(toggle->text());
    QObject::connect(toggle, &QCheckBox::toggled, parent,
                     [edits = std::vector<TextField*>(fields)](bool shown) {
                         for (TextField* field : edits)
                             field->edit()->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
                     });
    return toggle;
}

SecretBytes takeSecret(QLineEdit* edit) {
    QString text = edit->text();
    // Setting a new text drops the field's own copy and its edit history, so the copy taken
    // here is the last holder and can be wiped in place.
    edit->setText(QString());
    SecretBytes secret = SecretBytes::fromText(text);
    wipeText(text);
    return secret;
}

void clearSecret(QLineEdit* edit) {
    takeSecret(edit);
}

} // namespace deduvere
