#pragma once

#include "core/storage/settings/settings_repository.h"

#include <QCoro/QCoroTask>

namespace deduvere {

// One setting read and written as a value of its own type. Text says where it is kept and how:
//   static const QString& key();
//   static Value fromText(const std::optional<QString>& stored); // none: never written
//   static QString toText(const Value& value);
template <typename Text>
class TypedSetting {
public:
    using Value = typename Text::Value;

    QCoro::Task<Value> load() {
        const std::optional<QString> stored = co_await settings_.read(Text::key());
        co_return Text::fromText(stored);
    }

    QCoro::Task<void> save(Value value) {
        const QString text = Text::toText(value);
        co_await settings_.write(Text::key(), text);
    }

private:
    SettingsRepository settings_;
};

} // namespace deduvere
