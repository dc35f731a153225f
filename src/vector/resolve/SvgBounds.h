#pragma once

#include <QRectF>
#include <optional>

#include "document/SvgGraph.h"

namespace tv {

/// Estimated bounds of document nodes, without building or laying out anything:
/// what gradient percentages in user space and symbol sizing need.
class SvgBounds {
public:
    /// The node's bounds in its parent's coordinates (its own transform applied).
    static std::optional<QRectF> estimate(const SvgNode& node, const SvgTextStyle& inherited, int depth = 0);
    /// The bounds before the node's own transform.
    static std::optional<QRectF> untransformed(const SvgNode& node, const SvgTextStyle& inherited, int depth = 0);
    /// The document's user-space rectangle (gradient percentages refer to it).
    static QRectF userSpace(const SvgDOM& dom);
    /// The same for a document of this root and size (the root styled, when a style sheet
    /// applies: a rule's transform counts).
    static QRectF userSpace(const SvgRoot* root, std::optional<double> width, std::optional<double> height);
};

} // namespace tv
