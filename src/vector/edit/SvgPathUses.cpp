/*
 * Counts the uses of each path key; a key whose count falls to zero leaves the counts and the
 * caller's table in one step.
 */
#include "edit/SvgPathUses.h"

namespace tv {

void SvgPathUses::add(const std::vector<PathKey>& keys) {
    // A key listed twice counts twice, so remove needs the same list.
    for (const PathKey& k : keys) ++counts_[k];
}

void SvgPathUses::remove(const std::vector<PathKey>& keys, PathTable& table) {
    for (const PathKey& k : keys) {
        auto it = counts_.find(k);
        if (it == counts_.end()) continue;
        if (--it->second > 0) continue;
        counts_.erase(it);
        table.erase(k);
    }
}

void SvgPathUses::prune(PathTable& table) const {
    for (auto it = table.begin(); it != table.end();) {
        if (holds(it->first))
            ++it;
        else
            it = table.erase(it);
    }
}

} // namespace tv
