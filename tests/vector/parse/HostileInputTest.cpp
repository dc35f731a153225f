// Hostile values: very long numbers and texts, out-of-range numbers, deep nesting. Every
// reader must finish quickly with a value, a warning or a ParseError, never crash or hang.

#include "syntax/PathParser.h"
#include "parse/GenericParser.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace tv;

namespace {

// Tallies path commands instead of storing them, so a path of several megabytes costs no memory on
// the receiving side. Moves and closes count as segments too.
class Counting : public PathBuilder {
public:
    qint64 segments = 0;
    int ends = 0;
    void moveTo(QPointF) override { ++segments; }
    void lineTo(QPointF) override { ++segments; }
    void cubicTo(QPointF, QPointF, QPointF) override { ++segments; }
    void quadraticBezierTo(QPointF, QPointF) override { ++segments; }
    void arcToPoint(QPointF, QPointF, double, bool, bool) override { ++segments; }
    void close() override { ++segments; }
    // Kept apart from segments because callers check that the path is finished exactly once, even
    // when its data was bad.
    void end() override { ++ends; }
};

const qsizetype tenMB = 10 * 1024 * 1024;

// Appends whole pieces until the text has at least totalLength characters, so it may overshoot by
// up to one piece less a character; the reserve covers that. The piece must not be empty, or the
// loop would never end.
QString repeated(const char* piece, qsizetype totalLength) {
    const QString p = QString::fromLatin1(piece);
    QString s;
    s.reserve(totalLength + p.size());
    while (s.size() < totalLength) s += p;
    return s;
}

struct Outcome {
    qint64 segments;
    QStringList warnings;
    int ends;
};

// Runs one parse into a fresh counter and gathers the warnings in order. Nothing is caught here,
// so an exception from makePath fails the calling test.
Outcome path(const QString& d) {
    Counting b;
    QStringList w;
    SIStringPathMaker::makePath(d, b, [&](const QString& m) { w << m; });
    return {b.segments, w, b.ends};
}

} // namespace

TEST(Hostile, PathData) {
    // Far above the largest double, about 1.8e308, so the coordinate overflows while its syntax
    // stays valid.
    const QString digits400 = QString(400, QLatin1Char('9'));
    struct Case {
        const char* name;
        QString d;
        bool warns;
    } cases[] = {
        {"400-digit coordinates",
         QStringLiteral("M") + digits400 + QStringLiteral(" ") + digits400 + QStringLiteral("L1 1"), false},
        {"400-digit fraction", QStringLiteral("M0.") + digits400 + QStringLiteral(" 0"), false},
        {"huge exponent", QStringLiteral("M1e999999999999999999 1e-99999999999999999"), false},
        {"NaN text", QStringLiteral("M NaN 0"), true},
        {"Infinity text", QStringLiteral("M Infinity 0"), true},
        {"10 MB of digits", QStringLiteral("M") + QString(tenMB, QLatin1Char('1')) + QStringLiteral(" 0"), false},
        {"10 MB of separators", QStringLiteral("M0 0") + QString(tenMB, QLatin1Char(',')), false},
        {"10 MB of garbage", QStringLiteral("M0 0") + QString(tenMB, QLatin1Char('?')), true},
        {"10 MB of close commands", repeated("Z", tenMB), false},
        {"only a sign", QStringLiteral("M -"), true},
        {"lone surrogate", QStringLiteral("M0 0 ") + QChar(0xD800), true},
        {"NUL character", QStringLiteral("M0 0") + QChar(0) + QStringLiteral("L1 1"), true},
    };
    for (const auto& c : cases) {
        QElapsedTimer t;
        t.start();
        const Outcome o = path(c.d);
        EXPECT_EQ(o.ends, 1) << c.name;
        // Compares presence, not number: one warning or many satisfy a case with warns set.
        EXPECT_EQ(!o.warnings.isEmpty(), c.warns) << c.name;
        for (const QString& w : o.warnings) EXPECT_LT(w.size(), 300) << c.name; // the excerpt is bounded
        EXPECT_LT(t.elapsed(), 5000) << c.name;
    }
}

TEST(Hostile, ManySegments) {
    // The piece is 39 characters long, so 4,194,304 characters take 107,547 pieces of three
    // commands each. With the leading move that makes 322,642 segments, just above the limit
    // checked below.
    const QString d = QStringLiteral("M0 0") + repeated(" l1.5,-2.25 c1 2 3 4 5 6 a3 4 5 1 0 7 8", 4 * 1024 * 1024);
    QElapsedTimer t;
    t.start();
    const Outcome o = path(d);
    EXPECT_GT(o.segments, 300000);
    EXPECT_TRUE(o.warnings.isEmpty());
    EXPECT_LT(t.elapsed(), 10000);
}

TEST(Hostile, Numbers) {
    // One lexer reads three numbers in turn, which also shows that it stops at the right place
    // after an extreme one. The second is 1e-401, below the smallest double, so zero or a tiny
    // positive value is accepted.
    BnfLexer l(QString(400, QLatin1Char('9')) + QStringLiteral(" 0.") + QString(400, QLatin1Char('0')) +
               QStringLiteral("1 -") + QString(400, QLatin1Char('9')));
    EXPECT_EQ(l.nextFloat(), INFINITY);
    const double tiny = l.nextFloat();
    EXPECT_GE(tiny, 0.0);
    EXPECT_LT(tiny, 1e-300);
    EXPECT_EQ(l.nextFloat(), -INFINITY);
    // Still within range, and compared exactly: a long run of digits must not add rounding error.
    BnfLexer m(QStringLiteral("1") + QString(300, QLatin1Char('0')));
    EXPECT_EQ(m.nextFloat(), 1e300);
}

TEST(Hostile, ValueReaders) {
    QStringList warnings;
    GenericParser p([&](const QString& w) { warnings << w; });
    const QString big = QString(tenMB, QLatin1Char('x'));
    QElapsedTimer t;
    t.start();

    EXPECT_EQ(p.getFloat(big), std::nullopt);
    EXPECT_EQ(p.getFloat(QStringLiteral("1") + big), 1.0); // a 10 MB unit suffix
    EXPECT_EQ(p.getFloat(QString(400, QLatin1Char('9'))), INFINITY);
    EXPECT_EQ(p.getFloat(QStringLiteral("NaN")), std::nullopt);
    // Alpha is clamped at both ends, so an infinite value gives 255 or 0.
    EXPECT_EQ(p.getAlpha(QStringLiteral("1e999")), 255);
    EXPECT_EQ(p.getAlpha(QStringLiteral("-1e999")), 0);
    // Each piece is two characters, giving tenMB / 2 numbers; the trailing comma adds none. In the
    // string list below it does add one last entry, hence the + 1.
    EXPECT_EQ(p.getFloatList(repeated("1,", tenMB))->size(), tenMB / 2);
    EXPECT_EQ(GenericParser::getStringList(repeated("a,", 1024 * 1024)).size(), 512 * 1024 + 1);

    // An unknown colour name falls back to opaque black, while a malformed hex or rgb() value
    // gives none.
    EXPECT_EQ(p.getSvgColor(big), SvgColor::value(0xFF000000));
    EXPECT_EQ(p.getSvgColor(QStringLiteral("#") + big), SvgColor::none());
    EXPECT_EQ(p.getSvgColor(QStringLiteral("rgb(") + repeated("1,", tenMB) + QStringLiteral(")")), SvgColor::none());
    // The overflowing red channel is clamped to 255.
    EXPECT_EQ(p.getSvgColor(QStringLiteral("rgb(") + QString(400, QLatin1Char('9')) + QStringLiteral(",0,0)")),
              SvgColor::value(0xFFFF0000));
    EXPECT_EQ(p.getSvgColor(QStringLiteral("url(#") + big + QStringLiteral(")")).referenceId().size(), tenMB);
    // Dots alone are no number, and here the reader throws instead of returning a fallback, so
    // callers must be ready for both.
    EXPECT_THROW(p.getSvgColor(QStringLiteral("rgb(") + QString(tenMB, QLatin1Char('.')) + QStringLiteral(",0,0)")),
                 NumberFormatError);

    EXPECT_EQ(p.getTransform(std::nullopt, big), std::nullopt);
    EXPECT_EQ(p.getTransform(std::nullopt, QString(tenMB, QLatin1Char('('))), std::nullopt);
    EXPECT_EQ(p.getTransform(std::nullopt, QStringLiteral("rotate") + QString(tenMB, QLatin1Char('('))), std::nullopt);
    EXPECT_EQ(p.getTransform(std::nullopt, QStringLiteral("scale") + repeated("(", tenMB) + repeated(")", tenMB)),
              std::nullopt);
    // The piece has 13 characters and 10,485,760 leaves a remainder of 12, so 806,597 translations
    // by 1 are multiplied. Sums of whole numbers this small are exact in a double, so equality is
    // fair.
    const auto many = p.getTransform(std::nullopt, repeated("translate(1) ", tenMB));
    ASSERT_TRUE(many);
    EXPECT_EQ(many->get(0, 2), double(tenMB / 13 + (tenMB % 13 ? 1 : 0)));
    const auto inf = p.getTransform(std::nullopt, QStringLiteral("scale(1e999)"));
    ASSERT_TRUE(inf);
    EXPECT_TRUE(std::isinf(inf->get(0, 0)));

    // A warning may quote its whole input. The longest one is the nested scale text of 2 * tenMB +
    // 5 characters, which leaves room for the message around it.
    for (const QString& w : warnings) EXPECT_LT(w.size(), 2 * tenMB + 200); // never more than the text that caused it
    EXPECT_LT(t.elapsed(), 20000);
}
