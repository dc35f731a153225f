/*
 * Caches renderings of one leaf by device transform: the first paint at a transform only records
 * its key, a later one renders the tile, and further ones composite that image at a whole-pixel
 * offset. paint returns true only after drawing; on false nothing has reached the painter, so the
 * caller must draw. The slots are guarded by the instance's mutex, while the byte total is an
 * atomic shared by the whole process.
 */
#include "canvas/PaintTile.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <cmath>

namespace tv {

std::atomic<qint64> PaintTile::bytes_{0};

// Gives back exactly what paint added for each tile; otherwise the process-wide total would creep
// up to the budget and stop new tiles.
PaintTile::~PaintTile() {
    for (const auto& [key, slot] : slots_)
        if (!slot.image.isNull()) bytes_ -= slot.image.sizeInBytes();
}

std::size_t PaintTile::KeyHash::operator()(const Key& k) const {
    std::size_t h = k.antialiased ? 0x9e3779b9u : 0;
    for (double v : {k.m11, k.m12, k.m21, k.m22, k.fx, k.fy})
        h ^= std::hash<double>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

bool PaintTile::paint(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& draw) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || !painter.paintEngine() ||
        painter.paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const QImage::Format format = static_cast<QImage*>(device)->format();
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32) return false;
    if (painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
    const QTransform t = painter.deviceTransform();
    if (t.type() == QTransform::TxProject || !t.isInvertible() || !painter.worldTransform().isInvertible() ||
        !bounds.isValid())
        return false;

    // floor keeps the remainder in 0..1 for negative positions too: dx = -2.25 splits into -3 and
    // 0.75, so it shares a tile with dx = 4.75.
    const double wholeX = std::floor(t.dx()), wholeY = std::floor(t.dy());
    // The limit also keeps the int conversions at the end within range.
    if (!std::isfinite(wholeX) || !std::isfinite(wholeY) || std::abs(wholeX) > 1e7 || std::abs(wholeY) > 1e7)
        return false;
    const Key key{t.m11(),
                  t.m12(),
                  t.m21(),
                  t.m22(),
                  t.dx() - wholeX,
                  t.dy() - wholeY,
                  painter.testRenderHint(QPainter::Antialiasing)};

    // A painter busy on another thread keeps its tile; this paint draws directly.
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return false;

    auto found = slots_.find(key);
    if (found == slots_.end()) {
        // First time at this transform: drawn directly, remembered.
        if (slots_.size() < kMaxTransforms) slots_.emplace(key, Slot{});
        return false;
    }
    Slot& slot = found->second;
    if (slot.image.isNull()) {
        // Seen at this transform before: make the tile.
        const QTransform local(key.m11, key.m12, key.m21, key.m22, key.fx, key.fy);
        const QRectF mapped = local.mapRect(bounds);
        if (!(mapped.width() * mapped.height() <= double(kMaxPixels))) return false; // NaN included
        const QRect area = mapped.toAlignedRect().adjusted(-1, -1, 1, 1);
        const qint64 need = qint64(area.width()) * area.height() * 4;
        if (bytes_.load() + need > kBudget) return false;
        QImage tile(area.size(), QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        {
            QPainter tp(&tile);
            tp.setRenderHints(painter.renderHints());
            // The shift comes after local, moving the area's top-left device pixel to the tile's
            // (0, 0).
            tp.setTransform(local * QTransform::fromTranslate(-area.left(), -area.top()));
            draw(tp);
        }
        // The inner block has ended the tile's painter by now; the image must not be moved while
        // being painted on.
        slot.image = std::move(tile);
        bytes_ += slot.image.sizeInBytes();
        slot.origin = area.topLeft();
    }

    // Composite at device pixels: undo the window and viewport part of the mapping.
    const QTransform extra = painter.worldTransform().inverted() * painter.deviceTransform();
    painter.save();
    painter.setWorldTransform(extra.inverted(), false);
    painter.drawImage(slot.origin + QPoint(int(wholeX), int(wholeY)), slot.image);
    painter.restore();
    return true;
}

} // namespace tv
