// Takes the screenshots of the topics screen and the game screen (menu open) on the
// reference collection, in the theme given: `tovika_znimky_gry light|dark <folder>`.
// Run it under a real (virtual) display, e.g. xvfb-run, so that it renders as on screen.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include "core/Opcii.h"
#include "core/ResultsTable.h"
#include "app/Startup.h"
#include "ui/ekrany/ekran_2_tem/IgryState.h"
#include "gra/SharedPictures.h"
#include "ui/ekrany/ekran_3_gry/EkranGryState.h"
#include "gra/TemplateRegistry.h"
#include "ui/ekrany/shablony/Shablony.h"

// Puts up one window on a temporary settings file and collection folder, drives the real pages
// through two stops and saves a PNG at both. Templates and house pictures are loaded before the
// pages are created, and the topics page has to report ready before a game is started from it. The
// exit code tells which step failed: 1 no window, 2 no topics page or state, 3 topics not ready in
// 10 seconds, 4 no game scene in 10 seconds.
Q_IMPORT_QML_PLUGIN(TovikaPlugin)

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Just the exact word "dark" picks the dark theme; another word or no argument gives light.
    const bool temna = argc > 1 && QByteArray(argv[1]) == "dark";
    const QString kudy = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(".");
    const QString tema = temna ? QStringLiteral("dark") : QStringLiteral("light");
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QTemporaryDir dir;
    openOpcii(dir.filePath(QStringLiteral("opcii.conf")));
    zareiestruvatyShablony(TemplateRegistry::instance()); // as the shell does at start-up
    QDir().mkpath(dir.filePath(QStringLiteral("igry")));
    // Links the reference collection under the number that kodZbirnyka passes below, inside the
    // folder that setKatalogKeshu gets. The igry folder has to exist first, or the link cannot be
    // made.
    QFile::link(QStringLiteral(TOVIKA_REF1_DIR), dir.filePath(QStringLiteral("igry/9001")));
    // waitFor blocks until the picture is loaded, so the houses are set before a page draws them.
    domiky().domik = QCoro::waitFor(zavantazhKartynku(QStringLiteral("assets/domik.svg")));
    domiky().domikGreen = QCoro::waitFor(zavantazhKartynku(QStringLiteral("assets/domikGreen.svg")));
    domiky().domikPusto = QCoro::waitFor(zavantazhKartynku(QStringLiteral("assets/domikPusto.svg")));
    // Some marks and homework, so that icons and houses show their kinds.
    store().set(QStringLiteral("9001tt501"), QStringLiteral("4"));
    store().set(QStringLiteral("9001tt517"), QStringLiteral("3"));
    store().set(QStringLiteral("9001home517"), QStringLiteral("1"));
    store().set(QStringLiteral("9001home503"), QStringLiteral("1"));
    store().set(QStringLiteral("9001tt620"), QStringLiteral("2"));
    store().set(QStringLiteral("9001home620"), QStringLiteral("1"));

    QQmlApplicationEngine engine;
    engine.loadData(QStringLiteral(R"(
        import QtQuick
        import QtQuick.Controls
        import QtQuick.Controls.Material
        ApplicationWindow {
            width: 1366; height: 768; visible: true
            Material.theme: %1
            StackView { id: stack; objectName: "stack"; anchors.fill: parent }
            function vidkryty(storinka) { stack.push(storinka) }
        })")
                        .arg(temna ? QStringLiteral("Material.Dark") : QStringLiteral("Material.Light"))
                        .toUtf8());
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) return 1;
    QQmlComponent storinka(&engine, QUrl(QStringLiteral("qrc:/Tovika/EkranTem.qml")));
    QObject* tem = storinka.createWithInitialProperties({{QStringLiteral("kodZbirnyka"), 9001}});
    // A page that fails to load leaves tem null, so this one null check covers both a broken page
    // and a missing state object.
    auto* igry = tem ? tem->findChild<IgryState*>() : nullptr;
    if (!igry) return 2;
    igry->setKatalogKeshu(dir.path());
    QQuickItem* stack = window->findChild<QQuickItem*>(QStringLiteral("stack"));
    QMetaObject::invokeMethod(window, "vidkryty", Q_ARG(QVariant, QVariant::fromValue(tem)));
    // The wait keeps the event loop turning, which the loading needs to make progress.
    if (!QTest::qWaitFor([&] { return igry->gotovo() && spilniKartynky().pomi4nikVelik; }, 10000)) return 3;
    QTest::qWait(1500);
    window->grabWindow().save(kudy + QStringLiteral("/ekran-tem-%1.png").arg(tema));

    // Topic and task are counted from 0, so this opens the second task of the first topic.
    igry->startGry(0, 1);
    QTest::qWait(800);
    // Looked up once, after the pause that lets the game page be pushed; the wait below polls this
    // same pointer.
    auto* gra = stack->findChild<EkranGryState*>();
    if (!QTest::qWaitFor([&] { return gra && gra->scena() && !gra->zavantazhennya(); }, 10000)) return 4;
    gra->pomi4nyk();
    QTest::qWait(1200);
    window->grabWindow().save(kudy + QStringLiteral("/ekran-gry-menu-%1.png").arg(tema));
    return 0;
}
