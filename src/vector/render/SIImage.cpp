#include "render/SIImage.h"

#include <QHash>
#include <QPainter>

#include "render/SIImageLoader.h"
#include "canvas/LayerCanvas.h"

namespace tv {

std::size_t SIImageData::hash() const {
    std::size_t h = qHash(encoded);
    for (double v : {x, y, width, height}) h = hashMix(h, hashDouble(v));
    return h;
}

SIImage::SIImage(SIImageData data)
    : SIRenderable(Kind::image, data.hash()), data_(std::move(data)), loader_(SIImageLoader::forBytes(data_.encoded)) {}

const QImage& SIImage::decoded() const {
    if (!decoded_) decoded_ = QImage::fromData(data_.encoded);
    return *decoded_;
}

void SIImage::paint(LayerCanvas& canvas, quint32) const {
    if (loader_->preparedCount() > 0) {
        // Prepared by a control: drawn once the background decode is done, never decoded
        // here on the painting thread.
        const QImage ready = loader_->image();
        if (!ready.isNull()) canvas.painter().drawImage(rect(), ready);
        return;
    }
    const QImage& img = decoded();
    if (img.isNull()) return;
    canvas.painter().drawImage(rect(), img);
}

std::optional<PruningBoundary> SIImage::getBoundary(std::vector<ExportedIDBoundary>*,
                                                    const std::optional<Affine>&) const {
    return PruningBoundary(rect());
}

bool SIImage::sameAs(const SIRenderable& other) const {
    return data_ == static_cast<const SIImage&>(other).data_;
}

} // namespace tv
