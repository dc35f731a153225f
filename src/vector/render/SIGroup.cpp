/*
 * Draws a group's children through up to two layers and works out the area they cover. Painted
 * bounds and pruning boundaries are gathered from the children in the group's own coordinates,
 * then put through its transform, so callers get them in the parent's. The hash and sameAs cover
 * the same four values, as lookup of equal groups by hash requires.
 */
#include "render/SIGroup.h"

#include "canvas/LayerCanvas.h"

namespace tv {

namespace {

std::size_t groupHash(const std::vector<SIRenderablePtr>& children, std::optional<int> alpha,
                      const std::optional<Affine>& t, std::optional<LayerOp> blend) {
    std::size_t h = 0x51;
    for (const auto& c : children) h = hashMix(h, c->hash());
    // Adding 1 keeps a given 0 apart from no value: alpha 0 is mixed in as 1, no alpha as 0.
    h = hashMix(h, alpha ? std::size_t(*alpha) + 1 : 0);
    if (t) h = hashMix(h, t->hash());
    h = hashMix(h, blend ? std::size_t(*blend) + 1 : 0);
    return h;
}

} // namespace

SIGroup::SIGroup(std::vector<SIRenderablePtr> children, std::optional<int> groupAlpha, std::optional<Affine> transform,
                 std::optional<LayerOp> blendMode)
    : SIRenderable(Kind::group, groupHash(children, groupAlpha, transform, blendMode)), children_(std::move(children)),
      groupAlpha_(groupAlpha), transform_(std::move(transform)), blendMode_(blendMode) {}

void SIGroup::paint(LayerCanvas& canvas, quint32) const {
    const bool blendLayer = blendMode_.has_value();
    // Alpha 255 is fully opaque and changes nothing, so it needs no layer.
    const bool alphaLayer = groupAlpha_ && *groupAlpha_ != 255;
    std::optional<QRectF> bounds;
    if (blendLayer || alphaLayer) {
        bounds = paintBounds();
        if (!bounds) return; // nothing inside would be drawn
    }
    // The blend layer opens first and closes last: alpha is applied inside it, and the faded
    // result is then blended with what lies below. The bounds already include the transform, which
    // is why both layers open before it is set.
    if (blendLayer) canvas.saveLayer(bounds, {*blendMode_, 255, false});
    if (alphaLayer)
        canvas.saveLayer(bounds, {LayerOp::SourceOver, *groupAlpha_, false});
    else
        canvas.save();
    if (transform_) canvas.painter().setTransform(transform_->toQTransform(), true);
    // A repaint of a small area (a dragged object, a tapped one) skips what lies outside it.
    const std::optional<QRectF> visible = canvas.visibleArea();
    for (const auto& c : children_) {
        if (visible) {
            const auto b = c->paintBounds();
            if (!b || !b->intersects(*visible)) continue;
        }
        c->paint(canvas, 0xff000000);
    }
    // Matches the alpha layer or the plain save, whichever was opened above.
    canvas.restore();
    if (blendLayer) canvas.restore();
}

std::optional<PruningBoundary> SIGroup::getBoundary(std::vector<ExportedIDBoundary>* collector,
                                                    const std::optional<Affine>& accumulated) const {
    std::optional<Affine> acc = accumulated;
    // acc only serves the ids reported to the collector; the returned boundary gets just this
    // group's transform, at the end.
    if (acc && transform_) acc = multiplied(*acc, *transform_);
    std::vector<std::optional<PruningBoundary>> all;
    all.reserve(children_.size());
    for (const auto& c : children_) all.push_back(c->getBoundary(collector, acc));
    auto combined = combineBoundaries(all);
    if (combined && transform_) combined = combined->transformed(transform_->toQTransform());
    return combined;
}

std::optional<QRectF> SIGroup::paintBounds() const {
    if (!paintBounds_) {
        std::optional<QRectF> r;
        for (const auto& c : children_) {
            const auto b = c->paintBounds();
            if (b) r = r ? unite(*r, *b) : *b;
        }
        // mapRect gives the upright box around the turned shape: a 10 by 10 square rotated by 45
        // degrees gets bounds about 14.1 wide.
        if (r && transform_) r = transform_->toQTransform().mapRect(*r);
        paintBounds_ = r;
    }
    return *paintBounds_;
}

bool SIGroup::sameAs(const SIRenderable& other) const {
    const auto& o = static_cast<const SIGroup&>(other);
    return groupAlpha_ == o.groupAlpha_ && transform_ == o.transform_ && blendMode_ == o.blendMode_ &&
           sameNodes(children_, o.children_);
}

void SIGroup::forEachChild(const std::function<void(const SIRenderablePtr&)>& f) const {
    for (const auto& c : children_) f(c);
}

} // namespace tv
