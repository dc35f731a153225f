/*
 * Starts the QML application: names and style are set first, startup() then loads the root window,
 * and the event loop runs until exit.
 */
#include "app/Startup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Tovika"));
    QGuiApplication::setApplicationName(QStringLiteral("Tovika"));
    // Ties the window to the installed desktop entry (tovika.desktop), and so to its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tovika"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQmlApplicationEngine engine;
    // Queued, because exit() has no effect until exec() has started the event loop.
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    auto started = startup(engine);
    return app.exec();
}
