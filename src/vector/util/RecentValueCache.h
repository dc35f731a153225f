#pragma once

#include <QMutex>
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>

namespace tv {

/// Values made once and reused by later pictures: the next picture of an edited scene finds
/// what the previous one made (text layouts, for instance) instead of making it anew. Holds
/// at most `capacity` units of cost in two generations, the older dropped whole when the
/// newer fills, so memory stays flat however many pictures are built. Any thread.
///
/// Each entry costs one unit unless a cost function says otherwise (the bytes of its key
/// and value, say): a bound on the number of entries alone lets large ones hold any amount
/// of memory.
template <typename Key, typename Value, typename Hash, typename Eq = std::equal_to<Key>>
class RecentValueCache {
public:
    using CostF = std::function<std::size_t(const Key&, const Value&)>;

    explicit RecentValueCache(std::size_t capacity, CostF cost = {})
        : half_(capacity / 2 + 1), cost_(std::move(cost)) {}

    std::shared_ptr<const Value> get(const Key& key, const std::function<std::shared_ptr<const Value>()>& make) {
        {
            QMutexLocker lock(&mutex_);
            if (auto it = current_.find(key); it != current_.end()) return it->second.value;
            if (auto it = older_.find(key); it != older_.end()) {
                const Entry found = it->second;
                olderCost_ -= found.cost;
                older_.erase(it);
                insert(key, found); // still in use: it moves to the newer generation
                return found.value;
            }
        }
        // Made outside the lock: making may be slow, and two threads making the same value
        // at once only costs the time.
        std::shared_ptr<const Value> made = make();
        const std::size_t cost = !made ? 0 : cost_ ? cost_(key, *made) : 1;
        QMutexLocker lock(&mutex_);
        insert(key, {made, cost});
        return made;
    }

    /// Cost of the values held now (for tests and limits).
    std::size_t heldCost() const {
        QMutexLocker lock(&mutex_);
        return currentCost_ + olderCost_;
    }

private:
    struct Entry {
        std::shared_ptr<const Value> value;
        std::size_t cost = 0;
    };
    using Map = std::unordered_map<Key, Entry, Hash, Eq>;

    void insert(const Key& key, const Entry& e) {
        // A value larger than a generation would push out everything else for itself;
        // it is handed back unkept.
        if (e.cost > half_) return;
        if (auto it = current_.find(key); it != current_.end()) {
            currentCost_ -= it->second.cost;
            current_.erase(it);
        }
        if (currentCost_ + e.cost > half_) {
            older_ = std::move(current_);
            olderCost_ = currentCost_;
            current_ = Map();
            currentCost_ = 0;
        }
        current_.emplace(key, e);
        currentCost_ += e.cost;
    }

    mutable QMutex mutex_;
    std::size_t half_;
    CostF cost_;
    Map current_, older_;
    std::size_t currentCost_ = 0, olderCost_ = 0;
};

} // namespace tv
