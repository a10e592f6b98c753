/*
 * Labels the change of a score between two sheets: empty unless both are scored, otherwise "=" or
 * an arrow with the amount, so 3 then 5 gives "▲ +2".
 */
#include "core/analysis/sheet_comparison.h"

using namespace Qt::StringLiterals;

namespace deduvere {

QString scoreChangeText(int previous, int current) {
    if (!isScored(previous) || !isScored(current))
        return {};
    const int change = current - previous;
    if (change > 0)
        return u"▲ +%1"_s.arg(change);
    if (change < 0)
        return u"▼ −%1"_s.arg(-change);
    return u"="_s;
}

} // namespace deduvere
