// One frame of the animation template's timeline: every object's keyframe picked and its
// transform and opacity set, the running keyframe transitions stepped, on the reference counting-apples scene and on a generated scene
// of 100 objects that all move and fade. Frames step through the whole timeline at 60 per
// second. Counters: the median and 99th percentile of single frames, and the pictures parsed
// after the start (must stay 0).
#include <QAnimationDriver>
#include <QCoreApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

#include "ui/ekrany/shablony/ekran_animacii/EkranAnimaciiState.h"
#include "ui/ekrany/shablony/AnimationSceneSample.h"

namespace {

// Steps every running animation (the keyframe transitions) by one 60 Hz frame on demand, so
// that a measured frame holds all the animation work of a frame on screen.
class SteppedDriver : public QAnimationDriver {
public:
    void step() {
        QCoreApplication::processEvents(); // animations start their timers from the event loop
        ms_ += 16;
        advance();
    }
    qint64 elapsed() const override { return ms_; }

private:
    qint64 ms_ = 0;
};

QString countingApples() {
    QFile f(QStringLiteral(TOVIKA_REF1_DIR "/materials/anim/lichba_yabluka.html"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// 100 objects, each with a keyframe at every per cent: a walk across the stage, a scale
// now and then, and fades (some at once, most over a transition).
QString hundredObjects() {
    std::vector<SampleObject> objects;
    for (int i = 0; i < 100; ++i) {
        SampleObject o;
        o.id = QStringLiteral("ch_%1_obj").arg(i);
        o.matrix = QStringLiteral("1,0,0,1,%1,%2").arg(13 * (i % 10) * 10).arg(70 * (i / 10));
        o.duration = QStringLiteral("12s");
        o.keyframes.clear();
        for (int p = 0; p <= 100; ++p) {
            const double k = (p % 20 == 10) ? 1.2 : 1.0;
            const double op = (p + i) % 25 == 0 ? 0.0 : 0.2 + 0.8 * ((p + i) % 5) / 4.0;
            o.keyframes << keyframe(p, QStringLiteral("%1,0,0,%1,%2,%3").arg(k).arg(p * 3).arg((p * 7 + i) % 40), op);
        }
        objects.push_back(o);
    }
    return sampleScene(objects);
}

void runFrames(benchmark::State& state, const QString& text) {
    QQuickWindow window;
    window.resize(1366, 768);
    EkranAnimaciiState animation;
    animation.setStage(window.contentItem());
    animation.start(text, false);
    animation.showAt(0); // the benchmark drives the frames itself
    SteppedDriver driver;
    driver.install();
    const long long pictureParses = pictureParseCount();
    const int framesPerTimeline = std::max(1, animation.durationMs() * 60 / 1000);

    std::vector<double> ms;
    ms.reserve(100000);
    int n = 0;
    for (auto _ : state) {
        const double t = double(n % (framesPerTimeline + 1)) / framesPerTimeline;
        ++n;
        const auto a = std::chrono::steady_clock::now();
        animation.frame(t);
        driver.step();
        const auto b = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(b - a).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["objects"] = animation.count();
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["p99_ms"] = ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["parses_after_start"] = double(pictureParseCount() - pictureParses);
    driver.uninstall();
}

void BM_FrameCountingApples(benchmark::State& state) {
    runFrames(state, countingApples());
}
BENCHMARK(BM_FrameCountingApples)->Unit(benchmark::kMicrosecond);

void BM_Frame100Objects(benchmark::State& state) {
    runFrames(state, hundredObjects());
}
BENCHMARK(BM_Frame100Objects)->Unit(benchmark::kMicrosecond);

} // namespace
