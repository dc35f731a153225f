// The game player's costs: loading a large collection until the topics screen is usable,
// showing a variant until its first frame is painted, and the memory of a whole play-through
// of the reference collection. Run under the offscreen platform (tools/with-test-env.sh).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "core/Opcii.h"
#include "app/Startup.h"
#include "ui/ekrany/ekran_2_tem/IgryState.h"
#include "gra/Scena.h"
#include "gra/GameContent.h"
#include "ui/ekrany/ekran_3_gry/EkranGryState.h"
#include "gra/TemplateRegistry.h"
#include "ui/ekrany/shablony/Shablony.h"

// Three benchmarks read collections from one temporary cache directory, which main fills before
// any of them runs: a generated collection under igry/1000 and a link to the reference one under
// igry/9001. The loading benchmark builds a fresh IgryState for each iteration. The other two
// share a single window that okno() builds on first use, and reach a task's game through
// vidkrytyGru(). Waiting is done by running the event loop, and the times reported by the first
// two are set by hand, so setup and settling stay out of them.
Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {

// Created on the first call and removed with its contents after main returns, so the paths under
// it hold for the whole run.
QTemporaryDir& kesh() {
    static QTemporaryDir dir;
    return dir;
}

// A collection of 100 topics by 10 tasks by 3 variants, written in reverse order so that
// the loader has sorting to do.
void napysatyVelykuZbirku() {
    using nlohmann::ordered_json;
    ordered_json zmist;
    zmist["exit_button_coordinates"] = "1276,10";
    zmist["topics"] = ordered_json::array();
    for (int t = 100; t >= 1; --t) {
        ordered_json tema;
        tema["name"] = "tema_" + std::to_string(t);
        tema["title"] = "Тема номер " + std::to_string(t);
        tema["topic_icon"] = "/storage/img/tema_1.svg";
        tema["topic_audiofile"] = "t1_nazva";
        tema["tasks"] = ordered_json::array();
        for (int z = 10; z >= 1; --z) {
            ordered_json zada4a;
            // Ids stay unique because z never passes 10: topic 3 ends at 310 and topic 4 starts at
            // 401.
            zada4a["id"] = t * 100 + z;
            zada4a["number"] = z;
            zada4a["master_template_name"] = z == 1 ? "Shablon_0_anim" : "Shablon_1_vubor_pravilnogo";
            zada4a["task_audiofile"] = "z620";
            // Variants go in ascending order, unlike topics and tasks; 100 by 10 by 3 gives 3,000
            // entries that all name the same files.
            zada4a["variants"] = ordered_json::array();
            for (int v = 1; v <= 3; ++v)
                zada4a["variants"].push_back({{"variant_number", std::to_string(v)},
                                              {"html", "/html_file/z620_v1.svg"},
                                              {"audio_ukr", "/anim/lichba_yabluka.html"},
                                              {"variant_audiofile", ""},
                                              {"scenario", "g1,g2"}});
            tema["tasks"].push_back(zada4a);
        }
        zmist["topics"].push_back(tema);
    }
    // QFile does not create directories, so the path must exist first; 1000 is the code the
    // loading benchmark asks for.
    QDir().mkpath(kesh().filePath("igry/1000/materials"));
    QFile f(kesh().filePath("igry/1000/materials/tutorialu.json"));
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray::fromStdString(zmist.dump()));
}

// From opening the topics screen's state to the topics being ready to show and use.
void BM_ZbirkaDoInteraktyvnosti(benchmark::State& state) {
    for (auto _ : state) {
        IgryState s;
        s.setKatalogKeshu(kesh().path());
        s.setKodZbirnyka(1000);
        // The clock starts after the state is configured, so only the loading is timed.
        QElapsedTimer t;
        t.start();
        s.start();
        while (!s.gotovo() && s.pomylka().isEmpty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        // The wait above also ends on an error message, and the time to a failure must not pass
        // for a loading time.
        if (!s.gotovo()) state.SkipWithError("the collection did not load");
        QTest::qWait(50); // let the pictures' loading finish before the state goes
    }
}
BENCHMARK(BM_ZbirkaDoInteraktyvnosti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The engine owns the window, so deleting this struct closes it; the two pointers are only
// borrowed.
struct Okno {
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    IgryState* igry = nullptr;
};

// Kept outside okno() so that main can delete the window without building one: it stays null when
// no benchmark that ran needed it. After that deletion okno() must not be called again, as its
// static would still hold the old pointer.
Okno* gOkno = nullptr;

Okno& okno() {
    static Okno* o = gOkno = [] {
        auto* o = new Okno;
        o->engine.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            ApplicationWindow {
                width: 1366; height: 768; visible: true
                StackView { id: stack; objectName: "stack"; anchors.fill: parent }
                function vidkryty(storinka) { stack.push(storinka) }
            })");
        o->window = qobject_cast<QQuickWindow*>(o->engine.rootObjects().value(0));
        QQmlComponent storinka(&o->engine, QUrl(QStringLiteral("qrc:/Tovika/EkranTem.qml")));
        // The code is given as an initial property, so it is already set when the page completes;
        // 9001 is the name main links the reference collection under.
        QObject* tem = storinka.createWithInitialProperties({{QStringLiteral("kodZbirnyka"), 9001}});
        o->igry = tem->findChild<IgryState*>();
        o->igry->setKatalogKeshu(kesh().path());
        // A QML function with untyped parameters takes QVariant, so the page pointer is wrapped in
        // one.
        QMetaObject::invokeMethod(o->window, "vidkryty", Q_ARG(QVariant, QVariant::fromValue(tem)));
        (void)QTest::qWaitFor([&] { return o->igry->gotovo(); }, 10000);
        QTest::qWait(1000);
        return o;
    }();
    return *o;
}

// Opens a task's game from the topics page, which is depth 1 of the stack. Any open game is left
// first, then the new one is awaited at depth 2 with the transition over and its scene loaded. The
// next call closes this game, so do not keep the returned pointer beyond it.
EkranGryState* vidkrytyGru(int tema, int zada4a) {
    Okno& o = okno();
    QQuickItem* stack = o.window->findChild<QQuickItem*>("stack");
    while (stack->property("depth").toInt() > 1) {
        auto* gra = qvariant_cast<QQuickItem*>(stack->property("currentItem"))->findChild<EkranGryState*>();
        gra->nazad();
        (void)QTest::qWaitFor(
            [&] { return stack->property("depth").toInt() == 1 && !stack->property("busy").toBool(); });
    }
    o.igry->startGry(tema, zada4a);
    (void)QTest::qWaitFor([&] { return stack->property("depth").toInt() == 2 && !stack->property("busy").toBool(); });
    auto* gra = qvariant_cast<QQuickItem*>(stack->property("currentItem"))->findChild<EkranGryState*>();
    (void)QTest::qWaitFor([&] { return gra->scena() && !gra->zavantazhennya(); });
    return gra;
}

// From the request to show a variant (a repeat) to the first frame painted with its scene.
void BM_PokazVariantuDoKadru(benchmark::State& state) {
    const int tema = int(state.range(0)), zada4a = int(state.range(1));
    EkranGryState* gra = vidkrytyGru(tema, zada4a);
    QQuickWindow* window = okno().window;
    for (auto _ : state) {
        bool namalovano = false;
        // The frame signal is connected only once the scene has changed, so a frame of the old
        // scene swapped before that does not stop the clock.
        auto z = QObject::connect(gra, &EkranGryState::scenaChanged, window, [&] {
            QObject::connect(
                window, &QQuickWindow::frameSwapped, window, [&] { namalovano = true; }, Qt::SingleShotConnection);
        });
        QElapsedTimer t;
        t.start();
        gra->povtory();
        while (!namalovano) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        // The handler refers to this iteration's flag, so it must be gone before the next one.
        QObject::disconnect(z);
        QTest::qWait(20);
    }
    state.SetLabel(QString::fromUtf8(gra->scena() ? "" : "no scene").toStdString() +
                   gra->nomerVariantu().toStdString());
}
// The three products add up to 2 + 3 + 3 = 8 cases; topic 0 runs without its task 0.
BENCHMARK(BM_PokazVariantuDoKadru)
    ->ArgsProduct({{0}, {1, 2}})
    ->ArgsProduct({{1}, {0, 1, 2}})
    ->ArgsProduct({{2}, {0, 1, 2}})
    ->ArgNames({"tema", "zada4a"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

// Reads the kernel's figure in kB: "VmRSS:   204800 kB" loses its label and blanks, and 204800 /
// 1024 gives 200. Returns 0 when there is no such line.
double rssMb() {
    QFile f("/proc/self/status");
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Resident memory after every task of the reference collection has been played three times.
void BM_PamyatPislyaVsiieiZbirky(benchmark::State& state) {
    double pik = 0;
    for (auto _ : state) {
        for (int tema = 0; tema < 3; ++tema) {
            for (int zada4a = 0; zada4a < 3; ++zada4a) {
                EkranGryState* gra = vidkrytyGru(tema, zada4a);
                for (int i = 0; i < 3; ++i) {
                    gra->povtory();
                    (void)QTest::qWaitFor([&] { return gra->scena() && !gra->zavantazhennya(); });
                    QTest::qWait(30);
                    pik = std::max(pik, rssMb());
                }
            }
        }
    }
    // Taken with the last game still open, while the peak is the highest of the 27 samples taken
    // after the repeats.
    state.counters["rss_mb"] = rssMb();
    state.counters["rss_peak_mb"] = pik;
}
BENCHMARK(BM_PamyatPislyaVsiieiZbirky)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform on construction; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QTemporaryDir opcii;
    openOpcii(opcii.filePath("opcii.conf"));
    zareiestruvatyShablony(TemplateRegistry::instance()); // as the shell does at start-up
    // The link below needs its parent directory to exist.
    QDir().mkpath(kesh().filePath("igry"));
    QFile::link(QStringLiteral(TOVIKA_REF1_DIR), kesh().filePath("igry/9001"));
    napysatyVelykuZbirku();
    // Takes the library's own flags out of the arguments, so what is left is reported as
    // unrecognised.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete gOkno; // the windows go before the application object
    return 0;
}
