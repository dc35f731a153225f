#pragma once

#include <QRectF>
#include <functional>
#include <optional>

#include "document/SvgGraph.h"

namespace tv {

/// Estimated bounds of document nodes, without building or laying out anything:
/// what gradient percentages in user space and symbol sizing need.
class SvgBounds {
public:
    /// Bounds of a text as laid out with fonts, for callers that can lay it out; the
    /// text style is the one the text inherits.
    using TextBoundsF = std::function<std::optional<QRectF>(const SvgText&, const SvgTextStyle&)>;

    /// The node's bounds in its parent's coordinates (its own transform applied). Nodes
    /// with display none take no room; hidden ones do, as they keep their place. Texts
    /// are estimated from their character count unless textBounds is given.
    static std::optional<QRectF> estimate(const SvgNode& node, const SvgTextStyle& inherited, int depth = 0,
                                          const TextBoundsF* textBounds = nullptr);
    /// The bounds before the node's own transform.
    static std::optional<QRectF> untransformed(const SvgNode& node, const SvgTextStyle& inherited, int depth = 0,
                                               const TextBoundsF* textBounds = nullptr);
    /// The document's user-space rectangle (gradient percentages refer to it).
    static QRectF userSpace(const SvgDOM& dom);
    /// The same for a document of this root and size (the root styled, when a style sheet
    /// applies: a rule's transform counts).
    static QRectF userSpace(const SvgRoot* root, std::optional<double> width, std::optional<double> height);
};

} // namespace tv
