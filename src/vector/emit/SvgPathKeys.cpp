/*
 * Derives path keys from shape nodes by copying their geometry unchanged, and walks trees to
 * report them. Groups are descended into depth first; paint, transforms and ids play no part, so
 * shapes with equal geometry of the same kind yield equal keys.
 */
#include "emit/SvgPathKeys.h"

#include "resolve/SvgResolver.h"

namespace tv {

std::optional<PathKey> SvgPathKeys::keyOf(const SvgNode& node) {
    switch (node.kind()) {
    case SvgNode::Kind::Path: return PathKey{PathKey::Kind::pathData, static_cast<const SvgPath&>(node).pathData, {}};
    case SvgNode::Kind::Rect: {
        const auto& r = static_cast<const SvgRect&>(node);
        return PathKey{PathKey::Kind::rect, {}, {r.x, r.y, r.width, r.height, r.rx, r.ry}};
    }
    case SvgNode::Kind::Ellipse: {
        const auto& e = static_cast<const SvgEllipse&>(node);
        // The tag decides the kind, so a circle and an ellipse with equal radii still have
        // different keys.
        const auto kind = e.tag == QLatin1String("circle") ? PathKey::Kind::circle : PathKey::Kind::ellipse;
        return PathKey{kind, {}, {e.cx, e.cy, e.rx, e.ry}};
    }
    case SvgNode::Kind::Poly: {
        const auto& p = static_cast<const SvgPoly&>(node);
        // Closing is recorded in the kind alone: points (1,2) and (3,4) give the numbers 1, 2, 3,
        // 4 for polygon and polyline alike.
        PathKey key{p.close ? PathKey::Kind::polygon : PathKey::Kind::polyline, {}, {}};
        key.numbers.reserve(std::size_t(p.points.size()) * 2);
        for (const auto& q : p.points) key.numbers.insert(key.numbers.end(), {q.x(), q.y()});
        return key;
    }
    default: return std::nullopt;
    }
}

namespace {

void visitBounded(const SvgNode& node, const std::function<void(const PathKey&)>& visitor, int depth) {
    // The parser bounds nesting, but edited documents may hold inserted subtrees: the
    // walk stops where resolution would.
    if (depth > SvgResolver::kMaxDepth) return;
    // Only groups are descended into; other nodes without a key, such as text, are passed over
    // silently.
    if (node.isGroup()) {
        for (const auto& c : static_cast<const SvgGroup&>(node).children)
            if (c) visitBounded(*c, visitor, depth + 1);
        return;
    }
    if (auto key = SvgPathKeys::keyOf(node)) visitor(*key);
}

} // namespace

void SvgPathKeys::visit(const SvgNode& node, const std::function<void(const PathKey&)>& visitor) {
    visitBounded(node, visitor, 0);
}

void SvgPathKeys::visitDocument(const SvgDOM& dom, const std::function<void(const PathKey&)>& visitor) {
    if (dom.root) visit(*dom.root, visitor);
}

} // namespace tv
