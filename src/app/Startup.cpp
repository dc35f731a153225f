#include "app/Startup.h"

#include "app/WindowGeometry.h"
#include "ui/osnova/MovaTema.h"
#include "core/Opcii.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "core/rizne.h"
#include "gra/TemplateRegistry.h"
#include "ui/ekrany/preview/PreviewState.h"
#include "ui/ekrany/shablony/Shablony.h"

#include <QCoro/QCoroFuture>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

void ustanovyEkran() {
    // The desktop has no orientation lock: MyApp opens a landscape window (1366 by 768) and
    // the game canvas letter-boxes itself, which is what the lock guarantees on a tablet.
}

QCoro::Task<void> startup(QQmlApplicationEngine& engine, QString settingsFile) {
    // A preview keeps its marks in an empty table of its own: the pupil's stored marks are
    // neither read nor written, and no keyring needs to be there.
    QMap<QString, QString> secrets;
    if (!PreviewState::instance().active()) secrets = co_await secureStore().readAll();
    const auto record = secrets.contains(QStringLiteral("results"))
                            ? std::optional<QString>(secrets.value(QStringLiteral("results")))
                            : std::nullopt;
    store() = ResultsTable::fromText(record);

    ustanovyEkran();
    openOpcii(settingsFile);

    auto& pictures = domiky();
    pictures.domik = co_await zavantazhKartynku(QStringLiteral("assets/domik.svg"));
    pictures.domikGreen = co_await zavantazhKartynku(QStringLiteral("assets/domikGreen.svg"));
    pictures.domikPusto = co_await zavantazhKartynku(QStringLiteral("assets/domikPusto.svg"));

    zareiestruvatyShablony(TemplateRegistry::instance());
    MovaTema::instance().applyLocale();
    // The module's qmldir lies at the resource root, so that "import Tovika" finds its QML types
    // from any file, not only from the files beside it.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Tovika/MyApp.qml")));
    // Sized to its screen before it shows: the window manager never sees it larger.
    if (!engine.rootObjects().isEmpty())
        WindowGeometry::restoreAndShow(qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst()));
}
