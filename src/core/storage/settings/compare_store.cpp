/*
 * Keeps the compare-previous flag as "1" or "0" text under its own key through SettingsRepository.
 */
#include "core/storage/settings/compare_store.h"

using namespace Qt::StringLiterals;

namespace deduvere {

namespace {
const QString compareKey = u"compare_previous"_s;
} // namespace

QCoro::Task<bool> CompareStore::load() {
    const auto stored = co_await settings_.read(compareKey);
    // Any other stored text, or no row at all, reads as off.
    co_return stored == u"1"_s;
}

QCoro::Task<void> CompareStore::save(bool on) {
    const QString text = on ? u"1"_s : u"0"_s;
    co_await settings_.write(compareKey, text);
}

} // namespace deduvere
