#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace tv {

/// Writes a QImage as an 8-bit RGBA PNG, coded for speed rather than size. The
/// render command's output is read once and thrown away in most runs (reviews,
/// comparisons), so encoding speed matters more than the last percent of size.
class PngWriter {
public:
    /// Returns false and sets error when the file cannot be written.
    static bool write(const QImage& image, const QString& path, QString* error);

    /// The PNG bytes of the image (for tests and for writing elsewhere).
    static QByteArray encode(const QImage& image);
    /// Receives the PNG in pieces, in order; returning false stops the encoding.
    using Sink = std::function<bool(const QByteArray&)>;
    /// Hands the PNG to sink piece by piece (its image data in chunks of about
    /// kChunkBytes), so a large picture is never held coded as a whole; false when the
    /// sink stopped it.
    static bool encode(const QImage& image, const Sink& sink);
    static constexpr qsizetype kChunkBytes = qsizetype(1) << 18;
};

} // namespace tv
