// What the frame benchmarks of the templates share: reading and preparing a reference scene,
// the thread's CPU clock, the median, and painting a new picture the way the scene graph does.
#pragma once

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "quick/ScalableImageWidget.h"
#include "gra/Scena.h"

namespace frame_timing {

/// The text of one of ref-1's scenes.
inline QString refScene(const char* name) {
    QFile f(QStringLiteral(TOVIKA_REF1_DIR "/materials/html_file/") + name + ".svg");
    if (!f.open(QIODevice::ReadOnly)) qFatal("no scene %s", name);
    return QString::fromUtf8(f.readAll());
}

/// A scene prepared from its text as the game screen prepares it, for the given scenario
/// (or the scene's own when null).
inline std::unique_ptr<Scena> preparedScene(const QString& text, const char* scenario) {
    ZapytSceny z;
    if (scenario) z.scenario = QString::fromLatin1(scenario);
    auto dani = pidgotuiScenu(text, z);
    if (!dani) qFatal("scene not prepared");
    return std::make_unique<Scena>(std::move(dani).value());
}

/// Sets the control up on the 1366 by 768 stage with the page's lookup, and returns the image
/// its frames are painted into at the screen's pixel ratio.
inline QImage stage(tv::ScalableImageWidget& view, tv::ExportedIDLookupObject* lookup, double dpr) {
    view.setSize(QSizeF(1366, 768));
    view.setPictureScale(qInf());
    view.setLookup(lookup);
    return QImage(int(1366 * dpr), int(768 * dpr), QImage::Format_ARGB32_Premultiplied);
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
