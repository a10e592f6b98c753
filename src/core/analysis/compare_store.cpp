/*
 * Maps the compare setting to its stored text: "1" reads as on, and any other text, or nothing
 * stored, reads as off.
 */
#include "core/analysis/compare_store.h"

#include "core/storage/settings/settings_keys.h"

using namespace Qt::StringLiterals;

namespace deduvere {

const QString& CompareText::key() { return settingsKeys::comparePrevious; }

bool CompareText::fromText(const std::optional<QString>& stored) { return stored == u"1"_s; }

QString CompareText::toText(bool on) { return on ? u"1"_s : u"0"_s; }

} // namespace deduvere
