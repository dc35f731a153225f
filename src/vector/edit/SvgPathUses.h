#pragma once

#include <unordered_map>
#include <vector>

#include "render/SIGenericDagBuilder.h"

namespace tv {

/// How many kept parts of a rebuilt document hold each path key. The path table carried
/// from build to build keeps exactly the keys that some part holds, so it never outgrows
/// the document's current shapes, however long a drag goes on.
class SvgPathUses {
public:
    void add(const std::vector<PathKey>& keys);
    /// One use less of each key; entries of table whose key no part holds any more go.
    void remove(const std::vector<PathKey>& keys, PathTable& table);
    bool holds(const PathKey& key) const { return counts_.count(key) != 0; }
    void clear() { counts_.clear(); }
    /// Drops every entry of table that no part holds (a table made by a full build).
    void prune(PathTable& table) const;

private:
    std::unordered_map<PathKey, int, PathKeyHash> counts_;
};

} // namespace tv
