/*
 * Turns command-line arguments into one SVG-to-PNG render: run parses the options, reads the input
 * file, renders it into a QImage and passes that to PngWriter. Failures travel in two ways:
 * parseArguments and render return an empty optional and leave a message in error, while a
 * ParseError passes through render and is caught in run. Fonts are prepared through a callback
 * that fires between parsing and painting, and only for a document that may need them. Nothing is
 * kept between calls.
 */
#include "SvgRenderCommand.h"

#include "PngWriter.h"

#include <QFile>
#include <QPainter>
#include <QTextStream>
#include <cmath>

#include "render/EmbeddedImage.h"
#include "render/ScalableImage.h"
#include "parse/SvgParser.h"
#include "syntax/ParseError.h"

namespace tv {

namespace {

// Keeps a box of a sane size: a typo such as -w 100000 must not allocate gigabytes.
constexpr int maxSide = 16384;

// toInt clears ok for text that is not a whole number and for values beyond int, so "12.5" and
// "99999999999" are refused just like 0, -3 and 16385.
std::optional<int> readSide(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v <= 0 || v > maxSide) return std::nullopt;
    return v;
}

std::optional<QPointF> readAlignment(const QString& text) {
    // "x,y" in -1..1, or one of the nine names.
    static const std::pair<const char*, QPointF> names[] = {
        {"topLeft", {-1, -1}},   {"topCenter", {0, -1}},   {"topRight", {1, -1}},
        {"centerLeft", {-1, 0}}, {"center", {0, 0}},       {"centerRight", {1, 0}},
        {"bottomLeft", {-1, 1}}, {"bottomCenter", {0, 1}}, {"bottomRight", {1, 1}},
    };
    // The names are tried first; none of them holds a comma, so they can't clash with a pair of
    // numbers.
    for (const auto& [name, p] : names)
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return p;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) return std::nullopt;
    bool okX = false, okY = false;
    // Each half is trimmed, so "0.5, -1" gives the point (0.5, -1).
    const double x = parts[0].trimmed().toDouble(&okX), y = parts[1].trimmed().toDouble(&okY);
    if (!okX || !okY || std::abs(x) > 1 || std::abs(y) > 1) return std::nullopt;
    return QPointF(x, y);
}

// Depth-first search that stops at the first node that may need fonts.
bool holdsText(const SvgNode& n, int depth) {
    // Bounds the recursion on deeply nested groups; a branch below this depth counts as holding no
    // text.
    if (depth > 4 * int(SvgParser::kMaxNesting)) return false;
    switch (n.kind()) {
    case SvgNode::Kind::Text: return true;
    case SvgNode::Kind::Image:
        // An embedded SVG counts as text without being parsed, as it may hold some; other embedded
        // formats need no fonts.
        return EmbeddedImage::sniff(static_cast<const SvgImage&>(n).imageData) == EmbeddedImageFormat::svg;
    default: break;
    }
    if (!n.isGroup()) return false;
    for (const auto& c : static_cast<const SvgGroup&>(n).children)
        if (c && holdsText(*c, depth + 1)) return true;
    return false;
}

} // namespace

bool SvgRenderCommand::needsFonts(const SvgDOM& dom) {
    return dom.root && holdsText(*dom.root, 0);
}

QString SvgRenderCommand::usage() {
    return QStringLiteral("Usage: tovika-svgrender [options] -o out.png in.svg\n"
                          "Draws an SVG picture into a PNG image with the Tovika vector engine.\n"
                          "\n"
                          "  -o, --output FILE       the PNG to write (required)\n"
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
                          "      --help              show this text\n");
}

// Reads the arguments from left to right: a repeated option replaces its earlier value, but a
// second input file is an error.
std::optional<SvgRenderOptions> SvgRenderCommand::parseArguments(const QStringList& args, QString* error) {
    SvgRenderOptions o;
    auto fail = [error](const QString& message) {
        *error = message;
        return std::nullopt;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString a = args[i];
        QString inlineValue;
        bool hasInline = false;
        // Only long options take an inline value. The split is at the first "=", so
        // "--output=a=b.png" names the file "a=b.png".
        if (a.startsWith(QLatin1String("--")) && a.contains(QLatin1Char('='))) {
            const qsizetype eq = a.indexOf(QLatin1Char('='));
            inlineValue = a.mid(eq + 1);
            a = a.left(eq);
            hasInline = true;
        }
        auto value = [&](QString* out) {
            if (hasInline) {
                *out = inlineValue;
                return true;
            }
            // Takes the next argument and moves i past it, so the loop doesn't read it again as an
            // option. It may begin with a dash, which is what lets "-a -1,0" work.
            if (i + 1 >= args.size()) return false;
            *out = args[++i];
            return true;
        };
        auto is = [&a](const char* s, const char* l) { return a == QLatin1String(s) || a == QLatin1String(l); };
        QString v;
        if (a == QLatin1String("--help")) {
            // The empty message is the signal for help: run tells it from a real error by that
            // alone, so every other failure must carry text. Arguments after this one are not
            // looked at.
            return fail(QString());
        } else if (is("-q", "--quiet")) {
            o.quiet = true;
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
            // A lone "-" doesn't get here; it is taken as a file name by the branch below.
            return fail(QStringLiteral("unknown option %1").arg(a));
        } else {
            if (!o.input.isEmpty()) return fail(QStringLiteral("only one input file is accepted"));
            o.input = a;
        }
    }
    // Checked after the loop because the options and the input may come in any order. An empty
    // value, as in "--output=", also ends up here.
    if (o.input.isEmpty()) return fail(QStringLiteral("no input file given"));
    if (o.output.isEmpty()) return fail(QStringLiteral("no output file given (-o out.png)"));
    return o;
}

std::optional<QImage> SvgRenderCommand::render(const QString& svg, const SvgRenderOptions& o,
                                               const std::function<void(const QString&)>& warn, QString* error,
                                               const std::function<void()>& prepareFonts) {
    // The callback gets the parsed document before fromSvgString returns, so the fonts are ready
    // by the time paint runs below.
    const ScalableImagePtr si = ScalableImage::fromSvgString(svg, warn, {}, [&prepareFonts](const SvgDOM& dom) {
        if (prepareFonts && needsFonts(dom)) prepareFonts();
    });
    const QRectF vp = si->viewport();
    // Written as negated comparisons so that a NaN side is refused too. Past this point both sides
    // can serve as divisors.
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
        // With a 200 x 100 picture, a width of 50 gives a height of 50 * 100 / 200 = 25.
        h = *o.width * vp.height() / vp.width();
        w = *o.width;
    } else if (o.height) {
        w = *o.height * vp.width() / vp.height();
        h = *o.height;
    }
    // Rounds up so that a fractional edge keeps its pixel: 24.2 becomes 25. The small subtraction
    // stops floating-point noise from adding one, so 100.0000001 stays 100, and the lower bound
    // keeps a tiny side from becoming 0.
    const int iw = std::max(1, static_cast<int>(std::ceil(w - 1e-6)));
    const int ih = std::max(1, static_cast<int>(std::ceil(h - 1e-6)));
    // The limit is tested again because a side may come from the picture or its proportions: a 100
    // x 1000 picture with a width of 16384 would be 163840 pixels high.
    if (iw > maxSide || ih > maxSide) {
        *error =
            QStringLiteral("the picture is %1 x %2 pixels, larger than %3; give -w or -h").arg(iw).arg(ih).arg(maxSide);
        return std::nullopt;
    }
    QImage image(iw, ih, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so the fill is needed even for a transparent
    // background.
    image.fill(o.background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The box is passed with its exact sides, not the rounded iw and ih, so rounding up to whole
    // pixels doesn't distort the scale.
    const ScalingTransform st(o.alignment, QSizeF(w, h), o.fit, vp);
    st.applyToCanvas(p);
    si->paint(p);
    // The painter is still in scope at the return, so it is ended here to let go of the image
    // before that is handed over.
    p.end();
    return image;
}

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
    QFile in(options->input);
    if (!in.open(QIODevice::ReadOnly)) {
        err << "tovika-svgrender: cannot read " << options->input << ": " << in.errorString() << "\n";
        return 1;
    }
    // Invalid UTF-8 doesn't fail here: fromUtf8 puts replacement characters in its place, and the
    // parser judges the result.
    const QString svg = QString::fromUtf8(in.readAll());
    in.close();
    // Quiet silences warnings only; errors are still printed. The lambda holds references to
    // locals of run, so it must not be kept beyond this call.
    const auto warn = [&err, &options](const QString& w) {
        if (!options->quiet) err << "warning: " << w << "\n";
    };
    std::optional<QImage> image;
    try {
        // Only ParseError is turned into an exit code here; an exception of another type would
        // leave run.
        image = render(svg, *options, warn, &error, prepareFonts);
    } catch (const ParseError& e) {
        err << "tovika-svgrender: " << options->input << " is not a valid SVG picture: " << e.toString() << "\n";
        return 3;
    }
    // The document parsed, but its size was zero or too large; error holds the reason set by
    // render.
    if (!image) {
        err << "tovika-svgrender: " << options->input << ": " << error << "\n";
        return 3;
    }
    if (!PngWriter::write(*image, options->output, &error)) {
        err << "tovika-svgrender: cannot write " << options->output << ": " << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace tv
