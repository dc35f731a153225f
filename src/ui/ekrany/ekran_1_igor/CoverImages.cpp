#include "ui/ekrany/ekran_1_igor/CoverImages.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

QMutex& CoverImages::mutex() {
    static QMutex m;
    return m;
}

QHash<int, CoverImages::Zapys>& CoverImages::images() {
    static QHash<int, Zapys> kept;
    return kept;
}

QList<int>& CoverImages::poryadok() {
    static QList<int> p;
    return p;
}

qint64& CoverImages::bajtiv() {
    static qint64 b = 0;
    return b;
}

qint64 CoverImages::bajtivUPamyati() {
    QMutexLocker lock(&mutex());
    return bajtiv();
}

QImage CoverImages::dekoduvaty(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A cover the size of a poster (or a forged header claiming one) is not decoded at all:
    // a few of them would take gigabytes.
    reader.setAllocationLimit(128);
    const QSize povnyi = reader.size();
    if (!povnyi.isValid() || povnyi.isEmpty() || qint64(povnyi.width()) * povnyi.height() > 40LL * 1000 * 1000)
        return {};
    // Scaled while it is read where the format allows it (JPEG), else right after.
    if (povnyi.width() > kMaxRozmir.width() || povnyi.height() > kMaxRozmir.height())
        reader.setScaledSize(povnyi.scaled(kMaxRozmir, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (!image.isNull() && (image.width() > kMaxRozmir.width() || image.height() > kMaxRozmir.height()))
        image = image.scaled(kMaxRozmir, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

void CoverImages::vytisnyty() {
    while (bajtiv() > kMaxBytes && !poryadok().isEmpty()) {
        const int kod = poryadok().takeFirst();
        auto it = images().find(kod);
        if (it == images().end()) continue;
        bajtiv() -= it->image.sizeInBytes();
        it->image = QImage();
    }
}

void CoverImages::put(int kod, const QImage& image, const QString& file) {
    QMutexLocker lock(&mutex());
    Zapys& z = images()[kod];
    bajtiv() -= z.image.sizeInBytes();
    z.image = image;
    if (!file.isEmpty()) z.file = file;
    bajtiv() += image.sizeInBytes();
    poryadok().removeOne(kod);
    poryadok().append(kod);
    vytisnyty();
}

QString CoverImages::url(int kod) {
    return QStringLiteral("image://obkladynky/%1").arg(kod);
}

QImage CoverImages::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const int kod = id.section(QLatin1Char('?'), 0, 0).toInt();
    QImage image;
    QString file;
    {
        QMutexLocker lock(&mutex());
        const auto it = images().constFind(kod);
        if (it != images().cend()) {
            image = it->image;
            file = it->file;
            poryadok().removeOne(kod);
            poryadok().append(kod);
        }
    }
    // Evicted: decoded again from the disk cache, here on the picture loader's thread.
    if (image.isNull() && !file.isEmpty()) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) image = dekoduvaty(f.readAll());
        if (!image.isNull()) put(kod, image);
    }
    if (size) *size = image.size();
    // Scaled here, on the picture loader's thread, to the size the card asks for.
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
