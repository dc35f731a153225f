#pragma once

#include <QImage>
#include <QString>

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
};

} // namespace tv
