/*
 * Keeps a stack of painter states over a base painter, where a level can be a plain save or an
 * offscreen image that is blended into the level below when it is closed. save and saveLayer push
 * a level; restore pops it, makes the level below current again and hands a layer's image to
 * composite. top_, topImage_ and topOrigin_ describe the current target and change together;
 * topOrigin_ is its position in the base device's pixels. Layers are limited by their number in
 * one canvas and by the bytes held on the thread, and past a limit saveLayer acts as save.
 */
#include "canvas/LayerCanvas.h"

#include "canvas/PixelBlend.h"

#include <QPaintDevice>
#include <cmath>

namespace tv {

namespace {

// An operator without a Qt mode is drawn as SourceOver; composite gets here with a non-separable
// one when the level below has no image to blend into.
QPainter::CompositionMode qtMode(LayerOp op) {
    switch (op) {
    case LayerOp::SourceOver: return QPainter::CompositionMode_SourceOver;
    case LayerOp::SourceIn: return QPainter::CompositionMode_SourceIn;
    case LayerOp::Multiply: return QPainter::CompositionMode_Multiply;
    case LayerOp::Screen: return QPainter::CompositionMode_Screen;
    case LayerOp::Overlay: return QPainter::CompositionMode_Overlay;
    case LayerOp::Darken: return QPainter::CompositionMode_Darken;
    case LayerOp::Lighten: return QPainter::CompositionMode_Lighten;
    case LayerOp::ColorDodge: return QPainter::CompositionMode_ColorDodge;
    case LayerOp::ColorBurn: return QPainter::CompositionMode_ColorBurn;
    case LayerOp::HardLight: return QPainter::CompositionMode_HardLight;
    case LayerOp::SoftLight: return QPainter::CompositionMode_SoftLight;
    case LayerOp::Difference: return QPainter::CompositionMode_Difference;
    case LayerOp::Exclusion: return QPainter::CompositionMode_Exclusion;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// The part of the painter's world-to-device mapping that is not its world
// transform (the device pixel ratio, window and viewport).
QTransform deviceExtra(const QPainter& p) {
    // Qt applies the left factor first, so the device transform is world * extra, and the inverse
    // of the world on the left leaves extra. A world scale of 3 at a pixel ratio of 2 gives 6 / 3
    // = 2.
    return p.worldTransform().inverted() * p.deviceTransform();
}

// A count of layers alone let 48 nested groups over a 4096-pixel canvas take 3 GB.
thread_local qint64 liveLayerBytes = 0;

} // namespace

// topImage_ stays null when the base paints on something other than a QImage; blending straight
// into pixels is then not possible.
LayerCanvas::LayerCanvas(QPainter& base) : base_(base), top_(&base) {
    QPaintDevice* dev = base.device();
    if (dev && dev->devType() == QInternal::Image) topImage_ = static_cast<QImage*>(dev);
}

// Levels still open are closed as restore would do it, which draws into the base painter, so that
// painter must outlive the canvas.
LayerCanvas::~LayerCanvas() {
    while (!stack_.empty()) restore();
}

QRect LayerCanvas::deviceArea(const QPainter& p) const {
    QRect area;
    if (topImage_ && top_ == &p) {
        area = QRect(topOrigin_, topImage_->size());
    } else if (p.device()) {
        area = QRect(0, 0, p.device()->width() * p.device()->devicePixelRatio(),
                     p.device()->height() * p.device()->devicePixelRatio());
    }
    // The clip comes out in pixels of the current target; adding topOrigin_ turns it into base
    // device pixels. In a layer at (100, 50), pixel (5, 5) becomes (105, 55).
    if (p.hasClipping())
        area &= p.deviceTransform().mapRect(p.clipBoundingRect()).toAlignedRect().translated(topOrigin_);
    return area;
}

QTransform LayerCanvas::globalTransform() const {
    return top_->deviceTransform() * QTransform::fromTranslate(topOrigin_.x(), topOrigin_.y());
}

std::optional<QRectF> LayerCanvas::visibleArea() {
    QPainter& p = painter();
    if (!p.hasClipping()) return std::nullopt;
    const double scale = std::sqrt(std::abs(p.combinedTransform().determinant()));
    // Written as a negation so that NaN is turned away too, before the division.
    if (!(scale > 1e-12)) return std::nullopt;
    // Two device pixels in user units: at a scale of 4 the margin is 0.5.
    const double margin = 2.0 / scale;
    return p.clipBoundingRect().adjusted(-margin, -margin, margin, margin);
}

// An entry without a painter marks a plain save; restore tells the two kinds apart by that.
void LayerCanvas::save() {
    top_->save();
    Entry e;
    stack_.push_back(std::move(e));
}

qint64 LayerCanvas::threadLayerBytes() {
    return liveLayerBytes;
}

// Counts pixels held outside the layer stack against the same limit for as long as the object
// lives. The counter is per thread, so the object has to be destroyed on the thread that made it.
LayerCanvas::OffscreenPixels::OffscreenPixels(qint64 bytes) : bytes_(bytes) {
    liveLayerBytes += bytes_;
}

LayerCanvas::OffscreenPixels::~OffscreenPixels() {
    liveLayerBytes -= bytes_;
}

void LayerCanvas::saveLayer(const std::optional<QRectF>& bounds, const LayerPaint& paint) {
    // A plain save keeps the later restore matched; the content is then drawn directly below and
    // paint has no effect.
    if (liveLayers_ >= kMaxLiveLayers) {
        save();
        return;
    }
    QRect area;
    if (paint.op == LayerOp::SourceIn && !stack_.empty() && topImage_ && top_ != &base_) {
        // Source-in must cover the whole layer below, or what lies outside this
        // layer's content would survive instead of being cleared.
        area = QRect(topOrigin_, topImage_->size());
    } else {
        area = deviceArea(*top_);
        // Cut to the device before whole pixels are taken: bounds far outside it (a group a
        // billion units wide) would pass what an int holds.
        if (bounds)
            area = globalTransform()
                       .mapRect(*bounds)
                       .adjusted(-1, -1, 1, 1)
                       .intersected(QRectF(area))
                       .toAlignedRect()
                       .intersected(area);
    }
    const bool empty = area.isEmpty();
    // Four bytes per pixel, multiplied in 64 bits: 4096 x 4096 takes 64 MiB. An empty area still
    // costs the single pixel of its stand-by image.
    const qint64 bytes = empty ? 4 : qint64(area.width()) * area.height() * 4;
    if (liveLayerBytes + bytes > kMaxLayerBytes) {
        save();
        return;
    }
    Entry e;
    e.layer = true;
    e.paint = paint;
    e.bytes = bytes;
    liveLayerBytes += bytes;
    e.below = top_;
    e.belowImage = topImage_;
    e.belowOrigin = topOrigin_;
    e.origin = area.topLeft();
    e.image = std::make_unique<QImage>(empty ? QSize(1, 1) : area.size(), QImage::Format_ARGB32_Premultiplied);
    e.image->fill(Qt::transparent);
    e.painter = std::make_unique<QPainter>(e.image.get());
    // A new painter starts with default state, so the hints and transform are carried over. The
    // clip is not: it has already narrowed the area, and the painter below still applies it in
    // drawImage.
    e.painter->setRenderHints(top_->renderHints());
    // Shifts by the layer's corner, so content keeps its place: device point (120, 80) in a layer
    // at (100, 50) lands on pixel (20, 30).
    e.painter->setTransform(globalTransform() * QTransform::fromTranslate(-area.left(), -area.top()));
    // Nothing of this layer can be seen, but callers still need a working painter; the empty clip
    // discards what they draw, and restore skips the blending.
    if (empty) e.painter->setClipRect(QRect(), Qt::ReplaceClip);
    e.layer = !empty;
    // These pointers stay valid when e is moved into the stack, as the painter and image are on
    // the heap and just their owners move.
    top_ = e.painter.get();
    topImage_ = e.image.get();
    topOrigin_ = e.origin;
    if (e.layer) ++liveLayers_;
    stack_.push_back(std::move(e));
}

void LayerCanvas::composite(Entry& e) {
    QPainter& below = *e.below;
    if (e.paint.lumaFilter) PixelBlend::lumaToAlpha(*e.image);
    if (PixelBlend::isNonSeparable(e.paint.op) && e.belowImage) {
        // Drawing straight into the pixels below; any pending painter work is
        // already there because the raster engine draws immediately.
        PixelBlend::blendNonSeparable(*e.belowImage, *e.image, e.origin - e.belowOrigin, e.paint.op, e.paint.alpha);
        return;
    }
    below.save();
    // Cancels the remaining mapping, so the layer's pixels land one to one on device pixels.
    below.setWorldTransform(deviceExtra(below).inverted());
    below.setOpacity(below.opacity() * e.paint.alpha / 255.0);
    below.setCompositionMode(qtMode(e.paint.op));
    below.drawImage(QPointF(e.origin - e.belowOrigin), *e.image);
    below.restore();
}

// Returns false when the top level is a plain save or an empty layer, so the caller can tell that
// no mask was made.
bool LayerCanvas::lumaMaskTopLayer() {
    if (stack_.empty() || !stack_.back().layer || !topImage_ || topImage_ != stack_.back().image.get()) return false;
    PixelBlend::lumaToCoverage(*topImage_);
    return true;
}

void LayerCanvas::restore() {
    if (stack_.empty()) return;
    // The entry is moved out before the pop, so its image lives until composite has used it.
    Entry e = std::move(stack_.back());
    stack_.pop_back();
    liveLayerBytes -= e.bytes;
    if (!e.painter) {
        top_->restore();
        return;
    }
    // Painting on the layer must be finished before its pixels are read or changed.
    e.painter->end();
    top_ = e.below;
    topImage_ = e.belowImage;
    topOrigin_ = e.belowOrigin;
    if (e.layer) {
        --liveLayers_;
        composite(e);
    }
}

} // namespace tv
