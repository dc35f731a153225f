#include "PngWriter.h"

#include <QFile>
#include <QtEndian>
#include <zlib.h>

namespace tv {

namespace {

void appendChunk(QByteArray& out, const char type[4], const QByteArray& data) {
    char be[4];
    qToBigEndian<quint32>(quint32(data.size()), be);
    out.append(be, 4);
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.constData() + start), uInt(4 + data.size()));
    qToBigEndian<quint32>(quint32(crc), be);
    out.append(be, 4);
}

} // namespace

QByteArray PngWriter::encode(const QImage& image) {
    // Rows are converted here rather than by QImage::convertToFormat, which hands
    // images of more than 64 KiB to a thread pool: starting its threads costs a
    // one-shot command more than the conversion itself.
    const QImage src = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool premultiplied = src.format() == QImage::Format_ARGB32_Premultiplied;
    const int w = src.width(), h = src.height();
    const qsizetype rowBytes = qsizetype(w) * 4;

    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(w), header.data());
    qToBigEndian<quint32>(quint32(h), header.data() + 4);
    header[8] = 8; // bits per channel
    header[9] = 6; // colour type: RGBA
    // compression, filter method and interlace stay 0

    // PNG stores straight (not premultiplied) alpha in R, G, B, A order. Each row
    // uses filter "sub" (the difference to the pixel on the left), which turns the
    // flat runs of drawn pictures into runs of zeros that the fastest deflate
    // setting packs well.
    QByteArray raw(qsizetype(h) * (rowBytes + 1), Qt::Uninitialized);
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<uchar*>(raw.data()) + qsizetype(y) * (rowBytes + 1);
        const auto* px = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        *dst++ = 1;
        QRgb last = 0, lastIn = 0;
        uchar prev[4] = {0, 0, 0, 0};
        for (int x = 0; x < w; ++x) {
            const QRgb in = px[x];
            if (x == 0 || in != lastIn) {
                lastIn = in;
                last = premultiplied ? qUnpremultiply(in) : in;
            }
            const uchar cur[4] = {uchar(qRed(last)), uchar(qGreen(last)), uchar(qBlue(last)), uchar(qAlpha(last))};
            for (int k = 0; k < 4; ++k) {
                *dst++ = uchar(cur[k] - prev[k]);
                prev[k] = cur[k];
            }
        }
    }

    QByteArray packed(qsizetype(compressBound(uLong(raw.size()))), Qt::Uninitialized);
    uLongf packedSize = uLongf(packed.size());
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.constData()),
                  uLong(raw.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    packed.truncate(qsizetype(packedSize));

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", QByteArray());
    return out;
}

bool PngWriter::write(const QImage& image, const QString& path, QString* error) {
    const QByteArray bytes = encode(image);
    if (bytes.isEmpty()) {
        *error = QStringLiteral("the image could not be compressed");
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace tv
