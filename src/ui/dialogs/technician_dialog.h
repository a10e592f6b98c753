#pragma once

#include "core/storage/settings/technician.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <optional>

namespace deduvere {

class TextField;

// Asks the coach's surname and name once. "Salva" with both names closes it; Escape and clicks
// beside it do nothing. Closing its window from the desktop means leaving the program.
class TechnicianDialog : public QDialog {
    Q_OBJECT

public:
    explicit TechnicianDialog(QWidget* parent = nullptr);

    // Shows the dialog over its parent's window and yields the technician entered, names
    // trimmed; none when its window was closed from the desktop.
    static QCoro::Task<std::optional<Technician>> ask(QWidget* parent);

    Technician technician() const;
    // "Campo obbligatorio" unless the text holds more than white space.
    static std::optional<QString> required(const QString& text);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void submit();

    TextField* lastName_;
    TextField* firstName_;
};

} // namespace deduvere
