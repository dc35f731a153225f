// Parse, build and paint at 1366 x 768 of scene-like pictures (about 200 objects with
// gradients, strokes, masks and text), the engine beside QSvgRenderer on the same text.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "RenderScene.h"
#include "render/ScalableImage.h"

namespace {

// A new QImage has undefined contents, so it is filled before use. Premultiplied ARGB is a format
// QPainter draws to quickly.
QImage canvas() {
    QImage img(1366, 768, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
}

void BM_Engine(benchmark::State& state) {
    const QString& svg = tv::bench::renderSceneText(int(state.range(0)));
    QImage img = canvas();
    for (auto _ : state) {
        // Built anew in each pass, so the time covers parsing as well as painting. The canvas is
        // not cleared in between; the scene's opaque sky covers all of it.
        const auto si = tv::ScalableImage::fromSvgString(svg, [](const QString&) {});
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        si->paint(p);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_QSvgRenderer(benchmark::State& state) {
    // Converted ahead of the loop, so that the encoding is not counted against Qt.
    const QByteArray svg = tv::bench::renderSceneText(int(state.range(0))).toUtf8();
    QImage img = canvas();
    for (auto _ : state) {
        QSvgRenderer r(svg);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        r.render(&p);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

// The arguments 0 to 2 are the scene variants; renderSceneText holds just these three and does not
// check its index.
BENCHMARK(BM_Engine)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSvgRenderer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
