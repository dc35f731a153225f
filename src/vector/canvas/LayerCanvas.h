#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <memory>
#include <optional>
#include <vector>

#include "canvas/LayerOp.h"

namespace tv {

/// A canvas over a QPainter with save-layer: every group alpha, blend mode and mask
/// draws into an offscreen premultiplied image no larger than the clip and the given
/// bounds, which is composited onto the layer below on restore.
class LayerCanvas {
public:
    explicit LayerCanvas(QPainter& base);
    /// Restores whatever is still open, so an interrupted paint leaves the base clean.
    ~LayerCanvas();
    LayerCanvas(const LayerCanvas&) = delete;
    LayerCanvas& operator=(const LayerCanvas&) = delete;

    /// The painter to draw with now (the top layer's, or the base painter).
    QPainter& painter() { return *top_; }

    /// The part of the current user space that can still receive paint, a device pixel
    /// wider on each side for antialiasing; none when the painter is not clipped.
    std::optional<QRectF> visibleArea();

    void save();
    /// bounds are in the current user coordinates; none means the whole clip.
    void saveLayer(const std::optional<QRectF>& bounds, const LayerPaint& paint);
    void restore();

    /// Turns the pixels of the layer opened last (and still open) into a luminance
    /// mask in place, as a luminance-filtered copy composited source-in onto it
    /// would; false, with nothing changed, when that layer has no pixels of its own
    /// (it degraded to a plain save).
    bool lumaMaskTopLayer();

    /// Set for a picture painted once (a one-shot render): what it draws keeps nothing
    /// for later frames (no tiles, no converted copies of paths, no cached outlines).
    void setPaintsOnce(bool once) { once_ = once; }
    bool paintsOnce() const { return once_; }

    /// Number of open saves and layers.
    int depth() const { return int(stack_.size()); }
    /// Number of live offscreen images (for tests and limits).
    int liveLayers() const { return liveLayers_; }

    /// Offscreen layers alive at once are capped; past the cap a layer degrades to a
    /// plain save, so a pathological nesting cannot exhaust memory.
    static constexpr int kMaxLiveLayers = 48;
    /// The pixels of the layers alive at once on one thread, all canvases together (an
    /// embedded document is painted on a canvas of its own while the canvas of the
    /// document around it is open) are capped as well: two layers the size of the
    /// largest embedded raster. Past it a layer degrades to a plain save too.
    static constexpr qint64 kMaxLayerBytes = 2ll * 4096 * 4096 * 4;
    /// Bytes of the layers alive now on this thread, and of the images held by
    /// OffscreenPixels (for tests).
    static qint64 threadLayerBytes();

    /// Counts another offscreen image being drawn into on this thread (the raster of an
    /// embedded document) against the bound on layer pixels while it lives: the layers
    /// drawn into it, and into documents inside it, have that much less room.
    class OffscreenPixels {
    public:
        explicit OffscreenPixels(qint64 bytes);
        ~OffscreenPixels();
        OffscreenPixels(const OffscreenPixels&) = delete;
        OffscreenPixels& operator=(const OffscreenPixels&) = delete;

    private:
        qint64 bytes_;
    };

private:
    bool once_ = false;
    struct Entry {
        bool layer = false;
        std::unique_ptr<QImage> image; // heap-held: the painter keeps its address
        std::unique_ptr<QPainter> painter;
        QPoint origin;
        LayerPaint paint;
        QPainter* below = nullptr;
        QImage* belowImage = nullptr;
        QPoint belowOrigin;
        qint64 bytes = 0; // counted against the thread's layer pixels
    };

    QRect deviceArea(const QPainter& p) const;
    // User coordinates of the top painter to device pixels of the base.
    QTransform globalTransform() const;
    void composite(Entry& e);

    QPainter& base_;
    QPainter* top_;
    QImage* topImage_ = nullptr; // the image under top_, when we can reach its pixels
    QPoint topOrigin_;           // device position of topImage_'s pixel (0, 0)
    std::vector<Entry> stack_;
    int liveLayers_ = 0;
};

} // namespace tv
