#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QQuickImageProvider>

/// The covers of the catalogue that arrive as raster pictures (PNG, JPEG), decoded on a
/// worker before they are shown, and served to the cards as "image://obkladynky/<code>".
/// A cover is decoded at the size a card shows it, never at the size the service sent, and
/// at most `kMaxBytes` of decoded covers are kept: the least recently shown go first and are
/// decoded again from the disk cache when a card shows them again.
class CoverImages : public QQuickImageProvider {
public:
    CoverImages() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    /// The largest decoded cover: twice the card's cover, for dense screens.
    static constexpr QSize kMaxRozmir{480, 600};
    /// Decoded covers kept in memory at most.
    static constexpr qint64 kMaxBytes = 64LL * 1024 * 1024;

    /// Decodes a cover within `kMaxRozmir` (any thread); a null image when the bytes are no
    /// picture, or a picture too large to decode safely.
    static QImage dekoduvaty(const QByteArray& bytes);
    /// Keeps a decoded cover (any thread), with the file it can be decoded from again.
    static void put(int kod, const QImage& image, const QString& file = {});
    /// The address the cards show a kept cover by.
    static QString url(int kod);
    /// Bytes of the covers kept now (tests).
    static qint64 bajtivUPamyati();

private:
    struct Zapys {
        QImage image; // null once evicted
        QString file;
    };
    static QMutex& mutex();
    static QHash<int, Zapys>& images();
    static QList<int>& poryadok(); // least recently used first
    static qint64& bajtiv();
    static void vytisnyty(); // with the mutex held
};
