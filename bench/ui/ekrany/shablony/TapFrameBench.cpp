// From a pupil's press to the frame that shows its result, on ref-1's scenes: the tap is hit
// tested and judged, the scene edited and rebuilt, and the scene view paints the new picture
// at 1366 by 768 (a plain screen) or 2732 by 1536 (the same stage on a screen of pixel ratio
// 2). The benchmark's time is the median of those frames; the scene's first frame is painted
// beforehand, as it is on screen before any tap. The upload of the painted image to the
// graphics card is not part of it. On a shared, loaded machine the wall time of a frame
// includes waits for a core; cpu_ms is the thread's own time for the same frames.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>

#include "FrameTiming.h"
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "ui/ekrany/shablony/EkranBagatoDotykivState.h"
#include "ui/ekrany/shablony/EkranVybirPravilnoState.h"
#include "quick/ScalableImageWidget.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Vypadok {
    const char* scena;
    const char* scenario; // null for none
    bool bagato;
    std::vector<QPointF> spershu; // taps made before the timed one
    QPointF tap;
};

// A right tap in each kind of scene; the several-touches one completes a group (objects
// leave, the end object comes in), the heaviest change a tap makes.
const std::vector<Vypadok> kVypadky = {
    {"z517_1_1", nullptr, false, {}, {983, 460}},
    {"z620_v3", nullptr, false, {}, {330, 420}},
    {"z611_1", "g2,g1", false, {}, {430, 420}},
    {"z503_1", nullptr, true, {{445, 386}}, {835, 366}},
};

struct Ekran {
    std::unique_ptr<Scena> scena;
    std::unique_ptr<TemplateState> stan;
    tv::ScalableImageWidget vid;
    QImage image;
    double dpr;

    Ekran(const Vypadok& v, const QString& text, double ratio) : dpr(ratio) {
        scena = frame_timing::preparedScene(text, v.scenario);
        stan = v.bagato ? std::unique_ptr<TemplateState>(new EkranBagatoDotykivState)
                        : std::unique_ptr<TemplateState>(new EkranVybirPravilnoState);
        stan->setScena(scena.get());
        image = frame_timing::stage(vid, stan->lookup(), dpr);
        kadr();
        for (QPointF p : v.spershu) {
            stan->tap(p);
            kadr();
        }
    }
    // The new picture painted as the scene graph paints it.
    void kadr() { frame_timing::paintFrame(vid, stan->si(), image, dpr); }
};

void BM_TapDoKadru(benchmark::State& state) {
    const Vypadok& v = kVypadky[std::size_t(state.range(0))];
    const double dpr = double(state.range(1));
    const QString text = frame_timing::refScene(v.scena);
    std::vector<double> frames, taps, paints, cpu;
    for (auto _ : state) {
        state.PauseTiming();
        Ekran e(v, text, dpr);
        const auto before = e.stan->si();
        state.ResumeTiming();
        const double c0 = frame_timing::threadCpuMs();
        const auto t0 = Clock::now();
        e.stan->tap(v.tap);
        const auto t1 = Clock::now();
        e.kadr();
        const auto t2 = Clock::now();
        cpu.push_back(frame_timing::threadCpuMs() - c0);
        const double ms = std::chrono::duration<double, std::milli>(t2 - t0).count();
        taps.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        paints.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        state.SetIterationTime(ms / 1000.0);
        frames.push_back(ms);
        if (e.stan->si() == before) state.SkipWithError("the tap changed nothing");
    }
    state.SetLabel(std::string(v.scena) + (dpr > 1 ? " 2732x1536" : " 1366x768"));
    state.counters["median_ms"] = frame_timing::median(frames);
    state.counters["tap_build_ms"] = frame_timing::median(taps);
    state.counters["paint_ms"] = frame_timing::median(paints);
    state.counters["cpu_ms"] = frame_timing::median(cpu);
}
BENCHMARK(BM_TapDoKadru)
    ->ArgNames({"scene", "dpr"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2}})
    ->Iterations(41)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
