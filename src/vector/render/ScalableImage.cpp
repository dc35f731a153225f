/*
 * Draws a render graph through a LayerCanvas and answers the graph's viewport and exported ids.
 * Painting asks viewport() first, because it sets both the shift and the clip; without a full
 * size, that walks the nodes through getBoundary(). The viewport and the id list are worked out on
 * first request and then kept, so setRenderables() has to come before either is asked for: nothing
 * clears them.
 */
#include "render/ScalableImage.h"

#include <QHash>
#include <QPainter>
#include <algorithm>

#include "canvas/LayerCanvas.h"

namespace tv {

ScalableImage::ScalableImage(std::optional<double> width, std::optional<double> height,
                             std::vector<std::shared_ptr<const SIImage>> images)
    : width_(width), height_(height), images_(std::move(images)) {}

ScalableImagePtr ScalableImage::blank() {
    static const ScalableImagePtr b =
        std::make_shared<ScalableImage>(std::nullopt, std::nullopt, std::vector<std::shared_ptr<const SIImage>>{});
    return b;
}

void ScalableImage::paint(QPainter& painter) const {
    paint(painter, false);
}

void ScalableImage::paintOnce(QPainter& painter) const {
    paint(painter, true);
}

void ScalableImage::paint(QPainter& painter, bool once) const {
    const QRectF vp = viewport();
    painter.save();
    try {
        // Puts the viewport's top-left corner at the painter's origin: with a viewport starting at
        // (10, 20), that point lands on (0, 0). The clip follows the shift, so vp is read in the
        // picture's own coordinates.
        painter.translate(-vp.left(), -vp.top());
        painter.setClipRect(vp, Qt::IntersectClip);
        // The canvas unwinds its own layers, even when painting throws.
        LayerCanvas canvas(painter);
        canvas.setPaintsOnce(once);
        // Without a known visible area no node is skipped.
        const std::optional<QRectF> visible = canvas.visibleArea();
        for (const auto& n : renderables_) {
            if (visible) {
                const auto b = n->paintBounds();
                if (!b || !b->intersects(*visible)) continue;
            }
            n->paint(canvas, currentColor());
        }
    } catch (...) {
        // The canvas is local to the try block, so its layers are already unwound when the
        // painter's state is restored.
        painter.restore();
        throw;
    }
    painter.restore();
}

std::optional<PruningBoundary> ScalableImage::getBoundary(std::vector<ExportedIDBoundary>* collector,
                                                          const std::optional<Affine>& accumulated) const {
    std::vector<std::optional<PruningBoundary>> all;
    all.reserve(renderables_.size());
    for (const auto& n : renderables_) all.push_back(n->getBoundary(collector, accumulated));
    return combineBoundaries(all);
}

QRectF ScalableImage::viewport() const {
    if (!viewport_) {
        // A width or a height alone is not enough; the graph's bounds are then used for both.
        if (width_ && height_) {
            viewport_ = QRectF(0, 0, *width_, *height_);
        } else {
            const auto b = getBoundary(nullptr, std::nullopt);
            viewport_ = b ? b->getBounds() : QRectF(0, 0, 0, 0);
        }
    }
    return *viewport_;
}

const std::vector<ExportedID>& ScalableImage::exportedIDs() const {
    if (!exportedIDs_) {
        std::vector<ExportedIDBoundary> collected;
        // Called for what it adds to the collector; the combined boundary is not needed here.
        getBoundary(&collected, Affine());
        std::vector<ExportedID> out;
        // Entries indexed by id, so that a picture of many objects is not searched once per
        // object; an id seen before is compared only with its own earlier entries.
        QHash<QString, std::vector<std::size_t>> byId;
        byId.reserve(qsizetype(collected.size()));
        for (const auto& e : collected) {
            ExportedID id{e.id, e.boundary.getBounds()};
            std::vector<std::size_t>& earlier = byId[id.id];
            // Only an entry equal to an earlier one is dropped; one that shares the id but
            // compares unequal is kept too.
            const bool seen = std::any_of(earlier.begin(), earlier.end(), [&](std::size_t i) { return out[i] == id; });
            if (seen) continue;
            // Taken before the push, so it is the position the entry is about to get. Indexes stay
            // valid when out reallocates.
            earlier.push_back(out.size());
            out.push_back(std::move(id));
        }
        exportedIDs_ = std::move(out);
    }
    return *exportedIDs_;
}

} // namespace tv
