// tovika-svgrender: draws an SVG file into a PNG with the engine.
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

#include "SvgRenderCommand.h"

namespace {

// The engine reports its warnings through the command's own channel; Qt's chatter
// about the headless platform (runtime directories, missing displays) is not the
// picture's business and would drown them.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Only text needs the font database and with it a GUI application, whose start
// (platform plugin, font configuration) costs more than drawing a small picture.
// Painting shapes onto an image needs neither. Whether there is text is read from the
// parsed document: raw bytes miss prefixed names, entities and embedded documents.
bool mayHoldText(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly)) continue;
        if (tv::SvgRenderCommand::needsFonts(f.readAll())) return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // No window is ever shown, so the offscreen platform serves without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQtMessages);
    std::unique_ptr<QCoreApplication> app;
    if (mayHoldText(argc, argv))
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return tv::SvgRenderCommand::run(args);
}
