// tovika-svgrender: draws an SVG file into a PNG with the engine.
#include <QGuiApplication>
#include <cstdio>

#include "SvgRenderCommand.h"

namespace {

// The engine reports its warnings through the command's own channel; Qt's chatter
// about the headless platform (runtime directories, missing displays) is not the
// picture's business and would drown them.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv) {
    // Text needs the font database, which needs a GUI application; no window is ever
    // shown, so the offscreen platform serves on machines without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQtMessages);
    QGuiApplication app(argc, argv);
    QStringList args = QGuiApplication::arguments();
    args.removeFirst();
    return tv::SvgRenderCommand::run(args);
}
