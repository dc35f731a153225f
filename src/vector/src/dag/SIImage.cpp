/*
 * Draws an encoded image into its rectangle, decoding it on first use, and supplies the hash,
 * equality and bounds of that render node.
 */
#include "src/dag/SIImage.h"

#include <QHash>
#include <QPainter>

#include "src/common/LayerCanvas.h"

namespace tv {

std::size_t SIImageData::hash() const {
    std::size_t h = qHash(encoded);
    for (double v : {x, y, width, height}) h = hashMix(h, hashDouble(v));
    return h;
}

// The base is initialized before data_, so the hash is taken before data is moved from.
SIImage::SIImage(SIImageData data) : SIRenderable(Kind::image, data.hash()), data_(std::move(data)) {}

const QImage& SIImage::decoded() const {
    // A failed decode is cached too, as a null image, so it isn't tried again and paint draws
    // nothing.
    if (!decoded_) decoded_ = QImage::fromData(data_.encoded);
    return *decoded_;
}

void SIImage::paint(LayerCanvas& canvas, quint32) const {
    const QImage& img = decoded();
    if (img.isNull()) return;
    canvas.painter().drawImage(rect(), img);
}

std::optional<PruningBoundary> SIImage::getBoundary(std::vector<ExportedIDBoundary>*,
                                                    const std::optional<Affine>&) const {
    return PruningBoundary(rect());
}

// The cast is unchecked: other must already be known to be an SIImage.
bool SIImage::sameAs(const SIRenderable& other) const {
    return data_ == static_cast<const SIImage&>(other).data_;
}

} // namespace tv
