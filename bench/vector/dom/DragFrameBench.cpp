// One drag frame of the templates, timed per phase: move one object's drag layer, build the
// picture, paint it at 1366x768. Beside it, the same frame made by parsing the scene's text
// afresh, and Qt's own SVG renderer painting the same scene. Prints medians per frame in
// milliseconds, then the resident memory over 1,000 builds in a row.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <vector>

#include "DragScene.h"
#include "dom/SvgDOMManager.h"

using namespace tv;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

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

template <typename F> double timed(F&& f) {
    const auto t0 = Clock::now();
    f();
    return ms(Clock::now() - t0);
}

void frames(int n, int count) {
    const QString text = dragScene(n);
    const QString moved = QStringLiteral("obj%1").arg(n / 2);
    auto manager = SvgDOMManager::fromString(text, {});
    manager.build(); // the scene as first shown
    Canvas canvas;
    std::vector<double> edit, build, paint, frame, reparse, reparseFrame, qsvg;
    ScalableImagePtr si;
    QSvgRenderer renderer(text.toUtf8());
    // Qt's renderer and the re-parsed frame run in the same loop, frame by frame, so that
    // all three meet the same load of a shared machine.
    for (int i = 0; i < count; ++i) {
        const double e = timed([&] {
            SvgGroup& layer = dragLayer(manager.dom(), moved);
            if (!layer.transform) layer.transform = MutableAffine();
            layer.transform->set(0, 2, layer.transform->get(0, 2) + 1.5);
            layer.transform->set(1, 2, layer.transform->get(1, 2) + 0.5);
        });
        const double b = timed([&] { si = manager.build(); });
        const double p = timed([&] { canvas.paint([&](QPainter& q) { si->paint(q); }); });
        edit.push_back(e);
        build.push_back(b);
        paint.push_back(p);
        frame.push_back(e + b + p);
        qsvg.push_back(timed([&] { canvas.paint([&](QPainter& q) { renderer.render(&q, QRectF(0, 0, 1366, 768)); }); }));
        ScalableImagePtr fresh;
        const double r = timed([&] { fresh = ScalableImage::fromSvgString(text, {}); });
        const double rp = timed([&] { canvas.paint([&](QPainter& q) { fresh->paint(q); }); });
        reparse.push_back(r);
        reparseFrame.push_back(r + rp);
    }

    const double mEdit = median(edit), mBuild = median(build), mPaint = median(paint), mFrame = median(frame);
    const double mReparse = median(reparseFrame), mQsvg = median(qsvg);
    std::printf("%6d | %7.3f %7.3f %7.3f %7.3f | %8.3f %8.3f | %7.3f | %5.2f %6.1f %6.1f %5.2f\n", n, mEdit, mBuild,
                mPaint, mFrame, median(reparse), mReparse, mQsvg, (mEdit + mBuild) / mPaint,
                median(reparse) / (mEdit + mBuild), mReparse / mFrame, mPaint / mQsvg);
}

void memory(int n, int builds) {
    auto manager = SvgDOMManager::fromString(dragScene(n), {});
    const QString moved = QStringLiteral("obj%1").arg(n / 2);
    std::printf("\nRSS over %d builds in a row (%d objects), MiB:", builds, n);
    for (int i = 1; i <= builds; ++i) {
        SvgGroup& layer = dragLayer(manager.dom(), moved);
        layer.transform->set(0, 2, layer.transform->get(0, 2) + 0.25);
        manager.build();
        if (i == 10 || i == 100 || i % 250 == 0) std::printf("  %d: %.1f", i, rssMiB());
    }
    std::printf("\npath table after the last build: %zu entries\n", manager.lastPaths()->size());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(3, std::atoi(argv[1])) : 31;
    std::printf("medians per frame, ms (%d frames)\n", count);
    std::printf("objects|    edit   build   paint   frame |  reparse  +paint  | QSvgRenderer | (e+b)/p  "
                "reparse/(e+b)  (reparse+paint)/frame  paint/QSvg\n");
    for (int n : {50, 200, 1000}) frames(n, count);
    memory(200, 1000);
    return 0;
}
