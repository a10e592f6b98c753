/*
 * Turns a reassessment's state and due date into the short Italian texts shown on home-screen
 * cards, their badges and the picker, switching on the state and adding the formatted date after a
 * fixed phrase.
 */
#include "ui/home/reassessment_texts.h"

using namespace Qt::StringLiterals;

namespace deduvere {

QString reassessmentBadgeText(ReassessmentState state) {
    switch (state) {
    case ReassessmentState::Overdue: return u"Da rivalutare"_s;
    case ReassessmentState::DueSoon: return u"In scadenza"_s;
    case ReassessmentState::Current: return {};
    }
    // Reached only for a value outside the three enumerators, which yields an empty badge.
    return {};
}

QString reassessmentCardText(const Reassessment& reassessment) {
    const QString date = italianDateText(reassessment.dueDate);
    switch (reassessment.state) {
    case ReassessmentState::Overdue: return u"Da rivalutare dal "_s + date;
    case ReassessmentState::DueSoon: return u"In scadenza il "_s + date;
    case ReassessmentState::Current: return u"Prossima rivalutazione "_s + date;
    }
    return {};
}

QString reassessmentPickerText(const Reassessment& reassessment) {
    const QString date = italianDateText(reassessment.dueDate);
    // Only Overdue gets its own wording; DueSoon and Current share the "Prossima rivalutazione:"
    // line.
    return reassessment.state == ReassessmentState::Overdue ? u"Rivalutazione scaduta il "_s + date
                                                            : u"Prossima rivalutazione: "_s + date;
}

} // namespace deduvere
