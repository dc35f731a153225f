#pragma once

#include <QByteArray>
#include <QImage>

#include "render/SIRenderable.h"
#include "syntax/Warn.h"

#include <memory>

namespace tv {

class SIImageLoader;
class EmbeddedSvg;

/// An embedded image: where it goes and its encoded bytes.
struct SIImageData {
    double x = 0, y = 0, width = 0, height = 0;
    QByteArray encoded;
    bool operator==(const SIImageData& o) const = default;
    std::size_t hash() const;
};

/// An image drawn stretched into its rectangle. A shown picture decodes it in the
/// background through its loader and draws it once decoded; a picture painted without
/// preparing (offline rendering) decodes it on first paint. An SVG document is built by
/// this engine when the image is made (its problems go to warn) and drawn at the size
/// the image takes on the device.
class SIImage final : public SIRenderable {
public:
    explicit SIImage(SIImageData data, const WarnF& warn = {});

    const SIImageData& data() const { return data_; }
    /// The decoded image, decoding it now if needed (null when the bytes are not an image).
    const QImage& decoded() const;
    /// The loader shared by every image of the same bytes.
    const std::shared_ptr<SIImageLoader>& loader() const { return loader_; }

    void paint(LayerCanvas& canvas, quint32 currentColor) const override;
    std::optional<PruningBoundary> getBoundary(std::vector<ExportedIDBoundary>* collector,
                                               const std::optional<Affine>& accumulated) const override;
    std::optional<QRectF> paintBounds() const override { return rect(); }
    bool sameAs(const SIRenderable& other) const override;

private:
    QRectF rect() const { return QRectF(data_.x, data_.y, data_.width, data_.height); }
    SIImageData data_;
    mutable std::optional<QImage> decoded_;
    std::shared_ptr<SIImageLoader> loader_;
    std::shared_ptr<const EmbeddedSvg> svg_;
};

} // namespace tv
