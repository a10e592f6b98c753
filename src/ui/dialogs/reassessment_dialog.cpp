/*
 * Builds a dialog with two day fields, interval and notice, each filled from the rule it was
 * given, and turns its answer into an optional rule. Enter in either field and the confirm button
 * both run save. save checks both fields against their ranges and only then stores them in rule_
 * and accepts. ask waits for the dialog over a scrim and reads rule_ back only when it was
 * accepted.
 */
#include "ui/dialogs/reassessment_dialog.h"

#include "core/analysis/reassessment_store.h"
#include "ui/kit/dialog/dialog_frame.h"
#include "ui/kit/dialog/dialog_scrim.h"
#include "ui/kit/text_field.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {

// Builds one labelled field with a days unit, gives its edit the object name passed in, and starts
// it at the current value, so 30 shows as "30".
TextField* daysField(const QString& label, const QString& name, int days, QWidget* parent) {
    auto* field = new TextField(label, parent);
    field->edit()->setObjectName(name);
    field->edit()->setText(QString::number(days));
    field->setUnit(u"giorni"_s);
    return field;
}

// The days in the field, or none after showing why they are refused.
std::optional<int> readDays(TextField* field, DayRange range) {
    bool isNumber = false;
    // toInt on the trimmed text takes only a whole number: " 14 " reads 14, while "14.5" or an
    // empty field leaves isNumber false and falls through to the error.
    const int days = field->text().trimmed().toInt(&isNumber);
    if (isNumber && range.contains(days)) {
        // A valid value clears any reason left from an earlier attempt.
        field->setError(QString());
        return days;
    }
    field->setError(u"Inserisci un numero di giorni da %1 a %2"_s.arg(range.min).arg(range.max));
    return std::nullopt;
}

} // namespace

ReassessmentDialog::ReassessmentDialog(const ReassessmentRule& rule, QWidget* parent)
    : QDialog(parent)
    , rule_(rule)
    , interval_(
          daysField(u"Intervallo di rivalutazione"_s, u"reassessment-interval"_s, rule.intervalDays, this))
    , notice_(daysField(u"Preavviso"_s, u"reassessment-notice"_s, rule.noticeDays, this)) {
    QVBoxLayout* column = dialogColumn(this, u"reassessment-dialog"_s, u"Rivalutazioni"_s, 380, 16);
    column->addWidget(interval_);
    column->addWidget(notice_);
    // Enter in either field saves just as the button does, so a value out of range also blocks
    // closing from the keyboard.
    for (TextField* field : {interval_, notice_})
        connect(field->edit(), &QLineEdit::returnPressed, this, &ReassessmentDialog::save);
    column->addLayout(cancelAndConfirmRow(this, u"Salva"_s, [this] { save(); }));
    interval_->edit()->setFocus();
}

void ReassessmentDialog::save() {
    // Both read, so that both reasons show at once.
    const std::optional<int> interval = readDays(interval_, reassessmentIntervalRange);
    const std::optional<int> notice = readDays(notice_, reassessmentNoticeRange);
    if (!interval || !notice)
        return;
    // Nothing is stored until both values pass, so a refused save leaves rule_ as it was given.
    rule_ = {*interval, *notice};
    accept();
}

QCoro::Task<std::optional<ReassessmentRule>> ReassessmentDialog::ask(QWidget* parent, ReassessmentRule rule) {
    QPointer<ReassessmentDialog> dialog = new ReassessmentDialog(rule, parent);
    QCoro::Task<bool> answering = acceptedOverScrim(dialog);
    // A false answer from the scrim yields none without reading the dialog at all.
    if (!co_await answering)
        co_return std::nullopt;
    // Read only after acceptance, so it holds the values save checked.
    const ReassessmentRule chosen = dialog->rule();
    co_return chosen;
}

} // namespace deduvere
