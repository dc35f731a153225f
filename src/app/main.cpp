#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "core/TermSignal.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QWindow>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Tovika"));
    QGuiApplication::setApplicationName(QStringLiteral("Tovika"));
    // Ties the window to the installed desktop entry (tovika.desktop), and so to its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tovika"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    // A second window would write the marks from its own memory over the first one's.
    SingleInstance instance;
    if (!instance.claim()) return 0;
    quitOnTermSignal();

    QQmlApplicationEngine engine;
    QObject::connect(&instance, &SingleInstance::showRequested, &engine, [&engine] {
        for (QObject* root : engine.rootObjects()) {
            if (auto* window = qobject_cast<QWindow*>(root)) {
                window->showNormal();
                window->raise();
                window->requestActivate();
            }
        }
    });
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    auto started = startup(engine);
    return app.exec();
}
