// The built-in pictures are looked up by exact name at run time, drawn by the
// application's own small SVG engine, and placed by the screens at fixed
// positions on the 1366 by 768 canvas. These tests guard all three: the
// names and their resource listing, the SVG subset, and the sizes the layout
// relies on. rsvg-convert serves as the independent reference renderer.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QString kAssets = QStringLiteral(TOVIKA_SOURCE_DIR "/assets/");

struct Markup {
    bool wellFormed = false;
    QString error;
    QStringList svgRoots;   // each top-level <svg> element, written back on its own
    QSet<QString> elements; // every element name used
    QStringList attributeProblems;
};

// Reads the text as XML under a synthetic root (the icon lists have none),
// collecting the top-level <svg> elements as standalone documents.
Markup readMarkup(const QByteArray& text) {
    Markup m;
    QXmlStreamReader in(QByteArray("<root>") + text + QByteArray("</root>"));
    QString current;
    QXmlStreamWriter out(&current);
    int depth = 0;
    static const QRegularExpression eightDigitHex(QStringLiteral("#[0-9A-Fa-f]{8}\\b"));
    while (!in.atEnd()) {
        const auto token = in.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1) continue; // the synthetic root
            m.elements.insert(in.name().toString());
            if (depth == 2) {
                current.clear();
                out.writeStartDocument();
                if (in.name() != QLatin1String("svg"))
                    m.attributeProblems << QStringLiteral("top-level element is not svg: ") + in.name().toString();
                for (const char* needed : {"width", "height", "viewBox"}) {
                    if (!in.attributes().hasAttribute(QLatin1String(needed)))
                        m.attributeProblems << QStringLiteral("root without ") + QLatin1String(needed);
                }
            }
            for (const auto& a : in.attributes()) {
                // The engine reads #AARRGGBB, not the CSS #RRGGBBAA: keep to six digits.
                if (eightDigitHex.match(a.value()).hasMatch())
                    m.attributeProblems << QStringLiteral("eight-digit colour in ") + a.name().toString();
                if (a.name() == QLatin1String("style") || a.name() == QLatin1String("filter"))
                    m.attributeProblems << QStringLiteral("attribute not used by the pictures: ") + a.name().toString();
            }
            out.writeCurrentToken(in);
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (depth == 0) continue;
            out.writeCurrentToken(in);
            if (depth == 1) {
                out.writeEndDocument();
                m.svgRoots << current;
            }
        } else if (depth >= 2 && token != QXmlStreamReader::Comment) {
            out.writeCurrentToken(in);
        }
    }
    m.wellFormed = !in.hasError();
    m.error = in.errorString();
    return m;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Renders one standalone SVG document at its own size with rsvg-convert.
QImage renderWithRsvg(const QString& svgText, QString* error) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.svg"));
    const QString out = dir.filePath(QStringLiteral("out.png"));
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(svgText.toUtf8());
    f.close();
    QProcess p;
    p.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), out, in});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return {};
    }
    return QImage(out);
}

// Bounding box of the pixels that are not transparent.
QRect inkBounds(const QImage& image) {
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    int left = img.width(), top = img.height(), right = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(row[x]) > 24) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Every picture the application names, with the number of pictures in it.
const QList<QPair<QString, int>>& allPictures() {
    static const QList<QPair<QString, int>> list = {
        {"domik.svg", 1},
        {"domikGreen.svg", 1},
        {"domikPusto.svg", 1},
        {"pyka.svg", 1},
        {"pomi4nyk1.svg", 1},
        {"pomi4nyk2.svg", 1},
        {"pomi4nikVelik.svg", 1},
        {"fon.svg", 1},
        {"fonNazad.svg", 1},
        {"polosaIkonok.svg", 1},
        {"igry/res/pomi4Zliva0.svg", 1},
        {"igry/res/pomi4Zliva1.svg", 1},
        {"igry/res/pomi4Zliva2.svg", 1},
        {"igry/res/knopkaPovtor.svg", 1},
        {"igry/res/knopkaDali.svg", 1},
        {"igry/res/fonPryzu.svg", 1},
        {"igry/res/ikonTeoria.html", 5},
        {"igry/res/ikonPraktika.html", 5},
        {"Tovika.svg", 1},
        {"TovikaProfile.svg", 1},
        {"iconTovika.svg", 1},
        {"iconLifecell.svg", 1},
        {"ua.svg", 1},
        {"gb.svg", 1},
    };
    return list;
}

QSize pictureSize(const QString& name) {
    const Markup m = readMarkup(readFile(kAssets + name));
    if (m.svgRoots.isEmpty()) return {};
    QString error;
    return renderWithRsvg(m.svgRoots.first(), &error).size();
}

} // namespace

class BuiltinPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void everyPictureIsReadableAndDrawable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("minEntries");
        for (const auto& [name, entries] : allPictures()) QTest::newRow(qPrintable(name)) << name << entries;
    }

    // Exact name, well-formed XML, only the engine's subset, and every entry
    // renders to a picture that is not empty.
    void everyPictureIsReadableAndDrawable() {
        QFETCH(QString, name);
        QFETCH(int, minEntries);
        const QString path = kAssets + name;
        // The file system may not care about case; the resource system does.
        const QFileInfo info(path);
        QVERIFY2(info.exists(), qPrintable(path));
        QVERIFY2(info.dir().entryList(QDir::Files).contains(info.fileName()), "name differs in case");

        const Markup m = readMarkup(readFile(path));
        QVERIFY2(m.wellFormed, qPrintable(m.error));
        QVERIFY2(m.attributeProblems.isEmpty(), qPrintable(m.attributeProblems.join(QStringLiteral("; "))));
        QVERIFY2(m.svgRoots.size() >= minEntries, qPrintable(QString::number(m.svgRoots.size())));

        static const QSet<QString> subset = {
            "svg",    "g",       "defs",    "use",      "symbol",  "path",           "rect",
            "circle", "ellipse", "line",    "polyline", "polygon", "linearGradient", "radialGradient",
            "stop",   "mask",    "clipPath"};
        for (const QString& element : m.elements)
            QVERIFY2(subset.contains(element), qPrintable("outside the engine's subset: " + element));

        for (const QString& svg : m.svgRoots) {
            QString error;
            const QImage image = renderWithRsvg(svg, &error);
            QVERIFY2(!image.isNull(), qPrintable(error));
            QVERIFY2(!inkBounds(image).isEmpty(), "renders as an empty picture");
        }
    }

    // What the build puts into the application: every picture is listed.
    void everyPictureIsInTheResources() {
        const QString cmake = QString::fromUtf8(readFile(kAssets + "CMakeLists.txt"));
        for (const auto& [name, entries] : allPictures()) {
            const QRegularExpression listed("^\\s*" + QRegularExpression::escape(name) + "\\s*$",
                                            QRegularExpression::MultilineOption);
            QVERIFY2(listed.match(cmake).hasMatch(), qPrintable(name + " is not in assets/CMakeLists.txt"));
        }
    }

    // The screens place these pictures at fixed points of the 1366 by 768
    // canvas; their sizes must fit those places.
    void picturesFitWhereTheScreensPutThem() {
        const int stripTop = 768 - 80;
        QCOMPARE(pictureSize("polosaIkonok.svg"), QSize(1366, 80));
        QCOMPARE(pictureSize("fon.svg"), QSize(1366, 768));
        QCOMPARE(pictureSize("Tovika.svg").height(), 56);

        // Helper figure: top-left at (1238, 539), on the stage and above the strip.
        for (const char* helper : {"pomi4nyk1.svg", "pomi4nyk2.svg"}) {
            const QSize s = pictureSize(helper);
            QVERIFY2(1238 + s.width() <= 1366 && 539 + s.height() <= stripTop, helper);
        }
        QCOMPARE(pictureSize("pomi4nyk1.svg"), pictureSize("pomi4nyk2.svg"));

        // Menu helper: centred on (64, 614), on the stage and above the strip.
        for (const char* helper :
             {"igry/res/pomi4Zliva0.svg", "igry/res/pomi4Zliva1.svg", "igry/res/pomi4Zliva2.svg"}) {
            const QSize s = pictureSize(helper);
            QVERIFY2(s.width() / 2 <= 64 && 614 + s.height() / 2 <= stripTop, helper);
        }

        // Repeat at (0, 216) and next at (1228, 216) mirror each other.
        QVERIFY(1228 + pictureSize("igry/res/knopkaDali.svg").width() <= 1366);
        QCOMPARE(pictureSize("igry/res/knopkaPovtor.svg"), pictureSize("igry/res/knopkaDali.svg"));

        // The prize is centred on (247, 463); its background starts at (114, 357).
        const QSize prize = pictureSize("igry/res/fonPryzu.svg");
        QCOMPARE(114 + prize.width() / 2, 247);
        QCOMPARE(357 + prize.height() / 2, 463);
    }

    // The hand is placed with its top-left corner on the target, so the
    // fingertip must be drawn right at that corner.
    void handPointsWithItsTopLeftCorner() {
        const Markup m = readMarkup(readFile(kAssets + "pyka.svg"));
        QString error;
        const QImage hand = renderWithRsvg(m.svgRoots.value(0), &error);
        QVERIFY2(!hand.isNull(), qPrintable(error));
        const QRect ink = inkBounds(hand);
        QVERIFY2(ink.left() <= 4 && ink.top() <= 4, "the hand does not start at its top-left corner");
        // The tip is the only thing near the corner: the pixels around (8, 8)
        // are drawn, those far along the top edge and down the left edge are not.
        const QImage img = hand.convertToFormat(QImage::Format_ARGB32);
        QVERIFY(qAlpha(img.pixel(8, 8)) > 200);
        QCOMPARE(qAlpha(img.pixel(img.width() - 4, 3)), 0);
        QCOMPARE(qAlpha(img.pixel(3, img.height() - 4)), 0);
    }

    // Entry i of an icon list is the icon for mark i: the not-done entry must
    // look unlike the earned ones, and the three marks unlike each other.
    void iconMarksAreDistinct() {
        for (const char* list : {"igry/res/ikonTeoria.html", "igry/res/ikonPraktika.html"}) {
            const Markup m = readMarkup(readFile(kAssets + list));
            QVERIFY(m.svgRoots.size() >= 5);
            QList<QImage> shown;
            for (int mark = 1; mark <= 4; ++mark) {
                QString error;
                shown << renderWithRsvg(m.svgRoots[mark], &error);
                QVERIFY2(!shown.last().isNull(), qPrintable(error));
            }
            for (int a = 0; a < shown.size(); ++a)
                for (int b = a + 1; b < shown.size(); ++b)
                    QVERIFY2(shown[a] != shown[b], qPrintable(QStringLiteral("%1: marks %2 and %3 look the same")
                                                                  .arg(QLatin1String(list))
                                                                  .arg(a + 1)
                                                                  .arg(b + 1)));
        }
    }
};

QTEST_GUILESS_MAIN(BuiltinPicturesTest)
#include "BuiltinPicturesTest.moc"
