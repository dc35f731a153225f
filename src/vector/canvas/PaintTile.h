#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTransform>
#include <atomic>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace tv {

/// Renderings of one leaf of the render graph (a path or a text), kept so that a
/// repaint at the same device transform composites a small image instead of
/// rasterizing the geometry again. A leaf shared by many parents (a shape used many
/// times) keeps one rendering per transform it is drawn at. A drag frame repaints a whole scene in which all
/// but one object stand still; their leaves are shared from the picture before, so
/// they meet their tiles again.
///
/// A leaf is drawn directly the first time it is seen at a transform; the tile is
/// made when it is painted at that transform again, so one-off paints cost nothing
/// extra. Tiles are used only where compositing the tile equals drawing the leaf:
/// source-over at full opacity onto an image. Pixels may differ from direct drawing
/// by a rounding step of one level.
class PaintTile {
public:
    PaintTile() = default;
    ~PaintTile();
    PaintTile(const PaintTile&) = delete;
    PaintTile& operator=(const PaintTile&) = delete;

    /// Paints through the tile when it can, else returns false and the caller draws
    /// the leaf itself. bounds are the leaf's paint bounds in the painter's user
    /// coordinates; draw draws the leaf onto the painter it is given, whose
    /// transform is already set.
    bool paint(QPainter& painter, const QRectF& bounds, const std::function<void(QPainter&)>& draw);

    /// Bytes held by all tiles of the process; tiles stop being made past kBudget.
    static qint64 bytesInUse() { return bytes_.load(); }
    static constexpr qint64 kBudget = 32ll << 20;
    /// A larger leaf is cheap to draw compared with its tile's memory; never tiled.
    static constexpr qint64 kMaxPixels = 256 * 256;
    /// Transforms remembered per leaf; past this, new ones are drawn directly.
    static constexpr std::size_t kMaxTransforms = 1024;

private:
    struct Key {
        double m11 = 0, m12 = 0, m21 = 0, m22 = 0, fx = 0, fy = 0;
        bool antialiased = false;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Slot {
        QImage image; // null while the transform has been seen only once
        // Device position of the tile's pixel (0, 0), less the whole-pixel part of
        // the transform's translation: the same tile serves the leaf moved by whole
        // pixels.
        QPoint origin;
    };

    std::mutex mutex_;
    std::unordered_map<Key, Slot, KeyHash> slots_;
    static std::atomic<qint64> bytes_;
};

} // namespace tv
