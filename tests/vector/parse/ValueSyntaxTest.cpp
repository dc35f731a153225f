/*
 * Checks how single attribute values are read: lengths with units, number lists, opacity and
 * comma-separated strings. Most tests are tables that give a parser one text per row and compare
 * the value, and for lengths and number lists the warnings too. A missing attribute is passed as
 * no value, which keeps it apart from an empty one. Percentages are resolved by a function handed
 * in by the caller, and without it they are treated differently by lengths and by lists.
 */
#include "parse/GenericParser.h"

#include <gtest/gtest.h>

using namespace tv;

namespace {
// The parser remembers which units it has reported, so table rows that must not affect each other
// each get a new Recorder.
struct Recorder {
    QStringList warnings;
    GenericParser parser{[this](const QString& w) { warnings.append(w); }};
};
// A null pointer stands for an absent attribute and "" for one that is present but empty.
std::optional<QString> s(const char* t) {
    return t ? std::optional<QString>(QString::fromUtf8(t)) : std::nullopt;
}
// Resolves a percentage against a reference length of 50, so 50% gives 25.
const PercentF half = [](double n) { return n / 100.0 * 50.0; };
} // namespace

TEST(ValueSyntax, Lengths) {
    struct Case {
        const char* text;
        bool withPercent;
        std::optional<double> value;
        QStringList warnings;
    } cases[] = {
        {nullptr, false, std::nullopt, {}},
        {"inherit", false, std::nullopt, {}},
        {"12", false, 12, {}},
        {" 12 ", false, 12, {}},
        {"12px", false, 12, {}},
        {"2in", false, 192, {}},
        {"1cm", false, 37.79527559055118, {}},
        {"10mm", false, 37.795275590551185, {}},
        {"1em", false, 16, {}},
        {"2ex", false, 16, {}},
        {"3pt", false, 3, {"    (ignoring units \"pt\")"}},
        {"50%", true, 25, {}},
        {"50 %", true, 25, {}},
        {"50%", false, 50, {"    (ignoring units \"%\")"}},
        {"abc", false, std::nullopt, {"Expected float value, saw \"abc\"."}},
        {"", false, std::nullopt, {"Expected float value, saw \"\"."}},
        {"Inherit", false, std::nullopt, {"Expected float value, saw \"Inherit\"."}},
        {"-1.5e1", false, -15, {}},
    };
    for (const auto& c : cases) {
        Recorder r;
        // Without a percent function, "%" is handled like an unknown unit: the number 50 is kept
        // and a warning is given.
        const auto v = r.parser.getFloat(s(c.text), c.withPercent ? half : PercentF());
        EXPECT_EQ(v.has_value(), c.value.has_value()) << (c.text ? c.text : "<none>");
        // Presence is compared above, so a mismatch there is reported without dereferencing an
        // empty value here.
        if (v && c.value) {
            EXPECT_DOUBLE_EQ(*v, *c.value) << c.text;
        }
        EXPECT_EQ(r.warnings, c.warnings) << (c.text ? c.text : "<none>");
    }
}

TEST(ValueSyntax, UnitsWarnOncePerParse) {
    Recorder r;
    EXPECT_EQ(r.parser.getFloat(s("3pt")), 3);
    EXPECT_EQ(r.parser.getFloat(s("4pt")), 4);
    EXPECT_EQ(r.parser.getFloat(s("5pc")), 5);
    EXPECT_EQ(r.parser.getFloat(s("6pt")), 6);
    // The second and fourth calls add nothing because pt is already on record, while pc is a new
    // suffix.
    EXPECT_EQ(r.warnings, (QStringList{"    (ignoring units \"pt\")", "    (ignoring units \"pc\")"}));
    Recorder other; // a new parse warns again
    EXPECT_EQ(other.parser.getFloat(s("3pt")), 3);
    EXPECT_EQ(other.warnings.size(), 1);
}

TEST(ValueSyntax, FloatLists) {
    struct Case {
        const char* text;
        bool withPercent;
        std::optional<QList<double>> value;
    } cases[] = {
        {nullptr, false, std::nullopt},
        {"none", false, QList<double>{}},
        {"NoNe", false, QList<double>{}},
        {"", false, QList<double>{}},
        {"1 2,3", false, QList<double>{1, 2, 3}},
        {"1in 2", false, QList<double>{96, 2}},
        {"10% 20", true, QList<double>{5, 20}},
        {"10% 20", false, QList<double>{10}}, // "%" stops the list without a percent function
        {"1 2 x 3", false, QList<double>{1, 2}},
    };
    // Reading stops silently at the first thing that isn't a number and keeps what came before, so
    // "1 2 x 3" gives 1 and 2. Empty text and "none" give an empty list, but a missing attribute
    // gives no list.
    for (const auto& c : cases) {
        Recorder r;
        EXPECT_EQ(r.parser.getFloatList(s(c.text), c.withPercent ? half : PercentF()), c.value)
            << (c.text ? c.text : "<none>");
        EXPECT_TRUE(r.warnings.isEmpty());
    }
}

TEST(ValueSyntax, Alpha) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {nullptr, std::nullopt},
        {"0.5", 128},
        {"2", 255},
        {"-1", 0},
        {"0", 0},
        {"1", 255},
        {".1", 26},
        {"1e400", 255},
        {"inherit", std::nullopt},
        {"x", std::nullopt},
    };
    for (const auto& c : cases) {
        Recorder r;
        EXPECT_EQ(r.parser.getAlpha(s(c.text)), c.value) << (c.text ? c.text : "<none>");
    }
}

TEST(ValueSyntax, StringLists) {
    struct Case {
        const char* text;
        QStringList value;
    } cases[] = {
        {"Arial", {"Arial"}},
        {"Arial, sans-serif", {"Arial", "sans-serif"}},
        {"'Times New Roman' ,serif", {"'Times New Roman'", "serif"}},
        {" a , b ", {" a", "b "}},
        {"a,,b", {"a", "", "b"}},
        {"a,  ,b", {"a", "", "b"}},
        {"", {""}},
        {",", {"", ""}},
    };
    // White space beside a comma is removed, but not at the two ends of the whole text, and quotes
    // and empty entries are kept.
    for (const auto& c : cases) EXPECT_EQ(GenericParser::getStringList(QString::fromUtf8(c.text)), c.value) << c.text;
}
