// What the frame benchmarks of the templates share: reading a reference scene, the thread's
// CPU clock, the median, and painting a new picture the way the scene graph does.
#pragma once

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <ctime>
#include <vector>

#include "quick/ScalableImageWidget.h"

namespace frame_timing {

/// The text of one of ref-1's scenes.
inline QString refScene(const char* name) {
    QFile f(QStringLiteral(TOVIKA_SOURCE_DIR "/../shared/packages/ref-1/materials/html_file/") + name + ".svg");
    if (!f.open(QIODevice::ReadOnly)) qFatal("no scene %s", name);
    return QString::fromUtf8(f.readAll());
}

/// CPU time of the calling thread, in milliseconds.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

/// Hands the control a new picture and paints it as the scene graph paints the control: only
/// the area the control asked for is cleared and painted again, into the image kept from the
/// frame before. The stage is 1366 by 768; `dpr` is the screen's pixel ratio.
inline void paintFrame(tv::ScalableImageWidget& view, const tv::ScalableImageValue& picture, QImage& image,
                       double dpr) {
    view.setPicture(picture);
    QPainter p(&image);
    p.scale(dpr, dpr);
    const QRectF area = view.lastRepaintArea().isEmpty() ? QRectF(0, 0, 1366, 768) : view.lastRepaintArea();
    p.setClipRect(area);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(area, Qt::white);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    view.paint(&p);
}

} // namespace frame_timing
