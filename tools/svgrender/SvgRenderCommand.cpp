/*
 * Turns a command line into PNG files. run has parseArguments fill one SvgRenderOptions, then
 * sends the inputs one after another through renderOne, which reads the file, has render paint it
 * into an image and hands that to PngWriter. The options do not change after parsing, and
 * outputFor names the files both for the collision check there and for the writing here, so the
 * two agree. Failures come back as an empty optional with a message, except that an invalid
 * document throws ParseError, which renderOne catches so that the next input still gets its turn.
 */
#include "SvgRenderCommand.h"

#include "PngWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSet>
#include <QTextStream>
#include <cmath>
#include <malloc.h>

#include "render/ScalableImage.h"
#include "render/TextFonts.h"
#include "syntax/ParseError.h"

namespace tv {

namespace {

// Keeps a box of a sane size: a typo such as -w 100000 must not allocate gigabytes.
constexpr int maxSide = 16384;

// Empty text, "12.5" and numbers too big for an int all fail in toInt, so they end like 0 or
// 20000: no value, and the caller words the message.
std::optional<int> readSide(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v <= 0 || v > maxSide) return std::nullopt;
    return v;
}

// Names are tried first and without regard to case; whatever matches none is read as two numbers.
// "0.5,-1" gives a point half way to the right at the top, "2,0" is refused for its range and "1"
// for its missing comma.
std::optional<QPointF> readAlignment(const QString& text) {
    // "x,y" in -1..1, or one of the nine names.
    static const std::pair<const char*, QPointF> names[] = {
        {"topLeft", {-1, -1}},   {"topCenter", {0, -1}},   {"topRight", {1, -1}},
        {"centerLeft", {-1, 0}}, {"center", {0, 0}},       {"centerRight", {1, 0}},
        {"bottomLeft", {-1, 1}}, {"bottomCenter", {0, 1}}, {"bottomRight", {1, 1}},
    };
    for (const auto& [name, p] : names)
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return p;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) return std::nullopt;
    bool okX = false, okY = false;
    const double x = parts[0].trimmed().toDouble(&okX), y = parts[1].trimmed().toDouble(&okY);
    if (!okX || !okY || std::abs(x) > 1 || std::abs(y) > 1) return std::nullopt;
    return QPointF(x, y);
}

} // namespace

// The option list is plain text, apart from the branches in parseArguments: an option added,
// renamed or given another default there has to be changed here by hand.
QString SvgRenderCommand::usage() {
    return QStringLiteral("Usage: tovika-svgrender [options] -o out.png in.svg\n"
                          "       tovika-svgrender [options] -o folder/ in.svg...\n"
                          "Draws SVG pictures into PNG images with the Tovika vector engine.\n"
                          "\n"
                          "  -o, --output PATH       the PNG to write (required); with several inputs, or\n"
                          "                          when PATH is a folder or ends in /, the folder each\n"
                          "                          picture is written into as its input's name .png\n"
                          "                          (inputs from several folders keep their folders)\n"
                          "  -w, --width N           box width in pixels\n"
                          "  -h, --height N          box height in pixels\n"
                          "                          (one of them alone keeps the picture's proportions;\n"
                          "                          none renders at the picture's own size)\n"
                          "  -f, --fit NAME          fill, contain (default), cover, fitWidth, fitHeight,\n"
                          "                          none or scaleDown\n"
                          "  -a, --align X,Y         alignment in the box, each -1..1, or a name such as\n"
                          "                          center, topLeft, bottomRight (default center)\n"
                          "  -b, --background COLOR  background colour, e.g. white or #rrggbb\n"
                          "                          (default transparent)\n"
                          "  -q, --quiet             do not print warnings\n"
                          "      --parallel          let the raster engine spread large fills over all\n"
                          "                          CPUs (by default a render keeps to one: less CPU\n"
                          "                          time in all, more wall time on large drawings)\n"
                          "      --help              show this text\n");
}

// Options and inputs may come in any order, and a repeated option overwrites its earlier value.
// What depends on the whole line, such as whether the output is a folder, waits until the loop has
// ended. The error pointer is written without a test, so it must not be null.
std::optional<SvgRenderOptions> SvgRenderCommand::parseArguments(const QStringList& args, QString* error) {
    SvgRenderOptions o;
    auto fail = [error](const QString& message) {
        *error = message;
        // The empty optional converts to the function's return type, so a branch can set the
        // message and leave in one statement.
        return std::nullopt;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString a = args[i];
        QString inlineValue;
        bool hasInline = false;
        // "--width=300" is cut at its first "=", so the value may hold further ones. Short options
        // have no such form: "-w=300" stays whole and ends as an unknown option.
        if (a.startsWith(QLatin1String("--")) && a.contains(QLatin1Char('='))) {
            const qsizetype eq = a.indexOf(QLatin1Char('='));
            inlineValue = a.mid(eq + 1);
            a = a.left(eq);
            hasInline = true;
        }
        // Hands over the inline value, or else takes the next argument and moves i past it so that
        // the loop does not read it again. That argument is taken even when it begins with "-",
        // which is what lets "-a -1,0" work.
        auto value = [&](QString* out) {
            if (hasInline) {
                *out = inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            *out = args[++i];
            return true;
        };
        auto is = [&a](const char* s, const char* l) { return a == QLatin1String(s) || a == QLatin1String(l); };
        QString v;
        if (a == QLatin1String("--help")) {
            // The empty message is the sign for help: run then prints the usage to stdout and
            // returns 0 instead of 2. An argument refused earlier on the line wins over it.
            return fail(QString());
        } else if (is("-q", "--quiet")) {
            o.quiet = true;
        } else if (a == QLatin1String("--parallel")) {
            // Read by the program before Qt starts (it decides how many CPUs it uses).
        } else if (is("-o", "--output")) {
            if (!value(&o.output)) return fail(QStringLiteral("option %1 needs a file name").arg(a));
        } else if (is("-w", "--width") || is("-h", "--height")) {
            if (!value(&v)) return fail(QStringLiteral("option %1 needs a number").arg(a));
            const auto side = readSide(v);
            if (!side)
                return fail(QStringLiteral("option %1: \"%2\" is not a size from 1 to %3").arg(a, v).arg(maxSide));
            (is("-w", "--width") ? o.width : o.height) = side;
        } else if (is("-f", "--fit")) {
            if (!value(&v)) return fail(QStringLiteral("option %1 needs a fit name").arg(a));
            const auto fit = boxFitFromName(v.toStdString());
            if (!fit) return fail(QStringLiteral("unknown fit \"%1\"").arg(v));
            o.fit = *fit;
            o.fitGiven = true;
        } else if (is("-a", "--align")) {
            if (!value(&v)) return fail(QStringLiteral("option %1 needs an alignment").arg(a));
            const auto al = readAlignment(v);
            if (!al) return fail(QStringLiteral("alignment \"%1\" is not X,Y in -1..1 or a name").arg(v));
            o.alignment = *al;
        } else if (is("-b", "--background")) {
            if (!value(&v)) return fail(QStringLiteral("option %1 needs a colour").arg(a));
            const QColor c = QColor::fromString(v);
            if (!c.isValid()) return fail(QStringLiteral("\"%1\" is not a colour").arg(v));
            o.background = c;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            // The size test above lets a lone "-" pass on to the inputs, where it is an ordinary
            // file name.
            return fail(QStringLiteral("unknown option %1").arg(a));
        } else {
            o.inputs.append(a);
        }
    }
    if (o.inputs.isEmpty()) return fail(QStringLiteral("no input file given"));
    if (o.output.isEmpty()) return fail(QStringLiteral("no output file given (-o out.png)"));
    o.input = o.inputs.front();
    o.outputFolder = o.inputs.size() > 1 || o.output.endsWith(QLatin1Char('/')) || QFileInfo(o.output).isDir();
    if (o.outputFolder) {
        // Inputs from several folders keep their folders below the one they share, so
        // that two pictures of one name in different folders do not overwrite each other.
        QString shared = QFileInfo(o.inputs.front()).absolutePath();
        // Climbs from the first input's folder until it holds each input. With /p/a/x.svg and
        // /p/b/c/y.svg it starts at /p/a, finds /p/b/c outside and stops at /p.
        for (const QString& in : o.inputs) {
            const QString dir = QFileInfo(in).absolutePath();
            // The added slash keeps /p/ab from counting as a folder inside /p/a. The root already
            // ends in one and begins every absolute path, so the climb ends there at the latest.
            while (!(dir == shared ||
                     dir.startsWith(shared.endsWith(QLatin1Char('/')) ? shared : shared + QLatin1Char('/'))))
                shared = QFileInfo(shared).path();
        }
        o.inputRoot = shared;
        // The same file given twice would be drawn twice into one picture.
        QSet<QString> names;
        for (const QString& in : o.inputs) {
            // Needs inputRoot, which outputFor reads, to be set already. Inputs that differ only
            // in their last suffix meet here too: x.svg and x.xml both become x.png.
            const QString out = outputFor(o, in);
            if (names.contains(out)) return fail(QStringLiteral("two inputs would both be written to %1").arg(out));
            names.insert(out);
        }
    }
    return o;
}

QString SvgRenderCommand::outputFor(const SvgRenderOptions& o, const QString& input) {
    if (!o.outputFolder) return o.output;
    const QFileInfo in(input);
    // With the root /p, the input /p/a/x.v2.svg gives the folder "a" and, as only the last suffix
    // is cut, the name x.v2.png. An input lying directly in the root gives ".", which is left out
    // of the path below.
    const QString folder = o.inputRoot.isEmpty() ? QString() : QDir(o.inputRoot).relativeFilePath(in.absolutePath());
    const QString name = in.completeBaseName() + QStringLiteral(".png");
    return QDir(o.output).filePath(folder.isEmpty() || folder == QLatin1String(".") ? name
                                                                                    : folder + QLatin1Char('/') + name);
}

// Takes the text by value so that it can be released here, half way through; a caller that keeps
// its own copy loses that saving. ParseError passes through to the caller.
std::optional<QImage> SvgRenderCommand::render(QByteArray svg, const SvgRenderOptions& o,
                                               const std::function<void(const QString&)>& warn, QString* error) {
    ScalableImagePtr si = ScalableImage::fromSvgUtf8(svg, warn);
    // The text and the document are gone now; handing their freed pages back before the
    // image is made keeps the peak at the larger of building and painting, not their sum.
    svg = QByteArray();
    malloc_trim(0);
    const QRectF vp = si->viewport();
    // Written as "not greater than zero" so that a NaN side is refused as well; the divisions
    // below rely on it.
    if (!(vp.width() > 0) || !(vp.height() > 0)) {
        *error = QStringLiteral("the picture has no size and draws nothing");
        return std::nullopt;
    }
    // The box: the picture's own size, or the given sides; a single side keeps the
    // picture's proportions.
    double w = vp.width(), h = vp.height();
    if (o.width && o.height) {
        w = *o.width;
        h = *o.height;
    } else if (o.width) {
        // A 200 x 100 picture with a width of 50 gets the height 50 * 100 / 200 = 25.
        h = *o.width * vp.height() / vp.width();
        w = *o.width;
    } else if (o.height) {
        w = *o.height * vp.width() / vp.height();
        h = *o.height;
    }
    // Rounds a partial pixel up, 100.2 to 101, while the small subtraction keeps a rounding error
    // such as 100.0000001 at 100. A side below one pixel still gets one.
    const int iw = std::max(1, static_cast<int>(std::ceil(w - 1e-6)));
    const int ih = std::max(1, static_cast<int>(std::ceil(h - 1e-6)));
    // Sides given as options were limited in readSide, but a picture's own size or a derived side
    // was not: 100 x 50000 with a width of 100 stops here.
    if (iw > maxSide || ih > maxSide) {
        *error =
            QStringLiteral("the picture is %1 x %2 pixels, larger than %3; give -w or -h").arg(iw).arg(ih).arg(maxSide);
        return std::nullopt;
    }
    QImage image(iw, ih, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the fill is needed even when the background is
    // transparent.
    image.fill(o.background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits the picture to the unrounded box, not to iw and ih, so rounding the image up does not
    // stretch the drawing.
    const ScalingTransform st(o.alignment, QSizeF(w, h), o.fit, vp);
    st.applyToCanvas(p);
    si->paintOnce(p);
    // The painter must let go of the image before it is moved into the result; its destructor
    // would run only after that.
    p.end();
    return image;
}

namespace {

// One input into its picture; the exit code of the command had it been the only input.
int renderOne(const SvgRenderOptions& options, const QString& input, const QString& output, QTextStream& err) {
    QFile in(input);
    if (!in.open(QIODevice::ReadOnly)) {
        err << "tovika-svgrender: cannot read " << input << ": " << in.errorString() << "\n";
        return 1;
    }
    QByteArray svg = in.readAll();
    in.close();
    // With several inputs each warning names its picture.
    const QString prefix = options.inputs.size() > 1 ? input + QStringLiteral(": ") : QString();
    const auto warn = [&err, &options, &prefix](const QString& w) {
        if (!options.quiet) err << "warning: " << prefix << w << "\n";
    };
    QString error;
    std::optional<QImage> image;
    try {
        // Moved, not copied: QByteArray shares its data, so a copy held here would keep the text
        // in memory while render paints.
        image = SvgRenderCommand::render(std::move(svg), options, warn, &error);
    } catch (const ParseError& e) {
        err << "tovika-svgrender: " << input << " is not a valid SVG picture: " << e.toString() << "\n";
        return 3;
    }
    if (!image) {
        err << "tovika-svgrender: " << input << ": " << error << "\n";
        return 3;
    }
    // run made the output folder itself; the folders below it that mirror the inputs, such as a in
    // out/a/x.png, are made here.
    if (options.outputFolder) QDir().mkpath(QFileInfo(output).path());
    if (!PngWriter::write(*image, output, &error)) {
        err << "tovika-svgrender: cannot write " << output << ": " << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int SvgRenderCommand::run(const QStringList& args, const std::function<void()>& prepareFonts) {
    QTextStream err(stderr);
    QString error;
    const auto options = parseArguments(args, &error);
    if (!options) {
        if (error.isEmpty()) {
            QTextStream(stdout) << usage();
            return 0;
        }
        err << "tovika-svgrender: " << error << "\n" << usage();
        return 2;
    }
    // Has to come before the first render, which may already measure text.
    if (prepareFonts) TextFonts::setPreparer(prepareFonts);
    // Tried before anything is drawn, so an unusable folder costs no rendering time.
    if (options->outputFolder && !QDir().mkpath(options->output)) {
        err << "tovika-svgrender: cannot make the folder " << options->output << "\n";
        return 1;
    }
    int code = 0;
    for (const QString& input : options->inputs) {
        const int one = renderOne(*options, input, outputFor(*options, input), err);
        // Keeps the first failure: results of 0, 3 and 1 leave 3.
        if (code == 0) code = one;
    }
    return code;
}

} // namespace tv
