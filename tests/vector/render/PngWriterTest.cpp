// The render tool's PNG encoder: what it writes reads back as the same picture.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "PngWriter.h"

using namespace tv;

namespace {

TEST(PngWriter, ReadsBackAsTheSamePixels) {
    struct Case {
        const char* name;
        int width, height;
    };
    // The last is larger than any buffer of the encoder, so its output is written in
    // many steps.
    const Case cases[] = {{"one pixel", 1, 1}, {"odd width", 37, 5}, {"wide", 300, 3}, {"large and noisy", 900, 700}};
    for (const auto& c : cases) {
        QImage img(c.width, c.height, QImage::Format_ARGB32_Premultiplied);
        // Opaque, half-transparent, nearly transparent and empty pixels, with runs
        // of equal pixels and changes on every pixel.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int a = (x / 3) % 4 == 0 ? 255 : (x / 3) % 4 == 1 ? 128 : (x / 3) % 4 == 2 ? 3 : 0;
                img.setPixelColor(x, y, QColor((x * 7) % 256, (y * 40) % 256, (x * y) % 256, a));
            }
        const QByteArray png = PngWriter::encode(img);
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << c.name;
        QImage back;
        ASSERT_TRUE(back.loadFromData(png, "PNG")) << c.name;
        ASSERT_EQ(back.size(), img.size()) << c.name;
        const QImage want = img.convertToFormat(QImage::Format_ARGB32);
        const QImage got = back.convertToFormat(QImage::Format_ARGB32);
        // Straight alpha: removing the premultiplication may round a channel either way.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const QRgb g = got.pixel(x, y), w = want.pixel(x, y);
                ASSERT_EQ(qAlpha(g), qAlpha(w)) << c.name << " at " << x << "," << y;
                if (qAlpha(w) == 0) continue;
                ASSERT_NEAR(qRed(g), qRed(w), 1) << c.name << " at " << x << "," << y;
                ASSERT_NEAR(qGreen(g), qGreen(w), 1) << c.name << " at " << x << "," << y;
                ASSERT_NEAR(qBlue(g), qBlue(w), 1) << c.name << " at " << x << "," << y;
            }
    }
}

// A large picture goes to the file in several image-data chunks as it is coded; the
// file holds exactly the bytes encode() gives, and they read back.
TEST(PngWriter, AFileIsWrittenPieceByPieceAsEncodeCodesIt) {
    QImage img(1200, 800, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgba((x * 13) % 256, (y * 7) % 256, (x ^ y) % 256, 255));
    int pieces = 0;
    ASSERT_TRUE(PngWriter::encode(img, [&pieces](const QByteArray&) { return ++pieces > 0; }));
    EXPECT_GT(pieces, 3) << "header, several image-data chunks, end";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.png"));
    QString error;
    ASSERT_TRUE(PngWriter::write(img, path, &error)) << qPrintable(error);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_EQ(written, PngWriter::encode(img));
    QImage back;
    ASSERT_TRUE(back.loadFromData(written, "PNG"));
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), img.convertToFormat(QImage::Format_ARGB32));
    // A sink that gives up stops the encoding.
    EXPECT_FALSE(PngWriter::encode(img, [](const QByteArray&) { return false; }));
}

TEST(PngWriter, UnwritablePathIsAnError) {
    QImage img(2, 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::red);
    QString error;
    EXPECT_FALSE(PngWriter::write(img, QStringLiteral("/nonexistent-dir/x.png"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
