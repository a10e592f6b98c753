#pragma once

#include "core/storage/settings/typed_setting.h"

namespace deduvere {

// Kept as "1" or "0"; off unless stored as "1".
struct CompareText {
    using Value = bool;
    static const QString& key();
    static bool fromText(const std::optional<QString>& stored);
    static QString toText(bool on);
};

// Whether the editor compares a sheet with the athlete's previous one.
class CompareStore : public TypedSetting<CompareText> {};

} // namespace deduvere
