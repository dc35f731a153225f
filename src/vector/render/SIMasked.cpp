#include "render/SIMasked.h"

#include <QPainter>

#include "canvas/LayerCanvas.h"

namespace tv {

namespace {

std::size_t maskedHash(const SIRenderablePtr& m, const SIRenderablePtr& c, const std::optional<QRectF>& b, bool luma) {
    std::size_t h = hashMix(hashMix(0x3a, m->hash()), c->hash());
    if (b)
        for (double v : {b->x(), b->y(), b->width(), b->height()}) h = hashMix(h, hashDouble(v));
    return hashMix(h, luma);
}

std::optional<QRectF> intersect(const std::optional<QRectF>& a, const std::optional<QRectF>& b) {
    if (!a || !b) return std::nullopt;
    const QRectF r = a->intersected(*b);
    if (r.width() < 0 || r.height() <= 0) return std::nullopt;
    return r;
}

} // namespace

SIMasked::SIMasked(SIRenderablePtr mask, SIRenderablePtr child, std::optional<QRectF> maskBounds, bool usesLuma)
    : SIRenderable(Kind::masked, maskedHash(mask, child, maskBounds, usesLuma)), mask_(std::move(mask)),
      child_(std::move(child)), maskBounds_(maskBounds), usesLuma_(usesLuma) {}

void SIMasked::paint(LayerCanvas& canvas, quint32) const {
    // Everything lies inside the part where both mask and child paint; the
    // layers need be no larger than that.
    std::optional<QRectF> area = intersect(mask_->paintBounds(), child_->paintBounds());
    if (area && maskBounds_) area = intersect(area, maskBounds_);
    if (!area) return;
    // The layers are a pixel larger than the area for anti-aliasing; the mask's own
    // bounds are a hard edge, so the mask is also clipped to them.
    auto paintMask = [&] {
        if (maskBounds_) canvas.painter().setClipRect(*maskBounds_, Qt::IntersectClip);
        mask_->paint(canvas, 0xff000000);
    };
    canvas.saveLayer(area, {});
    canvas.save();
    paintMask();
    canvas.restore();
    // The mask's luminance is taken in place; only when its layer has no pixels of
    // its own is the mask drawn a second time through a filtered layer.
    if (usesLuma_ && !canvas.lumaMaskTopLayer()) {
        canvas.save();
        canvas.saveLayer(area, {LayerOp::SourceIn, 255, true});
        paintMask();
        canvas.restore();
        canvas.restore();
    }
    canvas.saveLayer(area, {LayerOp::SourceIn, 255, false});
    child_->paint(canvas, 0xff000000);
    canvas.restore();
    canvas.restore();
}

std::optional<PruningBoundary> SIMasked::getBoundary(std::vector<ExportedIDBoundary>* collector,
                                                     const std::optional<Affine>& accumulated) const {
    const auto m = mask_->getBoundary(nullptr, accumulated);
    if (!m) return std::nullopt;
    const QRectF mb = m->getBounds();
    // The child is walked with the collector only when the mask lets it show.
    const auto probe = child_->getBoundary(nullptr, accumulated);
    if (!probe) return std::nullopt;
    const QRectF cb = probe->getBounds();
    const double iw = std::min(mb.right(), cb.right()) - std::max(mb.left(), cb.left());
    const double ih = std::min(mb.bottom(), cb.bottom()) - std::max(mb.top(), cb.top());
    if (iw < 0 || ih <= 0) return std::nullopt;
    const auto c = collector ? child_->getBoundary(collector, accumulated) : probe;
    const double a = iw * ih;
    const double maskArea = mb.width() * mb.height(), childArea = cb.width() * cb.height();
    if (maskArea > childArea && childArea <= a) return c;
    if (maskArea <= childArea && maskArea <= a) return m;
    return PruningBoundary(
        QRectF(QPointF(std::max(mb.left(), cb.left()), std::max(mb.top(), cb.top())), QSizeF(iw, ih)));
}

std::optional<QRectF> SIMasked::paintBounds() const {
    auto r = intersect(mask_->paintBounds(), child_->paintBounds());
    return maskBounds_ ? intersect(r, maskBounds_) : r;
}

bool SIMasked::sameAs(const SIRenderable& other) const {
    const auto& o = static_cast<const SIMasked&>(other);
    return usesLuma_ == o.usesLuma_ && maskBounds_ == o.maskBounds_ && mask_->equals(*o.mask_) &&
           child_->equals(*o.child_);
}

void SIMasked::forEachChild(const std::function<void(const SIRenderablePtr&)>& f) const {
    f(mask_);
    f(child_);
}

} // namespace tv
