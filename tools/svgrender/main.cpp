// tovika-svgrender: draws an SVG file into a PNG with the engine.
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sched.h>
#include <unistd.h>

#include "SvgRenderCommand.h"

namespace {

// The engine reports its warnings through the command's own channel; Qt's chatter
// about the headless platform (runtime directories, missing displays) is not the
// picture's business and would drown them.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Qt's raster engine splits large gradient fills into pieces for a pool of worker threads
// as wide as the CPUs the process may use, and waits for them fill by fill: for a drawing
// of thousands of gradient shapes the waits and wake-ups cost as much CPU as the drawing
// itself. A one-shot render keeps to the CPU it started on, which gives the pool a single
// worker (QThread::idealThreadCount() counts the CPUs the process may run on) and
// halves the CPU spent on such drawings; --parallel leaves the process all CPUs.
void keepToOneCpu(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--parallel") == 0) return;
    const int cpu = sched_getcpu();
    if (cpu < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
}

} // namespace

int main(int argc, char** argv) {
    keepToOneCpu(argc, argv);
    // No window is ever shown, so the minimal platform serves without a display; with its
    // font database switched on it finds fonts exactly as the offscreen one does (both ask
    // fontconfig) and loads quicker.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
    // Nor is there an event loop to run: the plain dispatcher starts quicker than GLib's.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    qInstallMessageHandler(quietQtMessages);
    QStringList args;
    for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    // Painting shapes onto an image needs no application object at all; only text needs
    // the font database and with it a GUI application, whose start (platform plugin, font
    // configuration) costs more than drawing a small picture. It is made the first time a
    // text run is measured or drawn, so text that never reaches the canvas costs nothing.
    std::unique_ptr<QGuiApplication> app;
    const int code = tv::SvgRenderCommand::run(args, [&app, &argc, argv] {
        if (!app && !QCoreApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);
    });
    // Everything the command writes is flushed and closed by now; tearing down the picture,
    // the font database and the platform would only cost time when the process ends anyway.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}
