#include "render/EmbeddedImage.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <cstring>

#include "canvas/LayerCanvas.h"
#include "render/ScalableImage.h"

namespace tv {

namespace {

// The length test comes first, so short input gives false instead of a read past the end.
bool startsWith(const QByteArray& b, const char* prefix, qsizetype at = 0) {
    const qsizetype n = qsizetype(std::strlen(prefix));
    return b.size() >= at + n && std::memcmp(b.constData() + at, prefix, std::size_t(n)) == 0;
}

const char* qtFormat(EmbeddedImageFormat f) {
    switch (f) {
    case EmbeddedImageFormat::png: return "png";
    case EmbeddedImageFormat::jpeg: return "jpeg";
    case EmbeddedImageFormat::gif: return "gif";
    case EmbeddedImageFormat::bmp: return "bmp";
    case EmbeddedImageFormat::webp: return "webp";
    default: return nullptr;
    }
}

// The mutex guards both the builder and the map. The weak pointers leave ownership to the callers,
// so a document dies with its last user.
struct SvgRegistry {
    QMutex mutex;
    EmbeddedImage::SvgBuilder builder;
    QHash<QByteArray, std::weak_ptr<const EmbeddedSvg>> built;
};

SvgRegistry& registry() {
    static SvgRegistry r;
    return r;
}

// Builds run on the thread that builds the outer picture, so the depth is counted per
// thread.
thread_local int svgNesting = 0;
// Rasters being drawn on this thread now: a raster made while another is drawn belongs to
// a document inside that one.
thread_local int rasterNesting = 0;

} // namespace

EmbeddedImageFormat EmbeddedImage::sniff(const QByteArray& b) {
    if (startsWith(b, "\x89PNG\r\n\x1a\n")) return EmbeddedImageFormat::png;
    if (startsWith(b, "\xff\xd8\xff")) return EmbeddedImageFormat::jpeg;
    if (startsWith(b, "GIF87a") || startsWith(b, "GIF89a")) return EmbeddedImageFormat::gif;
    if (startsWith(b, "BM")) return EmbeddedImageFormat::bmp;
    if (startsWith(b, "RIFF") && startsWith(b, "WEBP", 8)) return EmbeddedImageFormat::webp;
    // Markup: an svg start tag near the top (after a declaration, comments or a DOCTYPE).
    qsizetype i = 0;
    if (startsWith(b, "\xef\xbb\xbf")) i = 3;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n')) ++i;
    if (i < b.size() && b[i] == '<') {
        const qsizetype tag = b.indexOf("<svg", i);
        const qsizetype prefixed = b.indexOf(":svg", i);
        // Both positions count from the first byte, so a tag at 4095 is accepted and one at 4096
        // is not. The second search catches tags with a namespace prefix.
        if ((tag >= 0 && tag < 4096) || (prefixed >= 0 && prefixed < 4096)) return EmbeddedImageFormat::svg;
    }
    return EmbeddedImageFormat::unknown;
}

// Whether every chunk of a PNG stream fits in the bytes there are. libpng allocates a
// chunk's declared length before it reads it: a text chunk claiming 1.2 GB in a 276-byte
// file took 1.2 GB. A stream that claims more than it holds is broken anyway.
static bool pngChunksFit(const QByteArray& b) {
    qsizetype at = 8; // after the signature
    while (at + 8 <= b.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
        const quint64 length = (quint64(p[0]) << 24) | (quint64(p[1]) << 16) | (quint64(p[2]) << 8) | quint64(p[3]);
        // Length, type, data and check sum.
        if (length + 12 > quint64(b.size() - at)) return false;
        if (std::memcmp(p + 4, "IEND", 4) == 0) return true;
        at += qsizetype(length) + 12;
    }
    return at == b.size();
}

QImage EmbeddedImage::decodeRaster(const QByteArray& bytes) {
    const EmbeddedImageFormat kind = sniff(bytes);
    const char* format = qtFormat(kind);
    if (!format) return {};
    if (kind == EmbeddedImageFormat::png && !pngChunksFit(bytes)) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    // Exactly the format the bytes show: the reader must not go looking for another
    // plugin that would take them.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

bool EmbeddedImage::hasRasterReader(EmbeddedImageFormat format) {
    const char* name = qtFormat(format);
    if (!name) return false;
    // The plugins present do not change while the program runs.
    static const QList<QByteArray> supported = QImageReader::supportedImageFormats();
    return supported.contains(QByteArray(name));
}

const char* EmbeddedImage::formatName(EmbeddedImageFormat format) {
    switch (format) {
    case EmbeddedImageFormat::png: return "PNG";
    case EmbeddedImageFormat::jpeg: return "JPEG";
    case EmbeddedImageFormat::gif: return "GIF";
    case EmbeddedImageFormat::bmp: return "BMP";
    case EmbeddedImageFormat::webp: return "WebP";
    case EmbeddedImageFormat::svg: return "SVG";
    default: return "unknown";
    }
}

void EmbeddedImage::setSvgBuilder(SvgBuilder builder) {
    SvgRegistry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.builder = std::move(builder);
}

std::shared_ptr<const EmbeddedSvg> EmbeddedImage::svg(const QByteArray& bytes, const WarnF& warn) {
    const WarnF w = warn ? warn : WarnF([](const QString&) {});
    // The outermost embedded document builds at depth 0, so four levels build and a fifth is
    // refused, even if its bytes are already in the registry.
    if (svgNesting >= kMaxSvgNesting) {
        w(QStringLiteral("    SVG images nested more than %1 deep are not drawn").arg(kMaxSvgNesting));
        return nullptr;
    }
    SvgRegistry& r = registry();
    SvgBuilder builder;
    {
        // The lock ends before the build, because the builder can come back into svg for images
        // inside the document and this mutex is not recursive.
        QMutexLocker lock(&r.mutex);
        if (auto live = r.built.value(bytes).lock()) return live;
        builder = r.builder;
    }
    if (!builder) {
        w(QStringLiteral("    SVG image not drawn: no SVG reader available"));
        return nullptr;
    }
    std::shared_ptr<const ScalableImage> picture;
    ++svgNesting;
    try {
        picture = builder(bytes, [&w](const QString& m) { w(QStringLiteral("    In SVG image: ") + m.trimmed()); });
    } catch (const std::bad_alloc&) {
        // Running out of memory is passed on, not turned into a warning. The depth must be undone
        // first, or this thread would stay one level too deep.
        --svgNesting;
        throw;
    } catch (const std::exception& e) {
        w(QStringLiteral("    SVG image not drawn: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        w(QStringLiteral("    SVG image not drawn: it cannot be read"));
    }
    --svgNesting;
    if (!picture) return nullptr;
    auto made = std::make_shared<const EmbeddedSvg>(std::move(picture));
    QMutexLocker lock(&r.mutex);
    // Expired entries are swept whenever a new document goes in, which frees the byte keys they
    // hold.
    for (auto it = r.built.begin(); it != r.built.end();) {
        if (it.value().expired())
            it = r.built.erase(it);
        else
            ++it;
    }
    r.built.insert(bytes, made);
    return made;
}

QImage EmbeddedSvg::raster(QSize size) const {
    const int side = rasterNesting > 0 ? EmbeddedImage::kMaxNestedRasterSide : EmbeddedImage::kMaxRasterSide;
    size = size.boundedTo(QSize(side, side)).expandedTo(QSize(1, 1));
    QMutexLocker lock(&mutex_);
    // Sizes that keep changing (one image drawn at many scales) would draw the document
    // again and again; after a few, the raster at hand serves every size.
    if (!raster_.isNull() && (raster_.size() == size || rasterisations_ >= 4)) return raster_;
    const QRectF vp = picture_->viewport();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (vp.width() > 0 && vp.height() > 0) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture moves its own viewport to the origin.
        p.scale(size.width() / vp.width(), size.height() / vp.height());
        // Alive while its document is drawn, like a layer of the canvas around it.
        const LayerCanvas::OffscreenPixels held(qint64(size.width()) * size.height() * 4);
        ++rasterNesting;
        try {
            picture_->paint(p);
        } catch (...) {
            --rasterNesting;
            throw;
        }
        --rasterNesting;
    }
    ++rasterisations_;
    raster_ = image;
    return raster_;
}

} // namespace tv
