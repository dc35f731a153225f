#include "PngWriter.h"

#include "RunDeflater.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <vector>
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

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    appendChunk(out, "IHDR", header);

    // The rows are filtered one at a time and coded straight into the IDAT chunk by a
    // run coder: zlib's fastest setting took longer than drawing a typical picture, and
    // whole-image buffers cost a one-shot command more in page faults than in work.
    const qsizetype idatStart = out.size();
    out.append(8, '\0'); // the chunk's length, written when known, and its type
    std::memcpy(out.data() + idatStart + 4, "IDAT", 4);
    RunDeflater deflater(rowBytes + 1);
    deflater.begin(out);

    // PNG stores straight (not premultiplied) alpha in R, G, B, A order. Each row
    // uses filter "sub" (the difference to the pixel on the left), which turns the
    // flat runs of drawn pictures into runs of zeros, and a gradient's steady change
    // into a pattern that repeats every pixel.
    std::vector<uchar> rows(std::size_t(2 * (rowBytes + 1)));
    uchar* row = rows.data();
    uchar* previous = row + rowBytes + 1;
    for (int y = 0; y < h; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        // A row like the one above (most rows of a drawn picture) filters the same:
        // the filtered row above is coded again, as runs that repeat it.
        if (y > 0 && std::memcmp(px, src.constScanLine(y - 1), std::size_t(rowBytes)) == 0) {
            deflater.addRow(out, previous, previous);
            continue;
        }
        uchar* dst = row;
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
        deflater.addRow(out, row, y > 0 ? previous : nullptr);
        std::swap(row, previous);
    }
    deflater.finish(out);

    const qsizetype dataSize = out.size() - idatStart - 8;
    qToBigEndian<quint32>(quint32(dataSize), out.data() + idatStart);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.constData() + idatStart + 4), uInt(4 + dataSize));
    char be[4];
    qToBigEndian<quint32>(quint32(crc), be);
    out.append(be, 4);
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
