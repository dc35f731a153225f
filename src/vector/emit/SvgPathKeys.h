#pragma once

#include <functional>
#include <optional>

#include "render/PathKey.h"
#include "document/SvgGraph.h"

namespace tv {

/// The keys under which the render-graph builder keeps the paths of a document's shapes.
/// A rebuilt document looks its shapes up under these keys to reuse the previous build's
/// platform paths, so they must be made exactly as the emitter makes them.
class SvgPathKeys {
public:
    /// The key of a path, rectangle, ellipse or poly node; none for other kinds.
    static std::optional<PathKey> keyOf(const SvgNode& node);
    /// Calls visitor with the key of every path-making node under node, in document order.
    static void visit(const SvgNode& node, const std::function<void(const PathKey&)>& visitor);
    /// The same over a whole document; nothing for a document without a tree.
    static void visitDocument(const SvgDOM& dom, const std::function<void(const PathKey&)>& visitor);
};

} // namespace tv
