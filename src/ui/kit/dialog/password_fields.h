#pragma once

#include "core/platform/secret_bytes.h"

#include <QString>
#include <initializer_list>

class QCheckBox;
class QLineEdit;
class QWidget;

namespace deduvere {

class TextField;

// A text field that shows dots for what is typed.
TextField* passwordField(const QString& label, const QString& objectName, QWidget* parent);

// "Mostra password": shows or hides what the fields hold.
QCheckBox* showPasswordToggle(std::initializer_list<TextField*> fields, QWidget* parent);

// The field's text as bytes; the field is emptied and the text copy taken on the way wiped.
SecretBytes takeSecret(QLineEdit* edit);

// Empties the field, its edit history included, and wipes its text where no one else holds it.
void clearSecret(QLineEdit* edit);

} // namespace deduvere
