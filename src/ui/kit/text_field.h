#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace deduvere {

// A one-line text field with its label above and room for a message below.
class TextField : public QWidget {
    Q_OBJECT

public:
    TextField(const QString& label, QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    QString text() const { return edit_->text(); }
    // Shows the unit of the value after the field, as "giorni".
    void setUnit(const QString& unit);
    // Shows the message under the field; an empty message hides it.
    void setError(const QString& message);
    QString error() const { return error_->text(); }

private:
    QLabel* label_;
    QLineEdit* edit_;
    QLabel* error_;
    QString unit_;
};

} // namespace deduvere
