#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

#include <optional>

class QLineEdit;

namespace deduvere {

// Edits the organization name. Yields the text on "Salva" or Enter (even an empty one) and
// none on "Annulla", Escape or closing the window.
class OrganizationDialog : public QDialog {
    Q_OBJECT

public:
    OrganizationDialog(const QString& draft, QWidget* parent = nullptr);

    static QCoro::Task<std::optional<QString>> ask(QWidget* parent, QString draft);

    QString draft() const { return draft_; }

private:
    QString draft_;
    QLineEdit* field_;
};

} // namespace deduvere
