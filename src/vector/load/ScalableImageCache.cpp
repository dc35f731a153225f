/*
 * Shares one load among all users of equal sources by counting references. The first reference
 * starts the load and later ones join it; when the count falls to zero the entry is either dropped
 * at once or kept in a bounded list, from which a new reference can revive it. Each added
 * reference must be matched by one removal.
 */
#include "load/ScalableImageCache.h"

#include <stdexcept>

namespace tv {

ScalableImageCache::ScalableImageCache(int size) : size_(size < 0 ? 0 : size) {}

ScalableImageCache& ScalableImageCache::defaultCache() {
    static ScalableImageCache cache(0);
    return cache;
}

ScalableImageCache::Map::iterator ScalableImageCache::find(const SISourcePtr& source) {
    auto it = entries_.find(source);
    if (it == entries_.end()) return it;
    // A source whose equality and hash disagree would silently share or split loads.
    const SISourcePtr& stored = it->first;
    if (!stored->equals(*source))
        throw std::invalid_argument(
            ("Found key " + stored->toString() + " that is != search: " + source->toString()).toStdString());
    if (stored->hash() != source->hash())
        throw std::invalid_argument((QStringLiteral("Key %1 hash %2 is == existing key %3, hash %4")
                                         .arg(source->toString())
                                         .arg(source->hash())
                                         .arg(stored->toString())
                                         .arg(stored->hash()))
                                        .toStdString());
    return it;
}

ScalableImageCache::Content ScalableImageCache::addReferenceV2(const SISourcePtr& source) {
    auto it = find(source);
    if (it == entries_.end()) {
        Entry e;
        e.source = source;
        // The entry is stored only after load returns, so a load that throws here leaves no entry
        // behind.
        e.pending = source->load();
        it = entries_.emplace(source, std::move(e)).first;
    } else if (it->second.listed) {
        // A referenced entry must not stay in this list, or eviction could erase it while in use.
        unreferenced_.erase(it->second.unreferenced);
        it->second.listed = false;
    }
    Entry& e = it->second;
    ++e.count;
    // A finished load becomes the picture itself; a failed one stays the failing load
    // until the last reference goes, so every control on it shows the error.
    if (!e.picture && e.pending.isFinished()) {
        try {
            e.picture = e.pending.result();
        } catch (...) {}
    }
    return {e.picture, e.pending};
}

void ScalableImageCache::removeReference(const SISourcePtr& source) {
    auto it = find(source);
    if (it == entries_.end()) throw std::invalid_argument((source->toString() + ": Not in cache").toStdString());
    Entry& e = it->second;
    if (e.count == 0) throw std::invalid_argument("Extra attempt to removeReference");
    if (--e.count > 0) return;
    if (size_ == 0) {
        entries_.erase(it);
        return;
    }
    // The list runs from longest unreferenced to newest. With size 2, releasing A, B and C in turn
    // evicts A.
    e.unreferenced = unreferenced_.insert(unreferenced_.end(), e.source);
    e.listed = true;
    while (int(unreferenced_.size()) > size_) {
        // The map entry goes first, because the list's front is the key used to find it.
        entries_.erase(unreferenced_.front());
        unreferenced_.pop_front();
    }
}

// Zero means either unknown or kept without references.
int ScalableImageCache::referenceCount(const SISourcePtr& source) const {
    auto it = entries_.find(source);
    return it == entries_.end() ? 0 : it->second.count;
}

} // namespace tv
