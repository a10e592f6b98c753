#pragma once

#include "core/analysis/reassessment.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <optional>

namespace deduvere {

class TextField;

// Edits the reassessment interval and notice, in days. Yields the rule on "Salva" or Enter once
// both values are whole numbers in range; a value out of range stays, with the reason under it.
// None on "Annulla", Escape or closing the window.
class ReassessmentDialog : public QDialog {
    Q_OBJECT

public:
    ReassessmentDialog(const ReassessmentRule& rule, QWidget* parent = nullptr);

    static QCoro::Task<std::optional<ReassessmentRule>> ask(QWidget* parent, ReassessmentRule rule);

    ReassessmentRule rule() const { return rule_; }

private:
    void save();

    ReassessmentRule rule_;
    TextField* interval_;
    TextField* notice_;
};

} // namespace deduvere
