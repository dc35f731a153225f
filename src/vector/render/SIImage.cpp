#include "render/SIImage.h"

#include <QHash>
#include <algorithm>
#include <QPainter>
#include <cmath>

#include "render/SIImageLoader.h"
#include "render/EmbeddedImage.h"
#include "render/ScalableImage.h"
#include "canvas/LayerCanvas.h"

namespace tv {

std::size_t SIImageData::hash() const {
    std::size_t h = qHash(encoded);
    for (double v : {x, y, width, height}) h = hashMix(h, hashDouble(v));
    return h;
}

namespace {

// A side in whole pixels, bounded before it becomes an int: a document may give sizes no
// int holds (a width of 1e65), and a raster is never larger than the bound anyway.
int pixelSide(double v) {
    if (!(v > 0)) return 0;
    return int(std::ceil(std::min(v, double(EmbeddedImage::kMaxRasterSide))));
}

} // namespace

SIImage::SIImage(SIImageData data, const WarnF& warn)
    : SIRenderable(Kind::image, data.hash()), data_(std::move(data)), loader_(SIImageLoader::forBytes(data_.encoded)) {
    const EmbeddedImageFormat format = EmbeddedImage::sniff(data_.encoded);
    if (format == EmbeddedImageFormat::svg) {
        svg_ = EmbeddedImage::svg(data_.encoded, warn);
    } else if (format != EmbeddedImageFormat::unknown && !EmbeddedImage::hasRasterReader(format) && warn) {
        // Said once, when the picture is built, rather than failing quietly at every paint.
        warn(QStringLiteral("    %1 image not drawn: no %1 reader available")
                 .arg(QLatin1String(EmbeddedImage::formatName(format))));
    }
}

const QImage& SIImage::decoded() const {
    if (!decoded_) {
        if (svg_) {
            const QRectF vp = svg_->picture()->viewport();
            decoded_ = svg_->raster(QSize(pixelSide(vp.width()), pixelSide(vp.height())));
        } else {
            decoded_ = EmbeddedImage::decodeRaster(data_.encoded);
        }
    }
    return *decoded_;
}

void SIImage::paint(LayerCanvas& canvas, quint32) const {
    if (svg_) {
        // Drawn at the pixels the rectangle covers, so the document stays sharp at any
        // scale; what lies outside the canvas is never drawn.
        QPainter& p = canvas.painter();
        const QRectF device = p.worldTransform().mapRect(rect());
        const QRectF visible = device.intersected(QRectF(p.viewport()));
        if (visible.isEmpty()) return;
        const QSize size(pixelSide(device.width() - 1e-6), pixelSide(device.height() - 1e-6));
        p.drawImage(rect(), svg_->raster(size));
        return;
    }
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
