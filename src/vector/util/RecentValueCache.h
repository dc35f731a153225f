#pragma once

#include <QMutex>
#include <functional>
#include <memory>
#include <unordered_map>

namespace tv {

/// Values made once and reused by later pictures: the next picture of an edited scene finds
/// what the previous one made (text layouts, for instance) instead of making it anew. Holds
/// between capacity/2 and capacity values: two generations, the older dropped whole when
/// the newer fills, so memory stays flat however many pictures are built. Any thread.
template <typename Key, typename Value, typename Hash, typename Eq = std::equal_to<Key>>
class RecentValueCache {
public:
    explicit RecentValueCache(std::size_t capacity) : half_(capacity / 2 + 1) {}

    std::shared_ptr<const Value> get(const Key& key, const std::function<std::shared_ptr<const Value>()>& make) {
        {
            QMutexLocker lock(&mutex_);
            if (auto it = current_.find(key); it != current_.end()) return it->second;
            if (auto it = older_.find(key); it != older_.end()) {
                auto found = it->second;
                insert(key, found); // still in use: it moves to the newer generation
                return found;
            }
        }
        // Made outside the lock: making may be slow, and two threads making the same value
        // at once only costs the time.
        std::shared_ptr<const Value> made = make();
        QMutexLocker lock(&mutex_);
        insert(key, made);
        return made;
    }

private:
    using Map = std::unordered_map<Key, std::shared_ptr<const Value>, Hash, Eq>;

    void insert(const Key& key, const std::shared_ptr<const Value>& v) {
        if (current_.size() >= half_) {
            older_ = std::move(current_);
            current_ = Map();
        }
        current_[key] = v;
    }

    QMutex mutex_;
    std::size_t half_;
    Map current_, older_;
};

} // namespace tv
