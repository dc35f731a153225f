/*
 * Runs the lexer over short texts and checks the values read, where the cursor stops and how
 * errors are worded. A lexer keeps one cursor across calls, so the order of reads within a test
 * matters. The try reads answer nullopt when nothing fits, which lets another kind of read have a
 * go at the same text, while reads that must succeed throw ParseError. The last test compares
 * number conversion with std::from_chars on generated input.
 */
#include "syntax/BnfLexer.h"

#include <QRegularExpression>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

using namespace tv;

namespace {
// Returns the message of a ParseError, or a marker text when f does not throw, so a missing error
// shows up as a failed comparison. Exceptions of other types pass through.
QString errorText(const std::function<void()>& f) {
    try {
        f();
    } catch (const ParseError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}
} // namespace

TEST(BnfLexer, Numbers) {
    struct Case {
        const char* text;
        std::optional<double> value;
        // Cursor after the number and any unit taken with it. It is compared only when a value
        // came back.
        qsizetype posAfter;
    } cases[] = {
        {"12", 12, 2},
        {"  ,, -3.5", -3.5, 9},
        {"+7", 7, 2},
        {".5", 0.5, 2},
        {"1.", 1, 1},      // a trailing point is not part of the number
        {"1.5.5", 1.5, 3}, // ".5" is the next number
        {"1e3", 1000, 3},
        {"1E-2", 0.01, 4},
        {"1e", 1, 1}, // no exponent digits: the "e" stays
        {"2e+", 2, 1},
        {"-", std::nullopt, 0},
        {".", std::nullopt, 0},
        {"abc", std::nullopt, 0},
        {"", std::nullopt, 0},
        {"1cm", 37.79527559055118, 3},
        {"1mm", 3.7795275590551185, 3},
        {"2in", 192, 3},
        {"1em", 16, 3},
        {"1 EM", 16, 4}, // separators are skipped before the unit
        {"3ex", 24, 3},  // half the em
        {"1.5EX", 12, 5},
        {"2e1ex", 160, 5}, // the exponent is read before the unit
        {"1 ,cm", 37.79527559055118, 5},
        {"3pt", 3, 1}, // other suffixes are not consumed
        {"5e", 5, 1},
        {"5m", 5, 1}, // one character left: no unit
    };
    // Units scale to pixels at 96 to the inch: 2in is 192 and 1cm is 96 / 2.54. An em is 16 and an
    // ex 8, so "2e1ex" reads 20 and gives 160. In "1em" no digit follows the "e", so it belongs to
    // the unit and not to an exponent.
    for (const auto& c : cases) {
        BnfLexer l(QString::fromLatin1(c.text));
        const auto v = l.tryNextFloat();
        // Stops the test on a mismatch, since the expected value is dereferenced below whenever v
        // is set.
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.value) << c.text;
            EXPECT_EQ(l.pos(), c.posAfter) << c.text;
        }
    }
}

// Compares exactly, without tolerance. 1e-320 is below the normal range of a double and must not
// become zero, 1e400 overflows to infinity instead of failing, and a zero mantissa stays zero
// whatever its exponent.
TEST(BnfLexer, NumbersConvertExactly) {
    BnfLexer l(
        QStringLiteral("0.1 0.2 3.141592653589793 1e-320 1e400 -1e400 0.0000e999 123456789012345678901234567890"));
    EXPECT_EQ(l.nextFloat(), 0.1);
    EXPECT_EQ(l.nextFloat(), 0.2);
    EXPECT_EQ(l.nextFloat(), 3.141592653589793);
    EXPECT_EQ(l.nextFloat(), 1e-320);
    EXPECT_EQ(l.nextFloat(), INFINITY);
    EXPECT_EQ(l.nextFloat(), -INFINITY);
    EXPECT_EQ(l.nextFloat(), 0.0);
    EXPECT_EQ(l.nextFloat(), 123456789012345678901234567890.0);
    EXPECT_TRUE(l.atEnd());
}

TEST(BnfLexer, FlagsIdentifiersAndLists) {
    BnfLexer l(QStringLiteral(" 1,0 2 rotate(1) "));
    EXPECT_EQ(l.tryNextFlag(), std::optional<bool>(true));
    EXPECT_EQ(l.nextFlag(), false);
    // The next character is 2, which is no flag. Neither this attempt nor the throwing one after
    // it uses it up, so nextFloat can still read it.
    EXPECT_EQ(l.tryNextFlag(), std::nullopt);
    // Only the first 13 characters are compared, leaving out the position and excerpt that follow.
    EXPECT_EQ(errorText([&] { l.nextFlag(); }).left(13), QStringLiteral("flag expected"));
    EXPECT_EQ(l.nextFloat(), 2);
    EXPECT_EQ(l.tryNextIdentifier(), std::optional<QString>(QStringLiteral("rotate")));
    EXPECT_EQ(l.getNextFunctionArgs(), QStringLiteral("1"));
    EXPECT_EQ(l.tryNextIdentifier(), std::nullopt);
    EXPECT_TRUE(l.atEnd());

    BnfLexer f(QStringLiteral("1,2 3e1 -4 .5.5 x 9"));
    // ".5.5" yields two numbers, as a second point starts a new one. The list ends at x without an
    // error and leaves x for the next read.
    EXPECT_EQ(f.getFloatList(), (QList<double>{1, 2, 30, -4, 0.5, 0.5}));
    EXPECT_EQ(f.getRemaining(), QStringLiteral("x 9"));

    BnfLexer g(QStringLiteral("10 20% 3.5, 40%)"));
    // Components stay as text, so the caller can still tell 20% from 20.
    EXPECT_EQ(g.getColorComponentList(), (QStringList{"10", "20%", "3.5", "40%"}));
    EXPECT_EQ(g.getRemaining(), QStringLiteral(")"));

    BnfLexer h(QStringLiteral("ab cd 1"));
    EXPECT_EQ(h.getList(QRegularExpression(QStringLiteral("[a-z]+"))), (QStringList{"ab", "cd"}));
    EXPECT_EQ(h.tryNextMatch(QRegularExpression(QStringLiteral("[0-9]"))), std::optional<QString>(QStringLiteral("1")));
    BnfLexer empty(QStringLiteral("abc"));
    // Here x* matches nothing at "a" and leaves the cursor where it is, so a loop that ran for as
    // long as the pattern matched would never end.
    EXPECT_TRUE(empty.getList(QRegularExpression(QStringLiteral("x*"))).size() <= 1); // an empty match ends the list
}

TEST(BnfLexer, FunctionArgs) {
    struct Case {
        const char* text;
        const char* args;    // or null when an error is expected
        const char* message; // the first line of the error
    } cases[] = {
        {"(1 2)", "1 2", nullptr},
        {" , (a(b)c)", "a(b)c", nullptr},
        {"()", "", nullptr},
        {"x(1)", nullptr, "Expected \"(\", got x at character position 1"},
        {"", nullptr, "Unexpected EOF at character position 0"},
        {"(1 (2)", nullptr, "Unexpected EOF at character position 6"},
    };
    for (const auto& c : cases) {
        // Parentheses inside the arguments are paired and kept: "(a(b)c)" gives "a(b)c". In "(1
        // (2)" the only closing one belongs to the inner pair, so the search for the outer one
        // runs to the end at position 6.
        BnfLexer l(QString::fromLatin1(c.text));
        if (c.args) {
            EXPECT_EQ(l.getNextFunctionArgs(), QString::fromLatin1(c.args)) << c.text;
        } else {
            const QString m = errorText([&] { l.getNextFunctionArgs(); });
            // The message goes on with the excerpt and the caret line, so only its first line is
            // compared.
            EXPECT_EQ(m.section(QLatin1Char('\n'), 0, 0), QString::fromLatin1(c.message)) << c.text;
        }
    }
}

TEST(BnfLexer, GetNextChar) {
    BnfLexer l(QStringLiteral("ab"));
    EXPECT_EQ(l.getNextChar(), QLatin1Char('a'));
    EXPECT_EQ(l.getNextChar(), QLatin1Char('b'));
    // The failed read leaves the cursor at 2, and the caret stands one place past the last
    // character.
    EXPECT_EQ(errorText([&] { l.getNextChar(); }), QStringLiteral("Unexpected EOF at character position 2\nab\n  ^"));
}

TEST(BnfLexer, ErrorExcerptAndCaret) {
    // Cycling letters make neighbouring positions differ, so an excerpt cut one place off would
    // not compare equal.
    const QString hundred = [] {
        QString s;
        for (int i = 0; i < 100; ++i) s += QChar(u'a' + i % 26);
        return s;
    }();
    const QString seventy = hundred.left(70);
    // The excerpt starts at most 30 characters before the cursor. For position 40 it starts at 10,
    // and the three dots in front push the caret to column 33. Text over 67 characters, counting
    // those dots, is cut to 64 plus "..."; at exactly 67 the cut would save nothing.
    struct Case {
        QString text;
        qsizetype pos;
        QString expected;
    } cases[] = {
        {QStringLiteral("M 10 x"), 5, QStringLiteral("oops at character position 5\nM 10 x\n     ^")},
        {QStringLiteral(""), 0, QStringLiteral("oops at character position 0\n\n^")},
        // At 30 the excerpt still starts at the beginning.
        {hundred.left(50), 30,
         QStringLiteral("oops at character position 30\n") + hundred.left(50) + QStringLiteral("\n") +
             QString(30, QLatin1Char(' ')) + QStringLiteral("^")},
        // At 40 of 100: "..." and the text from 10, cut to 64 characters and "...".
        {hundred, 40,
         QStringLiteral("oops at character position 40\n...") + hundred.mid(10, 61) + QStringLiteral("...\n") +
             QString(33, QLatin1Char(' ')) + QStringLiteral("^")},
        // A short tail after the front cut is kept whole.
        {hundred.left(60), 40,
         QStringLiteral("oops at character position 40\n...") + hundred.mid(10, 50) + QStringLiteral("\n") +
             QString(33, QLatin1Char(' ')) + QStringLiteral("^")},
        // 70 characters, cursor 5: cut at the end only.
        {seventy, 5,
         QStringLiteral("oops at character position 5\n") + seventy.left(64) + QStringLiteral("...\n     ^")},
        // Exactly 67 characters stay whole.
        {hundred.left(67), 2,
         QStringLiteral("oops at character position 2\n") + hundred.left(67) + QStringLiteral("\n  ^")},
    };
    for (const auto& c : cases) {
        BnfLexer l(c.text);
        l.setPos(c.pos);
        // The error is returned, not thrown, so its texts can be looked at directly.
        const ParseError e = l.error(QStringLiteral("oops"));
        EXPECT_EQ(e.message(), c.expected) << c.text.toStdString() << " @" << c.pos;
        EXPECT_EQ(e.toString(), QStringLiteral("ParseError(") + c.expected + QStringLiteral(")"));
        EXPECT_EQ(QString::fromUtf8(e.what()), e.toString());
    }
}

TEST(BnfLexer, SeparatorsIncludeUnicodeSpaces) {
    BnfLexer l(QString::fromUtf16(u"\u00a01\u2003,\u30002\ufeff"));
    EXPECT_EQ(l.getFloatList(), (QList<double>{1, 2}));
    l.skipWhitespace();
    EXPECT_TRUE(l.atEnd());
}

// The whole text has to be one number, apart from spaces around it. A trailing point is accepted
// here, although tryNextFloat leaves it unread, while a unit sign or an unfinished exponent
// rejects the text.
TEST(BnfLexer, ParseDouble) {
    EXPECT_EQ(BnfLexer::parseDouble(u"0.5"), 0.5);
    EXPECT_EQ(BnfLexer::parseDouble(u" 1. "), 1.0);
    EXPECT_EQ(BnfLexer::parseDouble(u".25"), 0.25);
    EXPECT_EQ(BnfLexer::parseDouble(u"-2e2"), -200.0);
    EXPECT_EQ(BnfLexer::parseDouble(u"1.2.3"), std::nullopt);
    EXPECT_EQ(BnfLexer::parseDouble(u"."), std::nullopt);
    EXPECT_EQ(BnfLexer::parseDouble(u""), std::nullopt);
    EXPECT_EQ(BnfLexer::parseDouble(u"50%"), std::nullopt);
    EXPECT_EQ(BnfLexer::parseDouble(u"1e"), std::nullopt);
}

TEST(BnfLexer, ConversionAgreesWithTheGeneralAlgorithm) {
    // Short numbers take an exact shortcut; it must give the same doubles as the general
    // correctly rounded conversion.
    std::mt19937_64 rng(12345);
    const char* shapes[] = {"%d", "%d.%d", ".%d", "%d.%de%d", "%de-%d", "-%d.%d", "%d.%de-%d", "0.000%d"};
    for (int i = 0; i < 200000; ++i) {
        char text[96];
        const char* shape = shapes[i % std::size(shapes)];
        const auto a = int(rng() % 100000000), b = int(rng() % 10000000), c = int(rng() % 40);
        // Shapes with fewer places ignore the spare arguments. In "%de-%d" the exponent is b,
        // which can run to seven digits and lie far below the range of a double.
        std::snprintf(text, sizeof text, shape, a, b, c);
        const QString q = QString::fromLatin1(text);
        // When a number is out of range, from_chars leaves its output unchanged, so this zero is
        // the expected result for those tiny values.
        double expected = 0;
        const char* from = text[0] == '+' ? text + 1 : text;
        std::from_chars(from, text + std::strlen(text), expected);
        const double got = BnfLexer::convertNumber(q.constData(), q.constData() + q.size());
        // Compares the bits, which also tells 0.0 from -0.0; == would not.
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
    }
}
