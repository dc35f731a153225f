// One drag frame of the templates, timed per phase: move one object's drag layer, build the
// picture, paint it at 1366x768. In the same iterations, the same frame made by parsing the
// scene's text afresh, and Qt's own SVG renderer painting the same scene, so that all three
// meet the same load of a shared machine. The benchmark's time is the whole frame; its
// counters are per-phase medians in milliseconds and the ratios between them. A second
// benchmark reports the resident memory over 1,000 builds in a row. A third puts the frame in
// the states that a copy and embedded images bring.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <vector>

#include "DragScene.h"
#include "edit/SvgDOMManager.h"

using namespace tv;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double rssMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The drag layer: the last child of the first child of the object's placement layer.
SvgGroup& dragLayer(SvgDOM& dom, const QString& id) {
    auto& object = static_cast<SvgGroup&>(*dom.ensureIdLookup().value(id));
    auto& placement = static_cast<SvgGroup&>(*object.children.front());
    auto& inner = static_cast<SvgGroup&>(*placement.children.front());
    return static_cast<SvgGroup&>(*inner.children.back());
}

struct Canvas {
    QImage image{1366, 768, QImage::Format_ARGB32_Premultiplied};
    void paint(const std::function<void(QPainter&)>& draw) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
};

template <typename F>
double timed(F&& f) {
    const auto t0 = Clock::now();
    f();
    return ms(Clock::now() - t0);
}

void BM_DragFrame(benchmark::State& state) {
    const int n = int(state.range(0));
    const QString text = dragScene(n);
    const QString moved = QStringLiteral("obj%1").arg(n / 2);
    auto manager = SvgDOMManager::fromString(text, {});
    manager.build(); // the scene as first shown
    Canvas canvas;
    std::vector<double> edit, build, paint, frame, reparse, reparseFrame, qsvg;
    ScalableImagePtr si;
    QSvgRenderer renderer(text.toUtf8());
    for (auto _ : state) {
        const double e = timed([&] {
            SvgGroup& layer = dragLayer(manager.dom(), moved);
            if (!layer.transform) layer.transform = MutableAffine();
            layer.transform->set(0, 2, layer.transform->get(0, 2) + 1.5);
            layer.transform->set(1, 2, layer.transform->get(1, 2) + 0.5);
        });
        const double b = timed([&] { si = manager.build(); });
        const double p = timed([&] { canvas.paint([&](QPainter& q) { si->paint(q); }); });
        state.SetIterationTime((e + b + p) / 1000.0);
        edit.push_back(e);
        build.push_back(b);
        paint.push_back(p);
        frame.push_back(e + b + p);
        qsvg.push_back(
            timed([&] { canvas.paint([&](QPainter& q) { renderer.render(&q, QRectF(0, 0, 1366, 768)); }); }));
        ScalableImagePtr fresh;
        const double r = timed([&] { fresh = ScalableImage::fromSvgString(text, {}); });
        const double rp = timed([&] { canvas.paint([&](QPainter& q) { fresh->paint(q); }); });
        reparse.push_back(r);
        reparseFrame.push_back(r + rp);
    }
    const double mEdit = median(edit), mBuild = median(build), mPaint = median(paint), mFrame = median(frame);
    const double mReparse = median(reparse), mReparseFrame = median(reparseFrame), mQsvg = median(qsvg);
    state.counters["edit_ms"] = mEdit;
    state.counters["build_ms"] = mBuild;
    state.counters["paint_ms"] = mPaint;
    state.counters["frame_ms"] = mFrame;
    state.counters["reparse_ms"] = mReparse;
    state.counters["reparse_paint_ms"] = mReparseFrame;
    state.counters["qsvg_paint_ms"] = mQsvg;
    state.counters["editbuild_per_paint"] = (mEdit + mBuild) / mPaint;
    state.counters["reparse_per_editbuild"] = mReparse / (mEdit + mBuild);
    state.counters["reparse_frame_per_frame"] = mReparseFrame / mFrame;
    state.counters["paint_per_qsvg"] = mPaint / mQsvg;
}
BENCHMARK(BM_DragFrame)
    ->ArgName("objects")
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(31)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same frame on 60 objects in the states that once made every frame a full build: after
// one copy of the arranging template (the copy, dragged, repeats the original's inner ids),
// and beside four objects holding 5 MB embedded images. Each within 2x of the plain scene.
// Last, the objects filled by a class rule with a gradient of one shared definitions
// element, as exported drawings are: the frame resolves that element with the dragged one.
enum class Variant : std::uint8_t { plain, afterCopy, besideImages, sharedRuleGradient };

QByteArray noisePng(int seed) {
    // Noise does not compress: about 5 MB of PNG.
    QImage img(1290, 1000, QImage::Format_ARGB32);
    std::uint32_t x = 2463534242u + std::uint32_t(seed);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int i = 0; i < img.width(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            line[i] = x;
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

void BM_DragFrameVariant(benchmark::State& state) {
    const auto variant = Variant(state.range(0));
    const int n = 60;
    QString text = dragScene(n);
    double imageMiB = 0;
    if (variant == Variant::besideImages) {
        QString pictures;
        for (int i = 0; i < 4; ++i) {
            const QByteArray png = noisePng(i);
            imageMiB += double(png.size()) / (1024.0 * 1024.0);
            pictures += QStringLiteral("<g id=\"picture%1\"><image x=\"%2\" y=\"600\" width=\"120\" height=\"90\" "
                                       "href=\"data:image/png;base64,%3\"/></g>\n")
                            .arg(i)
                            .arg(40 + i * 300)
                            .arg(QString::fromLatin1(png.toBase64()));
        }
        text.insert(text.lastIndexOf(QStringLiteral("</svg>")), pictures);
    }
    if (variant == Variant::sharedRuleGradient) {
        text.replace(QRegularExpression(QStringLiteral(" fill=\"url\\(#grad\\d+\\)\"")),
                     QStringLiteral(" class=\"f\""));
        const int afterBackground = text.indexOf(QStringLiteral("/>\n")) + 3;
        text.insert(afterBackground,
                    QStringLiteral("<style>.f{fill:url(#shared)}</style>\n<defs><linearGradient id=\"shared\" x2=\"1\" "
                                   "y2=\"1\"><stop offset=\"0\" stop-color=\"#e08020\"/><stop offset=\"1\" "
                                   "stop-color=\"#203040\"/></linearGradient></defs>\n"));
    }
    auto manager = SvgDOMManager::fromString(text, {});
    QString moved = QStringLiteral("obj%1").arg(n / 2);
    if (variant == Variant::afterCopy) {
        // As the arranging template places a copy: the root's child count before the copy,
        // then the old id; the copy is what the pupil drags from then on.
        SvgDOM& dom = manager.dom();
        auto copy = dom.ensureIdLookup().value(moved)->clone();
        const QString id = QString::number(dom.root->children.size()) + moved;
        copy->id = id;
        dom.root->children.push_back(copy);
        dom.ensureIdLookup().insert(id, copy);
        moved = id;
    }
    manager.build();
    Canvas canvas;
    ScalableImagePtr si;
    std::vector<double> build, frame;
    for (auto _ : state) {
        const double e = timed([&] {
            SvgGroup& layer = dragLayer(manager.dom(), moved);
            if (!layer.transform) layer.transform = MutableAffine();
            layer.transform->set(0, 2, layer.transform->get(0, 2) + 1.5);
        });
        const double b = timed([&] { si = manager.build(); });
        const double p = timed([&] { canvas.paint([&](QPainter& q) { si->paint(q); }); });
        state.SetIterationTime((e + b + p) / 1000.0);
        build.push_back(b);
        frame.push_back(e + b + p);
    }
    state.counters["build_ms"] = median(build);
    state.counters["frame_ms"] = median(frame);
    state.counters["emitted_elements"] = double(manager.lastEmittedElements());
    const char* labels[] = {"plain", "after a copy", "beside images", "shared rule gradient"};
    state.SetLabel(labels[int(variant)]);
    if (imageMiB > 0) state.counters["image_MiB"] = imageMiB;
}
BENCHMARK(BM_DragFrameVariant)
    ->ArgName("variant")
    ->Arg(int(Variant::plain))
    ->Arg(int(Variant::afterCopy))
    ->Arg(int(Variant::besideImages))
    ->Arg(int(Variant::sharedRuleGradient))
    ->Iterations(101)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_BuildsInARow(benchmark::State& state) {
    const int n = int(state.range(0));
    auto manager = SvgDOMManager::fromString(dragScene(n), {});
    const QString moved = QStringLiteral("obj%1").arg(n / 2);
    double at10 = 0, at1000 = 0;
    for (auto _ : state) {
        for (int i = 1; i <= 1000; ++i) {
            SvgGroup& layer = dragLayer(manager.dom(), moved);
            if (!layer.transform) layer.transform = MutableAffine();
            layer.transform->set(0, 2, layer.transform->get(0, 2) + 0.25);
            manager.build();
            if (i == 10) at10 = rssMiB();
        }
        at1000 = rssMiB();
    }
    state.counters["rss_at_10_MiB"] = at10;
    state.counters["rss_at_1000_MiB"] = at1000;
    state.counters["path_entries"] = double(manager.lastPaths()->size());
}
BENCHMARK(BM_BuildsInARow)->ArgName("objects")->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
