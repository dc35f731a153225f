// Throughput of the path-data parser and the value readers, in bytes of text per second.
//   build/bench/vector/model/vector_model_bench

#include "syntax/PathParser.h"
#include "parse/GenericParser.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace tv;

namespace {

// Adds up one x per drawing command, so the parsed numbers are used but no geometry is stored and
// the time is that of the parser. Closing and ending carry no coordinates and leave the sum alone.
class NullBuilder : public PathBuilder {
public:
    double sink = 0;
    void moveTo(QPointF p) override { sink += p.x(); }
    void lineTo(QPointF p) override { sink += p.x(); }
    void cubicTo(QPointF, QPointF, QPointF e) override { sink += e.x(); }
    void quadraticBezierTo(QPointF, QPointF e) override { sink += e.x(); }
    void arcToPoint(QPointF e, QPointF, double, bool, bool) override { sink += e.x(); }
    void close() override {}
    void end() override {}
};

// Path data of `commands` commands, as drawing programs write it: absolute and relative
// forms, numbers with two decimals, implicit separators where the grammar allows.
QString pathData(int commands) {
    // The fixed seed repeats the text from run to run. The standard does not fix the algorithm of
    // uniform_real_distribution, so another standard library may give other numbers.
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> coord(-500, 500);
    auto n = [&] { return QString::number(coord(rng), 'f', 2); };
    QString d;
    d.reserve(commands * 24);
    // Path data has to begin with a move. It counts as the first command, which is why the loop
    // starts at 1.
    d += QStringLiteral("M") + n() + QLatin1Char(',') + n();
    for (int i = 1; i < commands; ++i) {
        // The remainder walks through the forms in a fixed cycle of ten. Case 0 is first reached
        // at i = 10, where it closes the subpath and opens the next with a relative move; the two
        // letters count as one step.
        switch (i % 10) {
        case 0: d += QStringLiteral("z m") + n() + QLatin1Char(' ') + n(); break;
        case 1:
        case 2: d += QStringLiteral(" l") + n() + QLatin1Char(',') + n(); break;
        case 3:
            d += QStringLiteral(" c") + n() + QLatin1Char(',') + n() + QLatin1Char(' ') + n() + QLatin1Char(',') + n() +
                 QLatin1Char(' ') + n() + QLatin1Char(',') + n();
            break;
        case 4:
            // Comes right after the c of case 3, so the smooth curve has a previous control point
            // to reflect; after another kind of command it would start from the current point
            // instead.
            d += QStringLiteral(" s") + n() + QLatin1Char(',') + n() + QLatin1Char(' ') + n() + QLatin1Char(',') + n();
            break;
        case 5: d += QStringLiteral(" H") + n(); break;
        case 6: d += QStringLiteral(" v") + n(); break;
        case 7:
            d += QStringLiteral(" Q") + n() + QLatin1Char(' ') + n() + QLatin1Char(' ') + n() + QLatin1Char(' ') + n();
            break;
        case 8: d += QStringLiteral(" t") + n() + QLatin1Char(' ') + n(); break;
        // Likewise follows the Q of case 7 and takes its control point from it, so the order of
        // these cases matters.
        case 9: d += QStringLiteral(" a25,25 -30 0,1 ") + n() + QLatin1Char(',') + n(); break;
        }
    }
    return d;
}

void BM_PathData100kCommands(benchmark::State& state) {
    const QString d = pathData(100000);
    // Shared by all passes: the sum just keeps growing, and it is only read to keep the parsing
    // from being optimised away.
    NullBuilder b;
    for (auto _ : state) {
        SIStringPathMaker::makePath(d, b, {});
        benchmark::DoNotOptimize(b.sink);
    }
    state.SetBytesProcessed(state.iterations() * d.toUtf8().size());
    // kIsRate divides the total by the elapsed time: 50 passes in one second would show as
    // 5,000,000 commands/s.
    state.counters["commands/s"] = benchmark::Counter(double(state.iterations()) * 100000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PathData100kCommands)->Unit(benchmark::kMillisecond);

void BM_Numbers(benchmark::State& state) {
    QString text;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> v(-1000, 1000);
    // The trailing space separates the numbers. Without it 12.5 and 3.25 would run together as
    // 12.53.25 and be read as other values.
    for (int i = 0; i < 100000; ++i) text += QString::number(v(rng), 'g', 8) + QLatin1Char(' ');
    for (auto _ : state) {
        // The lexer moves through the text as it reads, so each pass needs a new one. The loop
        // below ends when no number comes back; a value of 0 does not end it, because the test is
        // for presence and not for the value.
        BnfLexer l(text);
        double sum = 0;
        while (auto f = l.tryNextFloat()) sum += *f;
        benchmark::DoNotOptimize(sum);
    }
    // Digits, signs, points and spaces are ASCII, so the number of characters equals the number of
    // bytes.
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["numbers/s"] = benchmark::Counter(double(state.iterations()) * 100000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Numbers)->Unit(benchmark::kMillisecond);

void BM_Colors(benchmark::State& state) {
    // One value for each written form: long and short hex, a name, rgb with percentages, rgba with
    // plain numbers, and the paint values url and none.
    const QString values[] = {QStringLiteral("#a1b2c3"),
                              QStringLiteral("#abc"),
                              QStringLiteral("cornflowerblue"),
                              QStringLiteral("rgb(10%, 20%, 30%)"),
                              QStringLiteral("rgba(1,2,3,0.5)"),
                              QStringLiteral("url(#grad)"),
                              QStringLiteral("none")};
    GenericParser p;
    // One pass runs through all the values and adds their lengths, 72 characters in total, so the
    // sum needs no multiplying by the iterations afterwards.
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const QString& s : values) {
            benchmark::DoNotOptimize(p.getSvgColor(s));
            bytes += s.size();
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_Colors);

void BM_Transforms(benchmark::State& state) {
    // Mixes comma and space separators and four functions, among them a rotation about a point;
    // the matrix at the end is a plain shift by (3, 4).
    const QString t = QStringLiteral("translate(120.5, -30) rotate(45 10 10) scale(1.5) matrix(1 0 0 1 3 4)");
    GenericParser p;
    for (auto _ : state) benchmark::DoNotOptimize(p.getTransform(std::nullopt, t));
    state.SetBytesProcessed(state.iterations() * t.size());
}
BENCHMARK(BM_Transforms);

} // namespace

BENCHMARK_MAIN();
