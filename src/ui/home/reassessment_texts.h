#pragma once

#include "core/analysis/reassessment.h"

#include <QString>

namespace deduvere {

// The card's badge: "Da rivalutare", "In scadenza", or "" when nothing is due.
QString reassessmentBadgeText(ReassessmentState state);
// The end of a card's description: "Da rivalutare dal 12/03/2026" and the like.
QString reassessmentCardText(const Reassessment& reassessment);
// The line under the picker's title.
QString reassessmentPickerText(const Reassessment& reassessment);

} // namespace deduvere
