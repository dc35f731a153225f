#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QImage>
#include <QPainter>

#include "render/ScalableImage.h"

namespace tv::testing {

/// Spins the event loop until the future is done (at most five seconds).
template <typename T>
bool waitFor(const QFuture<T>& f) {
    QElapsedTimer t;
    t.start();
    while (!f.isFinished() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    return f.isFinished();
}

/// The picture painted at its own size on transparent white-free ground.
inline QImage render(const ScalableImagePtr& si, int w = 100, int h = 100) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    si->paint(p);
    p.end();
    return img;
}

inline QRgb at(const QImage& img, int x, int y) {
    return img.pixel(x, y);
}

} // namespace tv::testing
