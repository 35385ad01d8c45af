#pragma once

#include <QHash>

#include <cstddef>
#include <list>
#include <utility>

// The answers asked for most recently, at most `capacity` of them: a long run that names ever
// new keys (a batch over a catalogue of 100,000 modules) keeps the memory of a few thousand.
// The least recently asked answer makes room for a new one.
template <typename Key, typename Value> class RecentCache {
public:
    explicit RecentCache(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

    // The kept answer, now the most recent one; nullptr when it is not kept. The pointer holds
    // until the next insert().
    const Value *find(const Key &key) {
        const auto found = index_.constFind(key);
        if (found == index_.constEnd())
            return nullptr;
        order_.splice(order_.begin(), order_, *found);
        return &order_.front().second;
    }

    // Keeps the answer as the most recent, replacing one already kept for the key.
    const Value &insert(const Key &key, Value value) {
        if (const auto found = index_.constFind(key); found != index_.constEnd()) {
            order_.erase(*found);
            index_.erase(found);
        } else if (order_.size() >= capacity_) {
            index_.remove(order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(key, std::move(value));
        index_.insert(key, order_.begin());
        return order_.front().second;
    }

    std::size_t size() const { return order_.size(); }

private:
    using Entries = std::list<std::pair<Key, Value>>;
    std::size_t capacity_;
    Entries order_; // most recent first
    QHash<Key, typename Entries::iterator> index_;
};
