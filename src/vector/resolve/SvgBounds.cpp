/*
 * Estimates how much room document nodes take by walking the tree. estimate() drops undisplayed
 * nodes and applies a node's own transform to what untransformed() finds, which in turn calls
 * estimate() for children, so each level's result is in its parent's coordinates. Text style is
 * cascaded on the way down, and an empty result means that the node takes no room. userSpace()
 * uses the walk only when the document lacks a width or a height.
 */
#include "resolve/SvgBounds.h"

#include "syntax/PathParser.h"
#include "resolve/SvgTextLayoutEstimate.h"

#include <algorithm>

namespace tv {

namespace {

constexpr int kMaxDepth = 400;

// QRectF::united ignores a rectangle with neither width nor height, which would lose single
// points. Here the points (0, 0) and (10, 10) unite to a 10 by 10 rectangle.
QRectF unite(const QRectF& a, const QRectF& b) {
    return QRectF(QPointF(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                  QPointF(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

// Unites every point a path gives, control points included; arcs add their ends.
class BoundsBuilder final : public PathBuilder {
public:
    void moveTo(QPointF p) override { add(p); }
    void lineTo(QPointF p) override { add(p); }
    // Control points can lie off the curve, so the result may be larger than the curve but never
    // cuts into it.
    void cubicTo(QPointF a, QPointF b, QPointF c) override { add(a), add(b), add(c); }
    void quadraticBezierTo(QPointF a, QPointF b) override { add(a), add(b); }
    void arcToPoint(QPointF e, QPointF, double, bool, bool) override { add(e); }
    void close() override {}
    void end() override {}
    std::optional<QRectF> bounds;

private:
    void add(QPointF p) { bounds = bounds ? unite(*bounds, QRectF(p, p)) : QRectF(p, p); }
};

// A negative size counts as 0, so the rectangle keeps its position and never turns inside out.
QRectF sized(double x, double y, double w, double h) {
    return QRectF(x, y, std::max(0.0, w), std::max(0.0, h));
}

} // namespace

std::optional<QRectF> SvgBounds::estimate(const SvgNode& node, const SvgTextStyle& inherited, int depth,
                                          const TextBoundsF* textBounds) {
    const auto* attributes = asAttributesNode(&node);
    if (attributes && !attributes->display) return std::nullopt;
    auto b = untransformed(node, inherited, depth, textBounds);
    const auto* a = asAttributesNode(&node);
    // mapRect gives the upright box around the mapped corners: a 10 by 10 square turned by 45
    // degrees takes about 14.1 by 14.1.
    if (b && a && a->transform) b = a->transform->toQTransform().mapRect(*b);
    return b;
}

std::optional<QRectF> SvgBounds::untransformed(const SvgNode& node, const SvgTextStyle& inherited, int depth,
                                               const TextBoundsF* textBounds) {
    // Stops the recursion: the depth grows by one for each child, mask or masked node, and
    // whatever lies deeper than the limit adds nothing.
    if (depth > kMaxDepth) return std::nullopt;
    const auto* a = asAttributesNode(&node);
    const SvgTextStyle style = a && a->textStyleOrNull() ? a->textStyleOrNull()->cascade(inherited) : inherited;
    if (node.isGroup()) {
        std::optional<QRectF> r;
        for (const auto& c : static_cast<const SvgGroup&>(node).children) {
            if (!c) continue;
            const auto b = estimate(*c, style, depth + 1, textBounds);
            // The first child with bounds starts the union, so the origin is not pulled in when
            // nothing is drawn there.
            if (b) r = r ? unite(*r, *b) : *b;
        }
        return r;
    }
    switch (node.kind()) {
    case SvgNode::Kind::Masked: {
        const auto& m = static_cast<const SvgMasked&>(node);
        if (!m.child || !m.mask) return std::nullopt;
        const auto c = estimate(*m.child, style, depth + 1, textBounds);
        auto k = estimate(*m.mask, style, depth + 1, textBounds);
        if (!c || !k) return std::nullopt;
        const auto content = m.mask->contentTransform(c);
        if (!content) return std::nullopt;
        // The mask's bounds are brought into the child's coordinates before the two are compared.
        k = content->toQTransform().mapRect(*k);
        // Only the overlap can show: content from 0 to 100 under a mask from 50 to 150 leaves 50
        // to 100. Areas that merely touch leave nothing.
        const QRectF i = c->intersected(*k);
        if (i.isEmpty()) return std::nullopt;
        return i;
    }
    case SvgNode::Kind::Path: {
        const auto& p = static_cast<const SvgPath&>(node);
        if (p.pathData.isEmpty()) return std::nullopt;
        BoundsBuilder b;
        // Parser warnings are dropped, as this is only a measurement.
        SIStringPathMaker::makePath(p.pathData, b, [](const QString&) {});
        return b.bounds;
    }
    case SvgNode::Kind::Rect: {
        const auto& r = static_cast<const SvgRect&>(node);
        return sized(r.x, r.y, r.width, r.height);
    }
    case SvgNode::Kind::Ellipse: {
        const auto& e = static_cast<const SvgEllipse&>(node);
        return sized(e.cx - e.rx, e.cy - e.ry, 2 * e.rx, 2 * e.ry);
    }
    case SvgNode::Kind::Image: {
        const auto& i = static_cast<const SvgImage&>(node);
        return sized(i.x, i.y, i.width, i.height);
    }
    case SvgNode::Kind::Poly: {
        const auto& p = static_cast<const SvgPoly&>(node);
        if (p.points.isEmpty()) return std::nullopt;
        // Starts from a real point, since an empty rectangle would add (0, 0) to the union.
        QRectF r(p.points.front(), p.points.front());
        for (const auto& q : p.points) r = unite(r, QRectF(q, q));
        return r;
    }
    case SvgNode::Kind::Text:
        // Both ways of measuring get the inherited style, not the one cascaded above, as the text
        // node brings its own.
        if (textBounds && *textBounds) return (*textBounds)(static_cast<const SvgText&>(node), inherited);
        return SvgTextLayoutEstimate::bounds(static_cast<const SvgText&>(node), inherited);
    default: return std::nullopt;
    }
}

QRectF SvgBounds::userSpace(const SvgDOM& dom) {
    return userSpace(dom.root.get(), dom.width, dom.height);
}

QRectF SvgBounds::userSpace(const SvgRoot* root, std::optional<double> width, std::optional<double> height) {
    if (!width || !height) {
        if (root) {
            const auto b = estimate(*root, SvgTextStyle::rootDefaults());
            if (b) return *b;
        }
        // Stands in when there is no root or nothing in it takes room.
        return QRectF(0, 0, 100, 100);
    }
    if (!root || !root->transform) return QRectF(0, 0, *width, *height);
    // A unit square shows how much the root's transform scales each axis. With a scale of 2, a 200
    // by 100 document has a user space of 100 by 50; a translation changes nothing.
    const QRectF unit = root->transform->toQTransform().mapRect(QRectF(0, 0, 1, 1));
    return QRectF(0, 0, *width / unit.width(), *height / unit.height());
}

} // namespace tv
