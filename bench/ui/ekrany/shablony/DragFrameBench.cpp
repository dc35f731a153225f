// One pointer move of a drag, from the event to its painted frame: the drag layer's
// transform edited, the highlight over the fields worked out, the picture rebuilt through
// the editable document's reuse, and the scene view painting it at 1366 by 768 or at
// 2732 by 1536 (the same stage at pixel ratio 2). On ref-1's drag scenes and on a generated
// scene of 200 draggable objects. The benchmark's time is the median of the frames; cpu_ms
// is the thread's own time for them (the machine may be shared); edit_build_ms the part
// before the paint. A second benchmark drags for 10,000 moves and reports how much the
// resident memory grew after a warm-up.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>

#include "FrameTiming.h"
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

#include "ui/ekrany/shablony/ekran_tyagny_kydai/EkranTyagnyKydaiState.h"
#include "quick/ScalableImageWidget.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Vypadok {
    const char* scena; // a ref-1 scene, or "200" for the generated one
    const char* shablon;
    const char* scenario;
    QPointF z, na; // the drag: picked up at z, moved towards na (over a field)
};

const std::vector<Vypadok> kVypadky = {
    {"z634_v1", "Shablon_2_drag_and_drop", nullptr, {330, 200}, {380, 515}},
    {"z634_v2", "Shablon_2_drag_and_drop", "g1,g2,g1,g2", {573, 161}, {290, 450}},
    {"z745_1", "Shablon_5_drag_and_drop", "copy", {533, 560}, {383, 330}},
    {"z702_1", "Shablon_5_drag_and_drop", "move", {683, 560}, {433, 290}},
    {"200", "Shablon_2_drag_and_drop", nullptr, {40, 40}, {683, 690}},
};

// 200 beads of four colours in a 20 by 10 grid over the upper stage, each a group of the
// full structure with a few shapes; four baskets along the bottom and an end object each.
QString dvisti() {
    const char* kolory[] = {"#e53935", "#1e88e5", "#43a047", "#fdd835"};
    QString s = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="1366" height="768" viewBox="0 0 1366 768">)~"
                R"~(<g><rect x="0" y="0" width="1366" height="768" fill="#fffdf5"/></g>)~";
    for (int k = 0; k < 4; ++k) {
        const int x = 200 + k * 320;
        s += QStringLiteral(R"~(<g id="koshyk_%1" data-obj_type="field" data-group_id="%1">)~"
                            R"~(<g transform="translate(%2,690)"><rect x="-140" y="-70" width="280" height="140" )~"
                            R"~(rx="20" fill="%3" fill-opacity="0.25" stroke="#555" stroke-width="3"/></g></g>)~")
                 .arg(k)
                 .arg(x)
                 .arg(kolory[k]);
        s += QStringLiteral(R"~(<g id="kinets_%1" data-obj_type="end" data-group_id="%1">)~"
                            R"~(<g transform="translate(%2,690)"><g><g><circle r="30" fill="%3"/></g></g></g></g>)~")
                 .arg(k)
                 .arg(x)
                 .arg(kolory[k]);
    }
    for (int i = 0; i < 200; ++i) {
        const int x = 40 + (i % 20) * 66, y = 40 + (i / 20) * 58;
        const int k = i % 4;
        s += QStringLiteral(R"~(<g id="b_%1" data-obj_type="start" data-active="true" data-correct="true" )~"
                            R"~(data-group_id="%2"><g transform="translate(%3,%4)"><g><g>)~"
                            R"~(<circle r="26" fill="%5" stroke="#333" stroke-width="3"/>)~"
                            R"~(<path d="M -10 -4 L 0 -14 L 10 -4 L 6 10 L -6 10 Z" fill="#fff" fill-opacity="0.7"/>)~"
                            R"~(<ellipse cx="-9" cy="-11" rx="7" ry="4" fill="#fff" fill-opacity="0.5"/>)~"
                            R"~(</g></g></g></g>)~")
                 .arg(i)
                 .arg(k)
                 .arg(x)
                 .arg(y)
                 .arg(kolory[k]);
    }
    return s + "</svg>";
}

QString tekst(const char* scena) {
    if (QLatin1String(scena) == QLatin1String("200")) return dvisti();
    return frame_timing::refScene(scena);
}

long rssKb() {
    std::ifstream f("/proc/self/statm");
    long size = 0, resident = 0;
    f >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Ekran {
    std::unique_ptr<Scena> scena;
    EkranTyagnyKydaiState stan;
    tv::ScalableImageWidget vid;
    QImage image;
    double dpr;

    Ekran(const Vypadok& v, const QString& text, double ratio) : dpr(ratio) {
        scena = frame_timing::preparedScene(text, v.scenario);
        stan.setShablon(QString::fromLatin1(v.shablon));
        stan.setScena(scena.get());
        image = frame_timing::stage(vid, stan.lookup(), dpr);
        kadr();
        stan.natysnuty(v.z);
        kadr();
    }
    // The new picture painted as the scene graph paints it.
    void kadr() { frame_timing::paintFrame(vid, stan.si(), image, dpr); }
};

// The pointer's path: to and fro between the pick-up point and the field, a few units a move.
QPointF mistse(const Vypadok& v, int i) {
    const double t = std::abs(std::fmod(i / 60.0, 2.0) - 1.0); // 1 → 0 → 1 …
    return v.na + (v.z - v.na) * t;
}

void BM_RuhDoKadru(benchmark::State& state) {
    const Vypadok& v = kVypadky[std::size_t(state.range(0))];
    const double dpr = double(state.range(1));
    Ekran e(v, tekst(v.scena), dpr);
    if (e.stan.dragId().isEmpty()) state.SkipWithError("nothing picked up");
    std::vector<double> frames, cpu, edits;
    int i = 1;
    for (auto _ : state) {
        const double c0 = frame_timing::threadCpuMs();
        const auto t0 = Clock::now();
        e.stan.pereity(mistse(v, i++));
        const auto t1 = Clock::now();
        e.kadr();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        edits.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        cpu.push_back(frame_timing::threadCpuMs() - c0);
        state.SetIterationTime(ms / 1000.0);
        frames.push_back(ms);
    }
    state.SetLabel(std::string(v.scena) + (dpr > 1 ? " 2732x1536" : " 1366x768"));
    state.counters["median_ms"] = frame_timing::median(frames);
    state.counters["cpu_ms"] = frame_timing::median(cpu);
    state.counters["edit_build_ms"] = frame_timing::median(edits);
    state.counters["emitted"] = double(e.scena->dani()->svg->lastEmittedElements());
}
BENCHMARK(BM_RuhDoKadru)
    ->ArgNames({"scene", "dpr"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 2}})
    ->Iterations(241)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 10,000 moves of the 200-object scene, painted, with a release and a new pick-up every
// thousand: resident memory after the first thousand and after the last.
void BM_PamyatTyagu(benchmark::State& state) {
    const Vypadok& v = kVypadky[4];
    for (auto _ : state) {
        Ekran e(v, tekst(v.scena), 1);
        long pislyaRozihrivu = 0;
        for (int i = 1; i <= 10000; ++i) {
            e.stan.pereity(mistse(v, i));
            e.kadr();
            if (i % 1000 == 0) {
                e.stan.skasuvaty();
                e.stan.natysnuty(v.z);
                e.kadr();
            }
            if (i == 1000) pislyaRozihrivu = rssKb();
        }
        const long naprykintsi = rssKb();
        state.counters["rss_after_1000_kb"] = double(pislyaRozihrivu);
        state.counters["rss_after_10000_kb"] = double(naprykintsi);
        state.counters["growth_kb"] = double(naprykintsi - pislyaRozihrivu);
    }
}
BENCHMARK(BM_PamyatTyagu)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
