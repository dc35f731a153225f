// tovika-svgrender: draws an SVG file into a PNG with the engine.
#include <QGuiApplication>

#include "SvgRenderCommand.h"

int main(int argc, char** argv) {
    // Text needs the font database, which needs a GUI application; no window is ever
    // shown, so the offscreen platform serves on machines without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QGuiApplication::arguments();
    args.removeFirst();
    return tv::SvgRenderCommand::run(args);
}
