#pragma once

#include "core/analysis/reassessment.h"
#include "core/storage/settings/typed_setting.h"

namespace deduvere {

// The values a setting in days accepts, both ends included.
struct DayRange {
    int min;
    int max;
    constexpr bool contains(int days) const { return days >= min && days <= max; }
};
inline constexpr DayRange reassessmentIntervalRange{1, 3650};
inline constexpr DayRange reassessmentNoticeRange{0, 365};

// Kept as a decimal number; the default when never written or not a number in range.
struct ReassessmentIntervalText {
    using Value = int;
    static const QString& key();
    static int fromText(const std::optional<QString>& stored);
    static QString toText(int days);
};

struct ReassessmentNoticeText {
    using Value = int;
    static const QString& key();
    static int fromText(const std::optional<QString>& stored);
    static QString toText(int days);
};

// The two settings read and written together, as the rule they make.
class ReassessmentStore {
public:
    QCoro::Task<ReassessmentRule> load();
    QCoro::Task<void> save(ReassessmentRule rule);

private:
    TypedSetting<ReassessmentIntervalText> interval_;
    TypedSetting<ReassessmentNoticeText> notice_;
};

} // namespace deduvere
