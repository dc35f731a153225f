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

bool PngWriter::encode(const QImage& image, const Sink& sink) {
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

    QByteArray start("\x89PNG\r\n\x1a\n", 8);
    appendChunk(start, "IHDR", header);
    if (!sink(start)) return false;

    // The rows are filtered one at a time and coded by a run coder (zlib's fastest
    // setting took longer than drawing a typical picture) into IDAT chunks that are
    // handed on as they fill: a whole coded image held at once would cost a large
    // picture as much memory again as its pixels.
    QByteArray out;
    out.reserve(kChunkBytes + rowBytes * 2);
    QByteArray chunk;
    const auto handOn = [&](bool last) {
        if (out.isEmpty() || (!last && out.size() < kChunkBytes)) return true;
        chunk.resize(0);
        appendChunk(chunk, "IDAT", out);
        out.resize(0);
        return sink(chunk);
    };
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
            if (!handOn(false)) return false;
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
        if (!handOn(false)) return false;
        std::swap(row, previous);
    }
    deflater.finish(out);
    if (!handOn(true)) return false;
    QByteArray end;
    appendChunk(end, "IEND", QByteArray());
    return sink(end);
}

QByteArray PngWriter::encode(const QImage& image) {
    QByteArray all;
    const bool ok = encode(image, [&all](const QByteArray& part) {
        all.append(part);
        return true;
    });
    return ok ? all : QByteArray();
}

bool PngWriter::write(const QImage& image, const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = f.errorString();
        return false;
    }
    const bool written = encode(image, [&f](const QByteArray& part) { return f.write(part) == part.size(); });
    if (!written || !f.flush()) {
        *error = f.errorString();
        f.close();
        f.remove();
        return false;
    }
    return true;
}

} // namespace tv
