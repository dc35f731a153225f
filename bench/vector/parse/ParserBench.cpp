// Parsing SVG text: our parser (document only, document plus path geometry, and the whole
// picture) against QSvgRenderer::load on the same bytes. Reported as bytes per second.
#include "SceneGenerator.h"

#include "render/ScalableImage.h"
#include "render/UIPathBuilder.h"
#include "parse/SvgParser.h"

#include <QGuiApplication>
#include <QSvgRenderer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Built on the first call and kept for the rest of the run. BENCHMARK_CAPTURE evaluates its
// arguments when the benchmark runs, so the generation happens then, before the timed loop, and
// the benchmarks share the same bytes.
const QByteArray& scene() {
    static const QByteArray s = tvbench::generateScene();
    return s;
}

const QByteArray& pathDocument() {
    static const QByteArray s = tvbench::generatePathDocument(100'000);
    return s;
}

// Start tags in the text: what "elements" means in the counters.
double elementCount(const QByteArray& text) {
    double n = 0;
    // Stops one short of the end because the test reads text[i + 1]. In "<a><b/></a>" it counts 2:
    // the closing tag is left out, as are declarations and comments.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '<' && text[i + 1] != '/' && text[i + 1] != '?' && text[i + 1] != '!') ++n;
    return n;
}

// The parser is local, so the document is handed out through the shared pointer, which keeps the
// tree alive after the parser is gone.
std::shared_ptr<tv::SvgDOM> parseDocument(const QByteArray& text) {
    tv::StringSvgParser parser(text, tv::nullWarn, {});
    parser.parse();
    return parser.svg;
}

// Builds the geometry of every path of a tree, as QSvgRenderer does while loading.
void buildPaths(const tv::SvgNode& node, double& sink) {
    // Groups are descended into and paths are built; a node of another kind adds nothing. The
    // recursion goes as deep as the groups are nested.
    if (const auto* g = dynamic_cast<const tv::SvgGroup*>(&node)) {
        for (const auto& c : g->children) buildPaths(*c, sink);
    } else if (const auto* p = dynamic_cast<const tv::SvgPath*>(&node)) {
        tv::UIPathBuilder builder;
        tv::SIStringPathMaker::makePath(p->pathData, builder, tv::nullWarn);
        // Summing the element counts makes the result depend on each built path, so the compiler
        // cannot drop the work.
        sink += builder.path().elementCount();
    }
}

// Call this after the timing loop, when iterations() holds the number of passes made. The rate is
// passes times text size over the measured time.
void report(benchmark::State& state, const QByteArray& text) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["elements"] = elementCount(text);
}

void tovikaDocument(benchmark::State& state, const QByteArray& text) {
    // The returned pointer is a temporary dropped within the pass, so releasing it is part of the
    // measured time.
    for (auto _ : state) benchmark::DoNotOptimize(parseDocument(text));
    report(state, text);
}

void tovikaDocumentAndPaths(benchmark::State& state, const QByteArray& text) {
    for (auto _ : state) {
        const auto dom = parseDocument(text);
        double sink = 0;
        buildPaths(*dom->root, sink);
        benchmark::DoNotOptimize(sink);
    }
    report(state, text);
}

void tovikaPicture(benchmark::State& state, const QByteArray& text) {
    // Decoding to QString happens before the loop and stays out of the time, while the rate is
    // still worked out from the UTF-8 size, like that of the other benchmarks.
    const QString svg = QString::fromUtf8(text);
    for (auto _ : state) benchmark::DoNotOptimize(tv::ScalableImage::fromSvgString(svg, tv::nullWarn));
    report(state, text);
}

// Path data alone, into a builder that keeps nothing and into a QPainterPath: where the
// time of the path benchmark goes.
class NullBuilder final : public tv::PathBuilder {
public:
    void moveTo(QPointF) override {}
    void lineTo(QPointF) override {}
    void cubicTo(QPointF, QPointF, QPointF) override {}
    void quadraticBezierTo(QPointF, QPointF) override {}
    void arcToPoint(QPointF, QPointF, double, bool, bool) override {}
    void close() override {}
    void end() override {}
};

void pathDataOnly(benchmark::State& state, bool painterPath) {
    // The same text that pathDocument() carries in its d attribute, since both come from the same
    // seed and command count. The figures can therefore be set beside the path100k ones.
    const QByteArray d = tvbench::generatePathData(100'000);
    const QString text = QString::fromUtf8(d);
    for (auto _ : state) {
        if (painterPath) {
            // A new builder for each pass; a shared one would keep adding to the same path, and
            // later passes would cost more than earlier ones.
            tv::UIPathBuilder builder;
            tv::SIStringPathMaker::makePath(text, builder, tv::nullWarn);
            benchmark::DoNotOptimize(builder.path().elementCount());
        } else {
            NullBuilder builder;
            tv::SIStringPathMaker::makePath(text, builder, tv::nullWarn);
        }
    }
    // Path data holds no tags, so the elements counter reads 0 here.
    report(state, d);
}

void qtSvgLoad(benchmark::State& state, const QByteArray& text) {
    for (auto _ : state) {
        // A new renderer for each pass, so that no load has to replace an earlier document; its
        // construction and destruction are timed too.
        QSvgRenderer renderer;
        // A failed load marks the run as an error, so that a quick refusal is not mistaken for a
        // fast parse.
        if (!renderer.load(text)) state.SkipWithError("QSvgRenderer could not load the input");
        benchmark::DoNotOptimize(renderer.defaultSize());
    }
    report(state, text);
}

} // namespace

BENCHMARK_CAPTURE(tovikaDocument, scene, scene())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tovikaDocumentAndPaths, scene, scene())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tovikaPicture, scene, scene())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(qtSvgLoad, scene, scene())->Unit(benchmark::kMillisecond);
// For one long path the figures split the cost: the document with its path data left as text, the
// path data parsed into nothing, then into a QPainterPath, then document and paths together, the
// whole picture, and Qt's loader.
BENCHMARK_CAPTURE(tovikaDocument, path100k, pathDocument())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pathDataOnly, nullBuilder, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pathDataOnly, painterPath, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tovikaDocumentAndPaths, path100k, pathDocument())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tovikaPicture, path100k, pathDocument())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(qtSvgLoad, path100k, pathDocument())->Unit(benchmark::kMillisecond);

// Both parsers complain about the same unsupported bits; the figures are what matters.
[[maybe_unused]] const auto quietMessages =
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
