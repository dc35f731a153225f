#include "app/Startup.h"

#include "app/MovaTema.h"
#include "app/Opcii.h"
#include "app/ResultsTable.h"
#include "app/SecureStore.h"
#include "app/rizne.h"

#include <QCoro/QCoroFuture>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QUrl>

Domiky& domiky() {
    static Domiky pictures;
    return pictures;
}

QCoro::Task<SpilnaKartynka> zavantazhKartynku(QString asset) {
    // A broken built-in picture must not stop the start-up: the screens show nothing in
    // its place, and the engine has already printed why.
    try {
        co_return co_await tv::ScalableImage::fromSvgAsset(asset);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Error loading:  " + QString::fromUtf8(e.what());
        co_return SpilnaKartynka();
    }
}

void ustanovyEkran() {
    // The desktop has no orientation lock: MyApp opens a landscape window (1366 by 768) and
    // the game canvas letter-boxes itself, which is what the lock guarantees on a tablet.
}

QCoro::Task<void> startup(QQmlApplicationEngine& engine, QString settingsFile) {
    const QMap<QString, QString> secrets = co_await secureStore().readAll();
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

    MovaTema::instance().applyLocale();
    // The module's qmldir lies at the resource root, so that "import Tovika" finds its QML types
    // from any file, not only from the files beside it.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Tovika/MyApp.qml")));
}
