// The catalogue screen for an account with 2,000 collections: from the catalogue answer to
// the first frame of the grid, from a keystroke of search to the filtered grid's frame, and
// one step of scrolling the grid to its frame. Run under the offscreen platform
// (tools/with-test-env.sh); covers point at a closed port, so the cards show their spinners
// and no decoding lands on the interface thread in any case.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "ui/osnova/DialogStack.h"
#include "core/Opcii.h"
#include "dani/BooksRepository.h"
#include "ui/ekrany/ekran_1_igor/EkranIgorState.h"
#include "ui/ekrany/ScreenServices.h"

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {

using nlohmann::ordered_json;

// A catalogue answer as the service writes it, with `count` collections over four classes
// and three subjects.
ordered_json answer(int count) {
    ordered_json a;
    a["PATH"] = "http://127.0.0.1:9/p/";
    a["SALT"] = 1;
    a["CLASSES"] = ordered_json::object();
    for (int k = 1; k <= 4; ++k)
        a["CLASSES"][std::to_string(k)] = {
            {"name", {{"uk", std::to_string(k) + " клас"}, {"en", "Class " + std::to_string(k)}}}};
    a["SUBJECTS"] = {{"1", {{"name", {{"uk", "Математика"}, {"en", "Maths"}}}}},
                     {"2", {{"name", {{"uk", "Українська мова"}, {"en", "Ukrainian"}}}}},
                     {"3", {{"name", {{"uk", "Я досліджую світ"}, {"en", "The world"}}}}}};
    for (int i = 1; i <= count; ++i) {
        a[std::to_string(10000 + i)] = {{"NAME", "Збірка номер " + std::to_string(i)},
                                        {"PREDMET_ID", std::to_string(1 + i % 3)},
                                        {"PICTURES", "http://127.0.0.1:9/covers/" + std::to_string(i) + ".png"},
                                        {"LANG", "українська"},
                                        {"YEAR", {std::to_string(1 + i % 4)}},
                                        {"VERSION", 1.0},
                                        {"TASK_COUNT", "12"},
                                        {"HACK", std::to_string(i)}};
    }
    return a;
}

struct Screen {
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    EkranIgorState* ekran = nullptr;
    QQuickItem* grid = nullptr;
};

BooksRepository* gRepository = nullptr;
Screen* gScreen = nullptr;

Screen& screen() {
    static Screen* s = gScreen = [] {
        auto* s = new Screen;
        s->engine.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            ApplicationWindow {
                width: 1366; height: 768; visible: true
                StackView { id: stack; objectName: "navigator"; anchors.fill: parent }
                function vidkryty(url) { stack.push(url) }
            })");
        s->window = qobject_cast<QQuickWindow*>(s->engine.rootObjects().value(0));
        QMetaObject::invokeMethod(s->window, "vidkryty",
                                  Q_ARG(QVariant, QUrl(QStringLiteral("qrc:/Tovika/EkranIgor.qml"))));
        (void)QTest::qWaitFor([&] { return s->window->findChild<EkranIgorState*>() != nullptr; }, 10000);
        s->ekran = s->window->findChild<EkranIgorState*>();
        s->grid = s->window->findChild<QQuickItem*>(QStringLiteral("grid"));
        // The start-up request finds no service: close the sign-in and error dialogs it opens.
        (void)QTest::qWaitFor([&] { return !s->ekran->loading() && DialogStack::instance().count() > 0; }, 20000);
        QTest::qWait(300);
        while (DialogStack::instance().closeTop()) QTest::qWait(300);
        return s;
    }();
    return *s;
}

// Waits for the next frame the window presents; the time since `t` started.
double untilFrame(QQuickWindow* window, const QElapsedTimer& t) {
    bool drawn = false;
    auto c = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { drawn = true; });
    window->requestUpdate();
    while (!drawn) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 2);
    QObject::disconnect(c);
    return double(t.nsecsElapsed()) / 1e9;
}

// The answer arrives: read into the repository, cards built, first grid frame presented.
void BM_AnswerToFirstGridFrame(benchmark::State& state) {
    Screen& s = screen();
    const ordered_json full = answer(int(state.range(0)));
    const ordered_json empty = answer(0);
    for (auto _ : state) {
        (void)gRepository->rozberySpysok(empty);
        s.ekran->rebuild();
        (void)untilFrame(s.window, QElapsedTimer());
        QElapsedTimer t;
        t.start();
        (void)gRepository->rozberySpysok(full);
        s.ekran->rebuild();
        state.SetIterationTime(untilFrame(s.window, t));
    }
    state.counters["cards"] = s.ekran->kartky()->rowCount();
}
BENCHMARK(BM_AnswerToFirstGridFrame)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One more letter in the search field, to the filtered grid's frame.
void BM_SearchKeystrokeToFrame(benchmark::State& state) {
    Screen& s = screen();
    (void)gRepository->rozberySpysok(answer(2000));
    s.ekran->setPoshuk(QString());
    (void)untilFrame(s.window, QElapsedTimer());
    const QStringList typed = {QStringLiteral("з"), QStringLiteral("зб"), QStringLiteral("збірка номер 1"),
                               QStringLiteral("збірка номер 12"), QStringLiteral("збірка номер 123")};
    int i = 0;
    for (auto _ : state) {
        const QString text = typed.at(i++ % typed.size());
        QElapsedTimer t;
        t.start();
        s.ekran->setPoshuk(text);
        state.SetIterationTime(untilFrame(s.window, t));
    }
    s.ekran->setPoshuk(QString());
}
BENCHMARK(BM_SearchKeystrokeToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// One step of scrolling down the full grid (a third of the window), to its frame.
void BM_ScrollStepToFrame(benchmark::State& state) {
    Screen& s = screen();
    (void)gRepository->rozberySpysok(answer(2000));
    s.ekran->setPoshuk(QString());
    s.ekran->rebuild();
    (void)untilFrame(s.window, QElapsedTimer());
    const double end = s.grid->property("contentHeight").toDouble() - s.grid->height();
    double y = 0;
    for (auto _ : state) {
        y = y + 256 > end ? 0 : y + 256;
        QElapsedTimer t;
        t.start();
        s.grid->setProperty("contentY", y);
        state.SetIterationTime(untilFrame(s.window, t));
    }
}
BENCHMARK(BM_ScrollStepToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QTemporaryDir opcii;
    openOpcii(opcii.filePath("opcii.conf"));
    BooksRepository repository(QStringLiteral("http://127.0.0.1:9"));
    gRepository = &repository;
    ScreenServices::setRepository(&repository);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete gScreen; // the window goes before the application object
    ScreenServices::setRepository(nullptr);
    return 0;
}
