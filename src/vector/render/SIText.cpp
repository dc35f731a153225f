/*
 * Measures the chunks once, then paints them in order, through a cached tile unless the canvas
 * paints only once.
 */
#include "render/SIText.h"

#include "canvas/LayerCanvas.h"

namespace tv {

// Hashing the address agrees with sameAs, which accepts only the same object.
SIText::SIText(std::vector<SITextChunkPtr> chunks)
    : SIRenderable(Kind::text, std::hash<const void*>()(this)), chunks_(std::move(chunks)) {}

QRectF SIText::bounds() const {
    if (!bounds_) {
        QRectF u;
        // The first chunk replaces the empty u, since unite would count it as a point and stretch
        // the result to (0, 0).
        for (std::size_t i = 0; i < chunks_.size(); ++i)
            u = i == 0 ? chunks_[i]->bounds() : unite(u, chunks_[i]->bounds());
        bounds_ = u;
    }
    return *bounds_;
}

void SIText::paint(LayerCanvas& canvas, quint32) const {
    const QRectF b = bounds();
    const auto area = paintBounds();
    const bool tiled = area && !canvas.paintsOnce() && tile_.paint(canvas.painter(), *area, [this, &b](QPainter& q) {
        LayerCanvas tileCanvas(q);
        for (const auto& c : chunks_) c->paint(tileCanvas, b);
    });
    if (tiled) return;
    for (const auto& c : chunks_) c->paint(canvas, b);
}

std::optional<PruningBoundary> SIText::getBoundary(std::vector<ExportedIDBoundary>*,
                                                   const std::optional<Affine>&) const {
    // An empty rectangle here would pull a group's combined boundary to the origin; nullopt is
    // skipped.
    if (chunks_.empty()) return std::nullopt;
    return PruningBoundary(bounds());
}

std::optional<QRectF> SIText::paintBounds() const {
    if (chunks_.empty()) return std::nullopt;
    // Strokes and glyph overhangs (italics) reach past the advance box.
    const double pad = bounds().height() * 0.5 + 2;
    // A text 20 high grows by 12 on each side.
    return bounds().adjusted(-pad, -pad, pad, pad);
}

} // namespace tv
