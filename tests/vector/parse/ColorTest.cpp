/*
 * Checks how colour text becomes a colour, by running tables of inputs through GenericParser.
 * getSvgColor gives an SvgColor, which can also stand for none, inherit, the current colour or a
 * reference with a fallback; getColor gives an optional ARGB number, and namedColor looks up a
 * bare keyword. Bad input ends in one of two ways: text of the wrong shape is reported through the
 * warning callback, while a malformed number inside a well-shaped colour throws NumberFormatError.
 * The table tests make a new parser for each case, so a warning cannot leak into the next one.
 */
#include "parse/GenericParser.h"

#include <gtest/gtest.h>

using namespace tv;

namespace {
// A parser together with the warnings it gives. The callback holds this object's address, so a
// Recorder must stay where it was made: in a copy, the parser would still write to the first
// object's list. The list is declared first so that it exists before the parser that reports to
// it.
struct Recorder {
    QStringList warnings;
    GenericParser parser{[this](const QString& w) { warnings.append(w); }};
};
} // namespace

// Covers each kind of SvgColor along with its warnings. Three hex digits are doubled and made
// opaque, so #abc gives FFAABBCC, while eight digits carry their own alpha first. Components above
// the range are clamped, so 300 becomes FF, but a negative one is a syntax error. Alpha is
// truncated: 0.5 times 255 is 127.5 and gives 7F.
TEST(Colors, ValuesAndWarnings) {
    struct Case {
        const char* text; // trimmed, as the parser hands it over
        // Malformed text and an unknown word differ here. A broken "#" or rgb() form gives none,
        // whereas an unknown keyword gives opaque black, also when it is the fallback after a
        // url().
        SvgColor expected;
        // The exact messages in order; an empty list means that the text must be accepted
        // silently.
        QStringList warnings;
    } cases[] = {
        {"#12345678", SvgColor::value(0x12345678), {}},
        {"#abc", SvgColor::value(0xFFAABBCC), {}},
        {"#ABC", SvgColor::value(0xFFAABBCC), {}},
        {"#102030", SvgColor::value(0xFF102030), {}},
        {"#12345", SvgColor::none(), {"Color is not #rgb #rrggbb or #aarrggbb:  #12345"}},
        {"#", SvgColor::none(), {"Color is not #rgb #rrggbb or #aarrggbb:  #"}},
        {"rgb(100%,0%,50%)", SvgColor::value(0xFFFF0080), {}},
        {"rgb(255, 128, 0)", SvgColor::value(0xFFFF8000), {}},
        {"RGB(1 2 3)", SvgColor::value(0xFF010203), {}},
        {"rgb(300,0,0)", SvgColor::value(0xFFFF0000), {}},
        {"rgb(1,2)", SvgColor::none(), {"Invalid rgb() syntax: rgb(1,2)"}},
        {"rgb(-1,2,3)", SvgColor::none(), {"Invalid rgb() syntax: rgb(-1,2,3)"}},
        {"rgba(255,0,0,0.5)", SvgColor::value(0x7FFF0000), {}},
        {"rgba(0,0,255,1)", SvgColor::value(0xFF0000FF), {}},
        {"rgba(0,0,255,7)", SvgColor::value(0xFF0000FF), {}},
        {"rgba(0,0,255,50%)", SvgColor::none(), {"Bad float value in in color's alpha:  rgba(0,0,255,50%)"}},
        {"rgba(0,0,255)", SvgColor::none(), {"Invalid rgba() syntax: rgba(0,0,255)"}},
        {"RED", SvgColor::value(0xFFFF0000), {}},
        {"red", SvgColor::value(0xFFFF0000), {}},
        {"grey", SvgColor::value(0xFF808080), {}},
        {"gray", SvgColor::value(0xFF808080), {}},
        {"lightgoldenrodyellow", SvgColor::value(0xFFFAFAD2), {}},
        {"yellowgreen", SvgColor::value(0xFF9ACD32), {}},
        {"aliceblue", SvgColor::value(0xFFF0F8FF), {}},
        {"notacolor", SvgColor::value(0xFF000000), {"Unrecognized color \"notacolor\""}},
        {"transparent", SvgColor::value(0x00000000), {}},
        {"TRANSPARENT", SvgColor::value(0x00000000), {}},
        {"none", SvgColor::none(), {}},
        {"NONE", SvgColor::none(), {}},
        {"inherit", SvgColor::inherit(), {}},
        {"currentColor", SvgColor::current(), {}},
        {"url(#grad)", SvgColor::reference(QStringLiteral("grad")), {}},
        {"url(# grad )", SvgColor::reference(QStringLiteral("grad")), {}},
        {"url()", SvgColor::reference(QString()), {}},
        // A colour after the reference is its fallback.
        {"url(#g) red", SvgColor::reference(QStringLiteral("g"), SvgColor::value(0xFFFF0000)), {}},
        {"url(#g)  none", SvgColor::reference(QStringLiteral("g"), SvgColor::none()), {}},
        {"url(#g) currentColor", SvgColor::reference(QStringLiteral("g"), SvgColor::current()), {}},
        {"url(#g) rgb(0,0,255)", SvgColor::reference(QStringLiteral("g"), SvgColor::value(0xFF0000FF)), {}},
        {"url(#g) hsl(120,100%,50%)", SvgColor::reference(QStringLiteral("g"), SvgColor::value(0xFF00FF00)), {}},
        {"url(#g) bluish",
         SvgColor::reference(QStringLiteral("g"), SvgColor::value(0xFF000000)),
         {"Unrecognized color \"bluish\""}},
        {"url(#g)", SvgColor::reference(QStringLiteral("g")), {}},
    };
    for (const auto& c : cases) {
        Recorder r;
        const SvgColor got = r.parser.getSvgColor(QString::fromUtf8(c.text));
        // The text and the parsed colour go into the failure message because the cases have no
        // names of their own.
        EXPECT_EQ(got, c.expected) << c.text << " gave " << got.toString().toStdString();
        EXPECT_EQ(r.warnings, c.warnings) << c.text;
    }
    Recorder r;
    // An absent attribute is not an error: it means inherit, the same as the written keyword.
    EXPECT_EQ(r.parser.getSvgColor(std::nullopt), SvgColor::inherit());
}

// Covers hsl() and hsla(), with commas or with spaces and a "/" before the alpha. Colour channels
// are rounded but alpha is truncated. For hsl(30,100%,25%) the red is 0.5 and the green 0.25, so
// 127.5 becomes 80 and 63.75 becomes 40 in hex; an alpha of 0.25 is also 63.75 but becomes 3F.
// Hues are taken modulo 360, so -120 is 240, blue, and 480 is 120, green.
TEST(Colors, HueSaturationLightness) {
    struct Case {
        const char* text; // lower-cased, as getColor takes it
        // Empty when the text must be refused, which also decides below whether a warning is
        // expected.
        std::optional<quint32> argb;
    } cases[] = {
        {"hsl(0,100%,50%)", 0xFFFF0000},         {"hsl(120, 100%, 50%)", 0xFF00FF00},
        {"hsl(240deg 100% 50%)", 0xFF0000FF},    {"hsl(-120,100%,50%)", 0xFF0000FF}, // hues wrap around
        {"hsl(480,100%,50%)", 0xFF00FF00},       {"hsl(0,0%,50%)", 0xFF808080},
        {"hsl(30,100%,25%)", 0xFF804000},        {"hsl(200,60%,75%)", 0xFF99CCE6},
        {"hsl(0,150%,-10%)", 0xFF000000},     // out-of-range percentages are clamped
        {"hsla(0,100%,50%,0.5)", 0x7FFF0000}, // alpha truncated as in rgba()
        {"hsla(0,100%,50%,50%)", 0x7FFF0000},    {"hsl(0 100% 50% / 0.25)", 0x3FFF0000},
        {"hsla(0,100%,50%)", 0xFFFF0000}, // both names take three or four arguments
        {"hsla(0,100%,50%,7)", 0xFFFF0000},      {"hsl(0,100,50)", std::nullopt}, // saturation and lightness need "%"
        {"hsl(0rad,100%,50%)", std::nullopt},    {"hsl(0,100%)", std::nullopt},
        {"hsl(0,100%,50%,1,1)", std::nullopt},   {"hsl(0,,100%,50%)", std::nullopt},
        {"hsl( 0 , 100% ,50% )", 0xFFFF0000}, // spaces around commas
        {"hsl(0 100%, 50%)", std::nullopt},      {"hsl(0 100% 50% /)", std::nullopt},
        {"hsl(0, 100%, 50% / 1)", std::nullopt}, // commas and "/" are not mixed
        {"hsl(0 100% / 50% 1)", std::nullopt},   {"hsl()", std::nullopt},
        {"hsl(x,100%,50%)", std::nullopt},
    };
    for (const auto& c : cases) {
        Recorder r;
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(r.parser.getColor(text), c.argb) << c.text;
        // A refused text gives exactly one warning that quotes it unchanged, and an accepted one
        // gives none, clamped values included.
        EXPECT_EQ(r.warnings, c.argb ? QStringList() : QStringList{QStringLiteral("Invalid hsl() syntax: ") + text})
            << c.text;
    }
}

// These texts have an acceptable outline, such as three or six hex digits or the right number of
// components, but hold something that is not a number. They throw instead of warning, so a caller
// has to handle both. A plain component must be an integer, which is why 1.5 is refused although a
// percentage may have a fraction.
TEST(Colors, NumberFormatErrors) {
    const char* bad[] = {"#12g",       "#zzzzzz",           "#-12",           "rgb(1.5,2,3)",
                         "rgb(1,.,3)", "rgba(1,2,3.3.3,1)", "rgb(1.2.3%,0,0)"};
    for (const char* t : bad) {
        Recorder r;
        EXPECT_THROW(r.parser.getSvgColor(QString::fromUtf8(t)), NumberFormatError) << t;
    }
    try {
        Recorder r;
        r.parser.getColor(QStringLiteral("#12g"));
    } catch (const NumberFormatError& e) {
        // The message quotes the digits as written, without the "#" and before any doubling to six
        // digits.
        EXPECT_EQ(e.toString(), QStringLiteral("FormatException: Invalid radix-16 number: 12g"));
    }
}

// A percentage is scaled to 255, rounded and clamped: 50% is 127.5 and gives 80 in hex, 49.9% is
// about 127.2 and gives 7F, 0.5% is about 1.3 and gives 01, and 200% stops at FF.
TEST(Colors, ComponentPercentages) {
    struct Case {
        const char* text;
        quint32 argb;
    } cases[] = {
        {"rgb(100%,50%,0%)", 0xFFFF8000},
        {"rgb(49.9%,0.5%,200%)", 0xFF7F01FF},
        {"rgb(99999999999999999999999,0,0)", 0xFFFF0000}, // a run of digits too long to fit is clamped
    };
    for (const auto& c : cases) {
        Recorder r;
        EXPECT_EQ(r.parser.getColor(QString::fromUtf8(c.text)), std::optional<quint32>(c.argb)) << c.text;
    }
}

// Checks that each listed keyword is known and opaque. The colours themselves are not compared
// here; the first test samples a few of them. The word "transparent" is left out because its alpha
// is zero and it would fail the opacity check.
TEST(Colors, AllKeywordsPresent) {
    const char* names[] = {"aliceblue",
                           "antiquewhite",
                           "aqua",
                           "aquamarine",
                           "azure",
                           "beige",
                           "bisque",
                           "black",
                           "blanchedalmond",
                           "blue",
                           "blueviolet",
                           "brown",
                           "burlywood",
                           "cadetblue",
                           "chartreuse",
                           "chocolate",
                           "coral",
                           "cornflowerblue",
                           "cornsilk",
                           "crimson",
                           "cyan",
                           "darkblue",
                           "darkcyan",
                           "darkgoldenrod",
                           "darkgray",
                           "darkgreen",
                           "darkgrey",
                           "darkkhaki",
                           "darkmagenta",
                           "darkolivegreen",
                           "darkorange",
                           "darkorchid",
                           "darkred",
                           "darksalmon",
                           "darkseagreen",
                           "darkslateblue",
                           "darkslategray",
                           "darkslategrey",
                           "darkturquoise",
                           "darkviolet",
                           "deeppink",
                           "deepskyblue",
                           "dimgray",
                           "dimgrey",
                           "dodgerblue",
                           "firebrick",
                           "floralwhite",
                           "forestgreen",
                           "fuchsia",
                           "gainsboro",
                           "ghostwhite",
                           "gold",
                           "goldenrod",
                           "gray",
                           "grey",
                           "green",
                           "greenyellow",
                           "honeydew",
                           "hotpink",
                           "indianred",
                           "indigo",
                           "ivory",
                           "khaki",
                           "lavender",
                           "lavenderblush",
                           "lawngreen",
                           "lemonchiffon",
                           "lightblue",
                           "lightcoral",
                           "lightcyan",
                           "lightgoldenrodyellow",
                           "lightgray",
                           "lightgreen",
                           "lightgrey",
                           "lightpink",
                           "lightsalmon",
                           "lightseagreen",
                           "lightskyblue",
                           "lightslategray",
                           "lightslategrey",
                           "lightsteelblue",
                           "lightyellow",
                           "lime",
                           "limegreen",
                           "linen",
                           "magenta",
                           "maroon",
                           "mediumaquamarine",
                           "mediumblue",
                           "mediumorchid",
                           "mediumpurple",
                           "mediumseagreen",
                           "mediumslateblue",
                           "mediumspringgreen",
                           "mediumturquoise",
                           "mediumvioletred",
                           "midnightblue",
                           "mintcream",
                           "mistyrose",
                           "moccasin",
                           "navajowhite",
                           "navy",
                           "oldlace",
                           "olive",
                           "olivedrab",
                           "orange",
                           "orangered",
                           "orchid",
                           "palegoldenrod",
                           "palegreen",
                           "paleturquoise",
                           "palevioletred",
                           "papayawhip",
                           "peachpuff",
                           "peru",
                           "pink",
                           "plum",
                           "powderblue",
                           "purple",
                           "red",
                           "rosybrown",
                           "royalblue",
                           "saddlebrown",
                           "salmon",
                           "sandybrown",
                           "seagreen",
                           "seashell",
                           "sienna",
                           "silver",
                           "skyblue",
                           "slateblue",
                           "slategray",
                           "slategrey",
                           "snow",
                           "springgreen",
                           "steelblue",
                           "tan",
                           "teal",
                           "thistle",
                           "tomato",
                           "turquoise",
                           "violet",
                           "wheat",
                           "white",
                           "whitesmoke",
                           "yellow",
                           "yellowgreen"};
    // Guards the list itself. A dropped name would lower the count, and so would a missing comma,
    // because the compiler joins adjacent string literals into one.
    EXPECT_EQ(std::size(names), 147u);
    for (const char* n : names) {
        const auto c = GenericParser::namedColor(QString::fromLatin1(n));
        // Stops the test at an unknown name, since the next line reads the value and an empty
        // optional must not be dereferenced.
        ASSERT_TRUE(c.has_value()) << n;
        // The top byte is the alpha.
        EXPECT_EQ(*c >> 24, 0xFFu) << n;
    }
    // This word is not in the keyword table because it has no fixed value. getSvgColor recognises
    // it before any lookup and returns the current colour, whereas getColor has no way to express
    // that and falls back to opaque black, as for an unknown word.
    EXPECT_EQ(GenericParser::namedColor(u"currentcolor"), std::nullopt);
    Recorder r;
    EXPECT_EQ(r.parser.getColor(QStringLiteral("currentcolor")), std::optional<quint32>(0xFF000000));
}
