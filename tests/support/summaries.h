#pragma once

#include "core/sheet/sheet_summary.h"

namespace deduvere::test {

// The home list's view of sheets made in a test.
inline SummaryList summariesOf(const SheetList& sheets) {
    SummaryList summaries;
    for (const auto& sheet : sheets)
        summaries.push_back(std::make_shared<SheetSummary>(SheetSummary::of(*sheet)));
    return summaries;
}

} // namespace deduvere::test
