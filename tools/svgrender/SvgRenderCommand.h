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

class SvgDOM;

/// The options of one render: input, output, box, fit, alignment and background.
struct SvgRenderOptions {
    QString input;
    QString output;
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

    /// Renders SVG text into an image of the options' box. Warnings go to warn;
    /// an invalid document throws ParseError, an empty picture sets error. prepareFonts,
    /// when given, is called once the parsed document turns out to need fonts.
    static std::optional<QImage> render(const QString& svg, const SvgRenderOptions& options,
                                        const std::function<void(const QString&)>& warn, QString* error,
                                        const std::function<void()>& prepareFonts = {});

    /// Runs the whole command; returns the process exit code (0 success, 1 unreadable
    /// input or unwritable output, 2 bad arguments, 3 invalid or empty picture).
    static int run(const QStringList& args, const std::function<void()>& prepareFonts = {});

    static QString usage();

    /// True when drawing this document may need fonts (and so a GUI application): it
    /// holds text, or an embedded SVG document that may. Decided from the parsed
    /// document, however its elements are written.
    static bool needsFonts(const SvgDOM& dom);
};

} // namespace tv
