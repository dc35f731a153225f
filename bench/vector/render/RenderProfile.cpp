// Parse, build and paint one picture a given number of times, for instruction-count
// profiles (callgrind) whose figures do not move with the machine's load.
//
//   vector_render_profile [--scene N | file.svg] [--paint-only] [--qt] [--dump out.svg] [rounds]
//
// --qt draws with QSvgRenderer instead, for comparing the two on the same picture.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

#include "RenderScene.h"
#include "render/ScalableImage.h"

int main(int argc, char** argv) {
    // Must be set before the application object is made, since that is when the platform plugin is
    // chosen. It lets the program run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The default picture. A later --scene or .svg argument replaces it, and the last one given
    // wins.
    QString svg = tv::bench::renderScene(0);
    QString dump;
    bool paintOnly = false;
    bool qt = false;
    int rounds = 5;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--scene") && i + 1 < args.size()) {
            // The increment takes the value along with its option; the check above makes sure that
            // there is one.
            svg = tv::bench::renderScene(args[++i].toInt());
        } else if (a == QLatin1String("--dump") && i + 1 < args.size()) {
            dump = args[++i];
        } else if (a == QLatin1String("--qt")) {
            qt = true;
        } else if (a == QLatin1String("--paint-only")) {
            paintOnly = true;
        } else if (a.endsWith(QLatin1String(".svg"))) {
            QFile f(a);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(a));
                return 1;
            }
            svg = QString::fromUtf8(f.readAll());
        } else {
            // Whatever matched no option is read as the number of rounds. toInt gives 0 for text
            // that is not a number, and then nothing is painted.
            rounds = a.toInt();
        }
    }
    // Dumping ends the program before any drawing, so the other options then have no effect beyond
    // the choice of picture.
    if (!dump.isEmpty()) {
        QFile f(dump);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(svg.toUtf8());
        return 0;
    }
    QImage img(1366, 768, QImage::Format_ARGB32_Premultiplied);
    if (qt) {
        const QByteArray bytes = svg.toUtf8();
        // Loaded once ahead of the rounds, for --paint-only. Without that option each round loads
        // its own renderer as well, so 5 rounds hold 6 loads.
        QSvgRenderer r(bytes);
        for (int i = 0; i < rounds; ++i) {
            img.fill(Qt::white);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            if (paintOnly) {
                r.render(&p);
            } else {
                QSvgRenderer fresh(bytes);
                fresh.render(&p);
            }
        }
        std::printf("%d rounds with QSvgRenderer\n", rounds);
        return 0;
    }
    // The same pattern as with Qt: one build up front and one more per round unless only painting
    // is wanted, so the two profiles compare like with like.
    auto built = tv::ScalableImage::fromSvgString(svg, [](const QString&) {});
    for (int i = 0; i < rounds; ++i) {
        if (!paintOnly) built = tv::ScalableImage::fromSvgString(svg, [](const QString&) {});
        img.fill(Qt::white);
        // Its destructor ends the painting at the close of the round, before the next fill or the
        // pixel read below touches the image.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        built->paint(p);
    }
    // The pixel, as alpha, red, green and blue in hex, gives a quick check that two builds draw
    // the same there.
    std::printf("%d rounds, pixel (683, 600) = %08x\n", rounds, img.pixel(683, 600));
    return 0;
}
