#pragma once

#include <QHash>
#include <QString>

#include <deque>
#include <utility>

namespace deduvere {

// A map from text keys that iterates in insertion order. Entries live in a deque so that a
// reference to a value stays valid while further keys are added.
template <typename Value>
class OrderedMap {
public:
    using Entry = std::pair<QString, Value>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const auto& [key, value] : entries)
            insertOrAssign(key, value);
    }

    const Value* find(const QString& key) const {
        const auto it = index_.constFind(key);
        return it == index_.cend() ? nullptr : &entries_[static_cast<size_t>(*it)].second;
    }
    Value* find(const QString& key) {
        const auto it = index_.constFind(key);
        return it == index_.cend() ? nullptr : &entries_[static_cast<size_t>(*it)].second;
    }
    bool contains(const QString& key) const { return index_.contains(key); }

    // Replaces the value of a present key in place, keeping its position.
    Value& insertOrAssign(const QString& key, Value value) {
        if (Value* present = find(key)) {
            *present = std::move(value);
            return *present;
        }
        index_.insert(key, static_cast<qsizetype>(entries_.size()));
        return entries_.emplace_back(key, std::move(value)).second;
    }

    // The value under key, added as a default value first when missing.
    Value& valueOrInsert(const QString& key) {
        if (Value* present = find(key))
            return *present;
        return insertOrAssign(key, Value{});
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.cbegin(); }
    auto end() const { return entries_.cend(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

private:
    std::deque<Entry> entries_;
    QHash<QString, qsizetype> index_;
};

} // namespace deduvere
