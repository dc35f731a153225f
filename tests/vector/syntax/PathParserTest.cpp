/*
 * Feeds path data strings to the parser and compares what reaches a recording builder: the drawing
 * calls as text, the warnings, and how often end() ran. The two table tests go through run(),
 * which gives each string its own builder and warning list, so no case depends on another. The
 * last two tests use the builder directly, one to see the exception that parse() lets out and one
 * to pass no warning handler. Expected calls are in absolute coordinates even where the path data
 * is relative.
 */
#include "syntax/PathParser.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tv;

namespace {

// Values within 1e-9 of a whole number print as that number, so rounding noise and negative zero
// cannot break a text comparison. Others get ten significant digits, which is why 1cm is expected
// as 37.79527559.
QString num(double v) {
    if (std::abs(v - std::round(v)) < 1e-9) return QString::number(qint64(std::llround(v)));
    return QString::number(v, 'g', 10);
}
QString pt(QPointF p) {
    return num(p.x()) + QLatin1Char(',') + num(p.y());
}

// Records every builder call as text.
class Recording : public PathBuilder {
public:
    QStringList calls;
    int ends = 0;
    void moveTo(QPointF p) override { calls << QStringLiteral("M ") + pt(p); }
    void lineTo(QPointF p) override { calls << QStringLiteral("L ") + pt(p); }
    void cubicTo(QPointF a, QPointF b, QPointF e) override {
        calls << QStringLiteral("C ") + pt(a) + QLatin1Char(' ') + pt(b) + QLatin1Char(' ') + pt(e);
    }
    void quadraticBezierTo(QPointF c, QPointF e) override {
        calls << QStringLiteral("Q ") + pt(c) + QLatin1Char(' ') + pt(e);
    }
    // The rotation arrives in radians and is printed in degrees, so a path angle of 30 must read
    // rot30 here. Radii are printed as received: the case with "10 -10" expects r10,10, so the
    // sign has to be gone before this call.
    void arcToPoint(QPointF e, QPointF r, double rot, bool large, bool cw) override {
        calls << QStringLiteral("A ") + pt(e) + QStringLiteral(" r") + pt(r) + QStringLiteral(" rot") +
                     num(rot * 180 / M_PI) + (large ? QStringLiteral(" large") : QStringLiteral(" small")) +
                     (cw ? QStringLiteral(" cw") : QStringLiteral(" ccw"));
    }
    void close() override { calls << QStringLiteral("Z"); }
    // Counted apart from the calls, so a test can require exactly one end() without listing it in
    // every expected sequence.
    void end() override { ++ends; }
};

struct Result {
    QStringList calls;
    QStringList warnings;
    int ends;
};

Result run(const QString& d) {
    Recording b;
    QStringList warnings;
    SIStringPathMaker::makePath(d, b, [&](const QString& w) { warnings << w; });
    return {b.calls, warnings, b.ends};
}

} // namespace

// Smooth curves mirror the previous control point about the current point: after "Q 10 10 20 0",
// "T 40 0" gets the control point 2*20-10, 2*0-10, that is 30,-10. After a command of another
// kind, or after Z, the current point itself is the control point. Z also moves the current point
// back to the start of the subpath, so "M 1 1 h 5 v 5 z l 1 1" ends at 2,2. Extra pairs after a
// move become lines.
TEST(PathData, Commands) {
    struct Case {
        const char* d;
        // Strings without path data, including the word "none", expect an empty list here but
        // still one end(). Arc flags are single digits and need no separator: "0 1110 10" reads as
        // rotation 0, flags 1 and 1, then the point 10,10.
        QStringList calls;
    } cases[] = {
        {"none", {}},
        {"", {}},
        {"  ", {}},
        {"M 10 10 20 20 30 10", {"M 10,10", "L 20,20", "L 30,10"}},
        {"m 10 10 20 20", {"M 10,10", "L 30,30"}},
        {"M10-5", {"M 10,-5"}},
        {"M.5.5", {"M 0.5,0.5"}},
        {"M0,0L10,0l5,5", {"M 0,0", "L 10,0", "L 15,5"}},
        {"M0 0 L 1 1 2 2 3 3", {"M 0,0", "L 1,1", "L 2,2", "L 3,3"}},
        {"M1 1 H 5 h 2 V 4 v -1", {"M 1,1", "L 5,1", "L 7,1", "L 7,4", "L 7,3"}},
        {"M1 1 h 1 2 3", {"M 1,1", "L 2,1", "L 4,1", "L 7,1"}},
        {"M0 0 C 1 2 3 4 5 6", {"M 0,0", "C 1,2 3,4 5,6"}},
        {"M1 1 c 1 2 3 4 5 6", {"M 1,1", "C 2,3 4,5 6,7"}},
        {"M0 0 C 1 1 2 2 3 3 4 4 5 5 6 6", {"M 0,0", "C 1,1 2,2 3,3", "C 4,4 5,5 6,6"}},
        {"M0 0 C 0 10 10 10 10 0 S 20 -10 20 0", {"M 0,0", "C 0,10 10,10 10,0", "C 10,-10 20,-10 20,0"}},
        {"M0 0 c 0 10 10 10 10 0 s 10 -10 10 0", {"M 0,0", "C 0,10 10,10 10,0", "C 10,-10 20,-10 20,0"}},
        {"M0 0 L 10 0 S 20 10 30 0", {"M 0,0", "L 10,0", "C 10,0 20,10 30,0"}},
        {"M0 0 S 1 1 2 2 S 3 3 4 4", {"M 0,0", "C 0,0 1,1 2,2", "C 3,3 3,3 4,4"}},
        {"M0 0 Q 10 10 20 0", {"M 0,0", "Q 10,10 20,0"}},
        {"M0 0 q 10 10 20 0 q 10 10 20 0", {"M 0,0", "Q 10,10 20,0", "Q 30,10 40,0"}},
        {"M0 0 Q 10 10 20 0 T 40 0 T 60 0", {"M 0,0", "Q 10,10 20,0", "Q 30,-10 40,0", "Q 50,10 60,0"}},
        {"M0 0 Q 10 10 20 0 t 20 0 t 20 0", {"M 0,0", "Q 10,10 20,0", "Q 30,-10 40,0", "Q 50,10 60,0"}},
        {"M0 0 T 10 0", {"M 0,0", "Q 0,0 10,0"}},
        {"M0 0 Q 10 10 20 0 L 30 0 T 40 0", {"M 0,0", "Q 10,10 20,0", "L 30,0", "Q 30,0 40,0"}},
        {"M0 0 C 1 1 2 2 3 3 T 5 5", {"M 0,0", "C 1,1 2,2 3,3", "Q 3,3 5,5"}},
        {"M0 0 A 10 -10 0 1 0 20 0", {"M 0,0", "A 20,0 r10,10 rot0 large ccw"}},
        {"M0 0 a 5 6 30 0 1 10 10", {"M 0,0", "A 10,10 r5,6 rot30 small cw"}},
        {"M0 0 a5 5 0 1110 10", {"M 0,0", "A 10,10 r5,5 rot0 large cw"}},
        {"M0 0 A 1 1 0 0 0 2 2 3 3 0 1 1 4 4", {"M 0,0", "A 2,2 r1,1 rot0 small ccw", "A 4,4 r3,3 rot0 large cw"}},
        {"M 1 1 h 5 v 5 z l 1 1", {"M 1,1", "L 6,1", "L 6,6", "Z", "L 2,2"}},
        {"M 1 1 L 2 2 Z M 5 5 Z", {"M 1,1", "L 2,2", "Z", "M 5,5", "Z"}},
        {"M0 0 C 1 1 2 2 3 3 Z S 5 5 6 6", {"M 0,0", "C 1,1 2,2 3,3", "Z", "C 0,0 5,5 6,6"}},
        {"m 1 1 m 2 2 3 3", {"M 1,1", "M 3,3", "L 6,6"}},
        {"M 1cm 0", {"M 37.79527559,0"}},
        {"M0,0,L,1,1", {"M 0,0", "L 1,1"}},
    };
    for (const auto& c : cases) {
        const Result r = run(QString::fromUtf8(c.d));
        EXPECT_EQ(r.calls, c.calls) << c.d;
        // A valid path must give no warning; any that do appear are joined into the failure
        // message.
        EXPECT_TRUE(r.warnings.isEmpty()) << c.d << ": " << r.warnings.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(r.ends, 1) << c.d;
    }
}

// Calls made before the error stay in the builder, and an incomplete group of numbers adds none:
// "M 1 2 3" keeps only the move. For a missing number or flag the position is the zero-based index
// where it was expected, so "M0 0 L 10" with its nine characters reports 9, the end of the text.
// For an unknown command the position lies just after the letter: X at index 6 reports 7.
TEST(PathData, Errors) {
    struct Case {
        const char* d;
        QStringList calls; // what was built before the error
        const char* warning;
    } cases[] = {
        {"M0 0 L 10", {"M 0,0"}, "ParseError(float expected at character position 9\nM0 0 L 10\n         ^)"},
        {"10 10", {}, "ParseError(Unrecognized command \"1\" at character position 1\n10 10\n ^)"},
        {"M 0 0 X 1", {"M 0,0"}, "ParseError(Unrecognized command \"X\" at character position 7\nM 0 0 X 1\n       ^)"},
        {"M", {}, "ParseError(float expected at character position 1\nM\n ^)"},
        {"L", {}, "ParseError(float expected at character position 1\nL\n ^)"},
        {"M 0 0 A 1 1 0 2 0 5 5",
         {"M 0,0"},
         "ParseError(flag expected at character position 14\nM 0 0 A 1 1 0 2 0 5 5\n              ^)"},
        {"M0 0 C 1 2 3 4 5",
         {"M 0,0"},
         "ParseError(float expected at character position 16\nM0 0 C 1 2 3 4 5\n                ^)"},
        {"M 1 2 3", {"M 1,2"}, "ParseError(float expected at character position 7\nM 1 2 3\n       ^)"},
        {"M 0 0 L 1 1 Z 2",
         {"M 0,0", "L 1,1", "Z"},
         "ParseError(Unrecognized command \"2\" at character position 15\nM 0 0 L 1 1 Z 2\n               ^)"},
        {"None", {}, "ParseError(Unrecognized command \"N\" at character position 1\nNone\n ^)"},
    };
    for (const auto& c : cases) {
        const Result r = run(QString::fromUtf8(c.d));
        EXPECT_EQ(r.calls, c.calls) << c.d;
        // Exactly one warning is allowed, and its whole text counts, including the repeated input
        // and the caret line.
        EXPECT_EQ(r.warnings, QStringList{QString::fromUtf8(c.warning)}) << c.d;
        EXPECT_EQ(r.ends, 1) << c.d;
    }
}

// Called directly, parse() lets the ParseError out, while makePath() turns it into a warning. The
// builder must still have received end() once before the exception leaves, and it keeps the move
// that was already made.
TEST(PathData, ParseRethrowsAfterEnd) {
    Recording b;
    BnfLexer lexer(QStringLiteral("M 0 0 L"));
    RealPathParser p(lexer, b);
    EXPECT_THROW(p.parse(), ParseError);
    EXPECT_EQ(b.ends, 1);
    EXPECT_EQ(b.calls, QStringList{QStringLiteral("M 0,0")});
}

// The "?" is an error with nobody to report it to: the call must still return normally and finish
// the builder once.
TEST(PathData, WithoutWarningFunction) {
    Recording b;
    SIStringPathMaker::makePath(QStringLiteral("M 0 0 ?"), b, {});
    EXPECT_EQ(b.ends, 1);
}
