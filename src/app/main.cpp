#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "core/TermSignal.h"
#include "ui/ekrany/preview/PreviewState.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTextStream>
#include <QWindow>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovikaPlugin)

namespace {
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
    // Ctrl+C or a kill from the terminal ends the app as closing its window does: pending store
    // writes finish, and a preview's temporary folder is removed.
    quitOnTermSignal();
    // A second window would write the marks from its own memory over the first one's. A
    // preview keeps no marks, so an author may open one beside the app.
    SingleInstance instance;
    if (!PreviewState::instance().active() && !instance.claim()) return 0;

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
