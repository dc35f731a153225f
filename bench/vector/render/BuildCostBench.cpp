// Parse and build of documents whose cost used to grow with the square of their size:
// gradient href chains (every gradient of the chain used by one shape) and style
// sheets with one class rule per element. Each should take ten times as long at
// 10,000 as at 1,000.
#include <benchmark/benchmark.h>

#include <QString>

#include "render/ScalableImage.h"

namespace {

QString gradientChain(int n) {
    QString defs = QStringLiteral("<linearGradient id=\"g0\"><stop offset=\"0\" stop-color=\"red\"/>"
                                  "<stop offset=\"1\" stop-color=\"blue\"/></linearGradient>");
    QString shapes;
    for (int i = 1; i < n; ++i) {
        defs += QStringLiteral("<linearGradient id=\"g%1\" href=\"#g%2\"/>").arg(i).arg(i - 1);
        shapes += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"1\" height=\"1\" fill=\"url(#g%3)\"/>")
                      .arg(i % 100)
                      .arg(i / 100)
                      .arg(i);
    }
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><defs>") + defs +
           QStringLiteral("</defs>") + shapes + QStringLiteral("</svg>");
}

QString ruleSet(int n) {
    QString rules, shapes;
    for (int i = 0; i < n; ++i) {
        rules += QStringLiteral(".c%1{fill:#%2}").arg(i).arg(i % 4096, 3, 16, QLatin1Char('0'));
        shapes += QStringLiteral("<rect class=\"c%1\" x=\"%2\" y=\"%3\" width=\"1\" height=\"1\"/>")
                      .arg(i)
                      .arg(i % 100)
                      .arg(i / 100);
    }
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><style>") + rules +
           QStringLiteral("</style>") + shapes + QStringLiteral("</svg>");
}

void build(benchmark::State& state, const QString& svg) {
    for (auto _ : state) {
        auto picture = tv::ScalableImage::fromSvgString(svg, [](const QString&) {});
        benchmark::DoNotOptimize(picture);
    }
    state.SetComplexityN(state.range(0));
}

void BM_GradientChain(benchmark::State& state) {
    build(state, gradientChain(int(state.range(0))));
}

void BM_StyleRules(benchmark::State& state) {
    build(state, ruleSet(int(state.range(0))));
}

} // namespace

BENCHMARK(BM_GradientChain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_StyleRules)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
