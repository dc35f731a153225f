// Feeds arbitrary bytes to an embedded image and draws it: raster readers chosen by the
// bytes' signature, SVG documents built and drawn by the engine (nested images
// included). Never a crash, a hang, unbounded memory, or a file being read.
#include "render/EmbeddedImage.h"
#include "render/SIImage.h"
#include "render/ScalableImage.h"

#include "HeapBound.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Text inside embedded documents needs the font database.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    // Registers the engine's SVG reader for embedded documents.
    tv::ScalableImage::fromSvgString(QStringLiteral("<svg/>"), [](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tvfuzz::InputHeap bound;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)tv::EmbeddedImage::sniff(bytes);
    std::size_t warnings = 0;
    const tv::SIImage image(tv::SIImageData{0, 0, 48, 48, bytes}, [&warnings](const QString&) { ++warnings; });
    QImage canvas(48, 48, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    (void)image.decoded();
    p.drawImage(0, 0, image.decoded().isNull() ? canvas : image.decoded().scaled(8, 8));
    return 0;
}
