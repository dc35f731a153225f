#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>

/// The covers of the catalogue that arrive as raster pictures (PNG, JPEG), decoded on a
/// worker before they are shown, and served to the cards as "image://obkladynky/<code>".
class CoverImages : public QQuickImageProvider {
public:
    CoverImages() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    /// Keeps a decoded cover (any thread).
    static void put(int kod, const QImage& image);
    /// The address the cards show a kept cover by.
    static QString url(int kod);

private:
    static QMutex& mutex();
    static QHash<int, QImage>& images();
};
