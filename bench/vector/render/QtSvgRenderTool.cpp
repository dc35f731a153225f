// qtsvg-render: QtSvg (QSvgRenderer) as a command-line peer of the render tool, for the
// side-by-side benchmark: draws each input into a PNG, at its own size or a given width.
//
//   vector_qtsvg_render [-w WIDTH] -o OUT.png IN.svg
//   vector_qtsvg_render [-w WIDTH] -o OUT_DIR IN.svg...
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
    // QtSvg draws text with Qt's fonts, so it needs the GUI application from the start.
    QGuiApplication app(argc, argv);
    int width = 0;
    QString out;
    QStringList inputs;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("-w") && i + 1 < args.size())
            width = args[++i].toInt();
        else if (args[i] == QLatin1String("-o") && i + 1 < args.size())
            out = args[++i];
        else
            inputs.append(args[i]);
    }
    if (out.isEmpty() || inputs.isEmpty()) {
        std::fprintf(stderr, "usage: vector_qtsvg_render [-w WIDTH] -o OUT(.png|dir) IN.svg...\n");
        return 2;
    }
    const bool folder = inputs.size() > 1 || QFileInfo(out).isDir();
    if (folder) QDir().mkpath(out);
    int code = 0;
    for (const QString& in : inputs) {
        QSvgRenderer renderer(in);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "vector_qtsvg_render: cannot read %s\n", qPrintable(in));
            code = 3;
            continue;
        }
        QSizeF size = renderer.viewBoxF().size();
        if (size.isEmpty()) size = renderer.defaultSize();
        if (size.isEmpty()) size = QSizeF(100, 100);
        const int w = width > 0 ? width : qMax(1, qRound(size.width()));
        const int h =
            width > 0 ? qMax(1, qRound(width * size.height() / size.width())) : qMax(1, qRound(size.height()));
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p);
        p.end();
        const QString target =
            folder ? QDir(out).filePath(QFileInfo(in).completeBaseName() + QStringLiteral(".png")) : out;
        if (!image.save(target, "PNG")) {
            std::fprintf(stderr, "vector_qtsvg_render: cannot write %s\n", qPrintable(target));
            code = 1;
        }
    }
    return code;
}
