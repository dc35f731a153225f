#pragma once

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>

#include "syntax/Warn.h"

namespace tv {

class ScalableImage;

/// What the bytes of an embedded image hold, told by their first bytes alone.
enum class EmbeddedImageFormat : std::uint8_t { unknown, png, jpeg, gif, bmp, webp, svg };

/// An embedded SVG document built by this engine, with the last raster made of it.
/// Shared by every image of the same bytes, so a picture that repeats one document
/// builds and rasterises it once.
class EmbeddedSvg {
public:
    explicit EmbeddedSvg(std::shared_ptr<const ScalableImage> picture) : picture_(std::move(picture)) {}

    const std::shared_ptr<const ScalableImage>& picture() const { return picture_; }
    /// The document stretched over an image of this size (capped), drawn at most once
    /// per size asked for in a row.
    QImage raster(QSize size) const;

private:
    std::shared_ptr<const ScalableImage> picture_;
    mutable QMutex mutex_;
    mutable QImage raster_;
    mutable int rasterisations_ = 0;
};

/// Decoding of embedded images. Raster formats go through Qt's reader of exactly the
/// format their bytes show; SVG documents through this engine. Nothing here reads a file
/// or the network, and Qt's SVG image reader (which loads the files a document names)
/// is never asked.
class EmbeddedImage {
public:
    static EmbeddedImageFormat sniff(const QByteArray& bytes);

    /// A raster image, or a null image when the bytes are not one of the known raster
    /// formats (an SVG document included).
    static QImage decodeRaster(const QByteArray& bytes);

    /// Whether Qt has a reader for this raster format here (WebP comes from an optional
    /// plugin, so a system without it cannot draw such images).
    static bool hasRasterReader(EmbeddedImageFormat format);
    /// The format's name for messages.
    static const char* formatName(EmbeddedImageFormat format);

    /// Builds an SVG document; set by the stage that owns the parser.
    using SvgBuilder = std::function<std::shared_ptr<const ScalableImage>(const QByteArray&, const WarnF&)>;
    static void setSvgBuilder(SvgBuilder builder);

    /// The shared build of an embedded SVG document, or null (with a warning) when it
    /// cannot be read, no builder is set, or documents are nested too deep.
    static std::shared_ptr<const EmbeddedSvg> svg(const QByteArray& bytes, const WarnF& warn);

    /// A document inside an image inside a document...: past this depth the inner
    /// images are not drawn. Each level is built once per distinct bytes, so the work
    /// stays bounded by the size of the file.
    static constexpr int kMaxSvgNesting = 4;
    /// Rasters of embedded documents are at most this many pixels a side.
    static constexpr int kMaxRasterSide = 4096;
    /// ...and those of documents inside such a raster at most this many: each level's
    /// raster is alive while the next is drawn, so four levels of the largest size would
    /// hold a quarter of a gigabyte of pixels alone.
    static constexpr int kMaxNestedRasterSide = 1024;
};

} // namespace tv
