#include "app/Startup.h"
#include "ui/ekrany/preview/PreviewState.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTextStream>
#include <QTimer>
#include <csignal>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {
volatile std::sig_atomic_t stopAsked = 0;
void askStop(int) {
    stopAsked = 1;
}
// Before the application object exists, which needs a display: a wrong path is told without one.
QStringList arguments(int argc, char** argv) {
    QStringList out;
    for (int i = 0; i < argc; ++i) out << QString::fromLocal8Bit(argv[i]);
    return out;
}
} // namespace

int main(int argc, char* argv[]) {
    // "--preview PATH": an author plays a package of their own, with no service at all.
    const QStringList args = arguments(argc, argv);
    if (const auto at = args.indexOf(QStringLiteral("--preview")); at >= 0) {
        QTextStream err(stderr);
        if (at + 1 >= args.size()) {
            err << "usage: tovika --preview MATERIALS-DIR|PACKAGE-DIR|PACKAGE.zip\n";
            return 2;
        }
        if (auto opened = PreviewState::instance().open(args[at + 1]); !opened) {
            err << "tovika: cannot preview " << args[at + 1] << ": " << opened.error() << "\n";
            return 2;
        }
    }

    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Tovika"));
    QGuiApplication::setApplicationName(QStringLiteral("Tovika"));
    // Ties the window to the installed desktop entry (tovika.desktop), and so to its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tovika"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    PreviewState::instance().start();
    // An author stops a preview from the terminal (Ctrl+C) as often as by closing the window:
    // both end the same way, so that an archive's temporary folder is removed.
    QTimer stopPoll;
    if (PreviewState::instance().active()) {
        std::signal(SIGINT, askStop);
        std::signal(SIGTERM, askStop);
        QObject::connect(&stopPoll, &QTimer::timeout, &app, [] {
            if (stopAsked) QCoreApplication::quit();
        });
        stopPoll.start(200);
    }

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    auto started = startup(engine);
    return app.exec();
}
