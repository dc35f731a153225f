#include "ui/ekrany/ekran_1_igor/CoverImages.h"

QMutex& CoverImages::mutex() {
    static QMutex m;
    return m;
}

QHash<int, QImage>& CoverImages::images() {
    static QHash<int, QImage> kept;
    return kept;
}

void CoverImages::put(int kod, const QImage& image) {
    QMutexLocker lock(&mutex());
    images().insert(kod, image);
}

QString CoverImages::url(int kod) {
    return QStringLiteral("image://obkladynky/%1").arg(kod);
}

QImage CoverImages::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    QImage image;
    {
        QMutexLocker lock(&mutex());
        image = images().value(id.section(QLatin1Char('?'), 0, 0).toInt());
    }
    if (size) *size = image.size();
    // Scaled here, on the picture loader's thread, to the size the card asks for.
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
