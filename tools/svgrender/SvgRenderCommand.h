#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "canvas/ScalingTransform.h"

namespace tv {

/// The options of one run: inputs, output, box, fit, alignment and background.
struct SvgRenderOptions {
    QString input; ///< the first (or only) input
    QStringList inputs;
    /// The PNG to write; with several inputs, or when it names a folder (an existing one,
    /// or a name ending in "/"), the folder each input is written into as NAME.png.
    QString output;
    bool outputFolder = false;
    /// The folder all inputs share; in an output folder each picture keeps its input's
    /// place below it (a/x.svg and b/x.svg become a/x.png and b/x.png).
    QString inputRoot;
    std::optional<int> width, height;
    BoxFit fit = BoxFit::contain;
    bool fitGiven = false;
    QPointF alignment{0, 0};
    QColor background = Qt::transparent;
    bool quiet = false;
};

/// The command-line render tool: reads the options, renders the picture into an
/// image and writes it. Split from main() so that tests can drive it in-process.
class SvgRenderCommand {
public:
    /// Reads the arguments (without the program name). On a bad argument returns
    /// none and sets error to a one-line explanation.
    static std::optional<SvgRenderOptions> parseArguments(const QStringList& args, QString* error);

    /// Renders SVG text (UTF-8 bytes, as read from a file) into an image of the options'
    /// box. Warnings go to warn; an invalid document throws ParseError, an empty picture
    /// sets error. The text is let go once the picture is built, before it is painted.
    static std::optional<QImage> render(QByteArray svg, const SvgRenderOptions& options,
                                        const std::function<void(const QString&)>& warn, QString* error);

    /// Runs the whole command over every input, going on past a failed one; returns the
    /// process exit code (0 success, 1 unreadable input or unwritable output, 2 bad
    /// arguments, 3 invalid or empty picture; of several failures, the first one's).
    /// prepareFonts, when given, sets up fonts the first time a text run is measured or
    /// drawn (a picture whose text is never drawn does not pay for them).
    static int run(const QStringList& args, const std::function<void()>& prepareFonts = {});

    /// Where an input's picture is written.
    static QString outputFor(const SvgRenderOptions& options, const QString& input);

    static QString usage();
};

} // namespace tv
