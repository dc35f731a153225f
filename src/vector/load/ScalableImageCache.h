#pragma once

#include <QFuture>
#include <list>
#include <unordered_map>

#include "load/ScalableImageSource.h"

namespace tv {

/// Reference-counted pictures by source, so that a picture shown by several controls at
/// once is loaded and parsed once. Unreferenced pictures are kept up to the cache's size
/// (0 for the default cache: the last reference drops the picture). User-interface thread.
class ScalableImageCache {
public:
    /// A loaded picture, or the pending load of one (which may have failed).
    struct Content {
        ScalableImagePtr picture;
        QFuture<ScalableImagePtr> pending;
    };

    explicit ScalableImageCache(int size = 0);
    ScalableImageCache(const ScalableImageCache&) = delete;
    ScalableImageCache& operator=(const ScalableImageCache&) = delete;

    /// The process-wide cache, made on first use.
    static ScalableImageCache& defaultCache();

    /// Counts one more reference, starting the load when the source is new.
    Content addReferenceV2(const SISourcePtr& source);
    /// Counts one reference less. Throws std::invalid_argument "Not in cache" for an
    /// unknown source and "Extra attempt to removeReference" for one no longer referenced.
    void removeReference(const SISourcePtr& source);

    /// References held on the source (0 when not cached).
    int referenceCount(const SISourcePtr& source) const;
    bool contains(const SISourcePtr& source) const { return entries_.count(source) > 0; }
    int size() const { return size_; }

private:
    struct Entry {
        SISourcePtr source;
        ScalableImagePtr picture;
        QFuture<ScalableImagePtr> pending;
        int count = 0;
        std::list<SISourcePtr>::iterator unreferenced; // valid while listed
        bool listed = false;
    };
    using Map = std::unordered_map<SISourcePtr, Entry, SISourceHash, SISourceEq>;

    Map::iterator find(const SISourcePtr& source);

    int size_;
    Map entries_;
    std::list<SISourcePtr> unreferenced_; // least recently released first
};

} // namespace tv
