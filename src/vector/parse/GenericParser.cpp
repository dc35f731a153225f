/*
 * Reads the text of SVG attributes into numbers, lists, colours and transforms. Numbers and
 * transforms are taken off the text by a BnfLexer. For colours, getSvgColor settles the keywords
 * and url references and hands the rest to getColor, which relies on colorComponent, HslColor and
 * namedColor. Malformed input is often only warned about and gives no value or a default, but bad
 * digits in a colour throw NumberFormatError, which callers must be ready for. Between calls,
 * unitsSeen remembers which units have been reported.
 */
#include "parse/GenericParser.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "parse/HslColor.h"

namespace tv {

namespace {

// One row of the keyword table: a lower-case name and its colour as 0xAARRGGBB, with the alpha
// byte always FF.
struct NamedColor {
    const char16_t* name;
    quint32 argb;
};

// The 147 colour keywords of SVG 1.1 (both spellings of grey), sorted for binary search.
const NamedColor kNamedColors[] = {
    {u"aliceblue", 0xFFF0F8FFU},
    {u"antiquewhite", 0xFFFAEBD7U},
    {u"aqua", 0xFF00FFFFU},
    {u"aquamarine", 0xFF7FFFD4U},
    {u"azure", 0xFFF0FFFFU},
    {u"beige", 0xFFF5F5DCU},
    {u"bisque", 0xFFFFE4C4U},
    {u"black", 0xFF000000U},
    {u"blanchedalmond", 0xFFFFEBCDU},
    {u"blue", 0xFF0000FFU},
    {u"blueviolet", 0xFF8A2BE2U},
    {u"brown", 0xFFA52A2AU},
    {u"burlywood", 0xFFDEB887U},
    {u"cadetblue", 0xFF5F9EA0U},
    {u"chartreuse", 0xFF7FFF00U},
    {u"chocolate", 0xFFD2691EU},
    {u"coral", 0xFFFF7F50U},
    {u"cornflowerblue", 0xFF6495EDU},
    {u"cornsilk", 0xFFFFF8DCU},
    {u"crimson", 0xFFDC143CU},
    {u"cyan", 0xFF00FFFFU},
    {u"darkblue", 0xFF00008BU},
    {u"darkcyan", 0xFF008B8BU},
    {u"darkgoldenrod", 0xFFB8860BU},
    {u"darkgray", 0xFFA9A9A9U},
    {u"darkgreen", 0xFF006400U},
    {u"darkgrey", 0xFFA9A9A9U},
    {u"darkkhaki", 0xFFBDB76BU},
    {u"darkmagenta", 0xFF8B008BU},
    {u"darkolivegreen", 0xFF556B2FU},
    {u"darkorange", 0xFFFF8C00U},
    {u"darkorchid", 0xFF9932CCU},
    {u"darkred", 0xFF8B0000U},
    {u"darksalmon", 0xFFE9967AU},
    {u"darkseagreen", 0xFF8FBC8FU},
    {u"darkslateblue", 0xFF483D8BU},
    {u"darkslategray", 0xFF2F4F4FU},
    {u"darkslategrey", 0xFF2F4F4FU},
    {u"darkturquoise", 0xFF00CED1U},
    {u"darkviolet", 0xFF9400D3U},
    {u"deeppink", 0xFFFF1493U},
    {u"deepskyblue", 0xFF00BFFFU},
    {u"dimgray", 0xFF696969U},
    {u"dimgrey", 0xFF696969U},
    {u"dodgerblue", 0xFF1E90FFU},
    {u"firebrick", 0xFFB22222U},
    {u"floralwhite", 0xFFFFFAF0U},
    {u"forestgreen", 0xFF228B22U},
    {u"fuchsia", 0xFFFF00FFU},
    {u"gainsboro", 0xFFDCDCDCU},
    {u"ghostwhite", 0xFFF8F8FFU},
    {u"gold", 0xFFFFD700U},
    {u"goldenrod", 0xFFDAA520U},
    {u"gray", 0xFF808080U},
    {u"green", 0xFF008000U},
    {u"greenyellow", 0xFFADFF2FU},
    {u"grey", 0xFF808080U},
    {u"honeydew", 0xFFF0FFF0U},
    {u"hotpink", 0xFFFF69B4U},
    {u"indianred", 0xFFCD5C5CU},
    {u"indigo", 0xFF4B0082U},
    {u"ivory", 0xFFFFFFF0U},
    {u"khaki", 0xFFF0E68CU},
    {u"lavender", 0xFFE6E6FAU},
    {u"lavenderblush", 0xFFFFF0F5U},
    {u"lawngreen", 0xFF7CFC00U},
    {u"lemonchiffon", 0xFFFFFACDU},
    {u"lightblue", 0xFFADD8E6U},
    {u"lightcoral", 0xFFF08080U},
    {u"lightcyan", 0xFFE0FFFFU},
    {u"lightgoldenrodyellow", 0xFFFAFAD2U},
    {u"lightgray", 0xFFD3D3D3U},
    {u"lightgreen", 0xFF90EE90U},
    {u"lightgrey", 0xFFD3D3D3U},
    {u"lightpink", 0xFFFFB6C1U},
    {u"lightsalmon", 0xFFFFA07AU},
    {u"lightseagreen", 0xFF20B2AAU},
    {u"lightskyblue", 0xFF87CEFAU},
    {u"lightslategray", 0xFF778899U},
    {u"lightslategrey", 0xFF778899U},
    {u"lightsteelblue", 0xFFB0C4DEU},
    {u"lightyellow", 0xFFFFFFE0U},
    {u"lime", 0xFF00FF00U},
    {u"limegreen", 0xFF32CD32U},
    {u"linen", 0xFFFAF0E6U},
    {u"magenta", 0xFFFF00FFU},
    {u"maroon", 0xFF800000U},
    {u"mediumaquamarine", 0xFF66CDAAU},
    {u"mediumblue", 0xFF0000CDU},
    {u"mediumorchid", 0xFFBA55D3U},
    {u"mediumpurple", 0xFF9370DBU},
    {u"mediumseagreen", 0xFF3CB371U},
    {u"mediumslateblue", 0xFF7B68EEU},
    {u"mediumspringgreen", 0xFF00FA9AU},
    {u"mediumturquoise", 0xFF48D1CCU},
    {u"mediumvioletred", 0xFFC71585U},
    {u"midnightblue", 0xFF191970U},
    {u"mintcream", 0xFFF5FFFAU},
    {u"mistyrose", 0xFFFFE4E1U},
    {u"moccasin", 0xFFFFE4B5U},
    {u"navajowhite", 0xFFFFDEADU},
    {u"navy", 0xFF000080U},
    {u"oldlace", 0xFFFDF5E6U},
    {u"olive", 0xFF808000U},
    {u"olivedrab", 0xFF6B8E23U},
    {u"orange", 0xFFFFA500U},
    {u"orangered", 0xFFFF4500U},
    {u"orchid", 0xFFDA70D6U},
    {u"palegoldenrod", 0xFFEEE8AAU},
    {u"palegreen", 0xFF98FB98U},
    {u"paleturquoise", 0xFFAFEEEEU},
    {u"palevioletred", 0xFFDB7093U},
    {u"papayawhip", 0xFFFFEFD5U},
    {u"peachpuff", 0xFFFFDAB9U},
    {u"peru", 0xFFCD853FU},
    {u"pink", 0xFFFFC0CBU},
    {u"plum", 0xFFDDA0DDU},
    {u"powderblue", 0xFFB0E0E6U},
    {u"purple", 0xFF800080U},
    {u"red", 0xFFFF0000U},
    {u"rosybrown", 0xFFBC8F8FU},
    {u"royalblue", 0xFF4169E1U},
    {u"saddlebrown", 0xFF8B4513U},
    {u"salmon", 0xFFFA8072U},
    {u"sandybrown", 0xFFF4A460U},
    {u"seagreen", 0xFF2E8B57U},
    {u"seashell", 0xFFFFF5EEU},
    {u"sienna", 0xFFA0522DU},
    {u"silver", 0xFFC0C0C0U},
    {u"skyblue", 0xFF87CEEBU},
    {u"slateblue", 0xFF6A5ACDU},
    {u"slategray", 0xFF708090U},
    {u"slategrey", 0xFF708090U},
    {u"snow", 0xFFFFFAFAU},
    {u"springgreen", 0xFF00FF7FU},
    {u"steelblue", 0xFF4682B4U},
    {u"tan", 0xFFD2B48CU},
    {u"teal", 0xFF008080U},
    {u"thistle", 0xFFD8BFD8U},
    {u"tomato", 0xFFFF6347U},
    {u"turquoise", 0xFF40E0D0U},
    {u"violet", 0xFFEE82EEU},
    {u"wheat", 0xFFF5DEB3U},
    {u"white", 0xFFFFFFFFU},
    {u"whitesmoke", 0xFFF5F5F5U},
    {u"yellow", 0xFFFFFF00U},
    {u"yellowgreen", 0xFF9ACD32U},
};

// Compares by UTF-16 code unit without building a QString. The table must be sorted in this same
// order.
bool lessThan(const char16_t* a, QStringView b) {
    return QStringView(a).compare(b) < 0;
}

// The value 0 to 15 of a hexadecimal digit in either case, or -1 for any other character, which
// the caller must check before shifting it in.
inline int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

} // namespace

// Matches exact lower-case names only, so callers lower the text first. A row added out of order
// would make the binary search miss names that are in the table.
std::optional<quint32> GenericParser::namedColor(QStringView name) {
    const auto* end = std::end(kNamedColors);
    const auto* it = std::lower_bound(std::begin(kNamedColors), end, name,
                                      [](const NamedColor& c, QStringView n) { return lessThan(c.name, n); });
    // lower_bound gives the first name not less than the one sought, which may be a different name
    // or the end, so equality is still to be tested.
    if (it != end && QStringView(it->name) == name) return it->argb;
    return std::nullopt;
}

GenericParser::GenericParser(WarnF warn) : warnF(std::move(warn)) {}

GenericParser::~GenericParser() = default;

// ---------------------------------------------------------------------------------------------
// Lengths and lists

std::optional<double> GenericParser::getFloat(const std::optional<QString>& text, const PercentF& percent) {
    // An absent attribute and "inherit" both give no value, silently, leaving the choice of a
    // value to the caller.
    if (!text || *text == QLatin1String("inherit")) return std::nullopt;
    BnfLexer lexer(*text);
    const std::optional<double> v = lexer.tryNextFloat();
    if (!v) {
        warn(QStringLiteral("Expected float value, saw \"") + *text + QStringLiteral("\"."));
        return std::nullopt;
    }
    // White space after the number is allowed; whatever follows it is taken as a unit.
    lexer.skipWhitespace();
    if (lexer.atEnd()) return v;
    const QString suffix = lexer.getRemaining();
    // A percentage is converted only when the caller says what it is a percentage of; otherwise
    // "%" is treated below like any other unit.
    if (percent && suffix == QLatin1String("%")) return percent(*v);
    // Each unit is warned about once, as a document may repeat it on every element. The number is
    // returned unscaled: "12pt" gives 12.
    if (!unitsSeen.contains(suffix)) {
        unitsSeen.insert(suffix);
        warn(QStringLiteral("    (ignoring units \"") + suffix + QStringLiteral("\")"));
    }
    return v;
}

std::optional<QList<double>> GenericParser::getFloatList(const std::optional<QString>& text, const PercentF& percent) {
    // No value means the attribute is absent, while an empty list means it said "none"; callers
    // can tell the two apart.
    if (!text) return std::nullopt;
    if (text->compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) return QList<double>();
    BnfLexer lexer(*text);
    QList<double> r;
    // Reading ends at the first thing that is not a number, without a warning, and the numbers
    // before it are kept.
    while (const std::optional<double> v = lexer.tryNextFloat()) {
        double x = *v;
        // The lexer does not take the percent sign with the number, so it is stepped over here;
        // otherwise the next read would start on it and the list could end early.
        if (percent && !lexer.atEnd() && lexer.text()[lexer.pos()] == u'%') {
            lexer.setPos(lexer.pos() + 1);
            x = percent(x);
        }
        r.append(x);
    }
    return r;
}

std::optional<int> GenericParser::getAlpha(const std::optional<QString>& text) {
    const std::optional<double> v = getFloat(text);
    // A NaN passes through clamp unchanged and has no defined rounding, so it is dropped first.
    if (!v || std::isnan(*v)) return std::nullopt;
    // Limits the opacity to 0 to 1, then rounds to the nearest byte: 0.5 gives 127.5 and so 128,
    // and 1.7 gives 255.
    return int(std::lround(std::clamp(*v, 0.0, 1.0) * 255.0));
}

// Empty items are kept: "a,,b" gives three strings, and an empty text gives one empty string.
// White space at the very start and end of the text stays in the first and last item.
QStringList GenericParser::getStringList(const QString& text) {
    // Split on "\s*,\s*": the white space next to each comma goes with it.
    QStringList r;
    const QChar* d = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] != u',') continue;
        // Backs up over the white space before the comma, but not past the item's start, so an
        // item of white space alone becomes empty.
        qsizetype end = i;
        while (end > start && BnfLexer::isSpace(d[end - 1])) --end;
        r.append(text.mid(start, end - start));
        start = i + 1;
        while (start < n && BnfLexer::isSpace(d[start])) ++start;
        // The loop's own increment then lands on start. In "a , b" the comma is at 2, start moves
        // to 4 and i is set to 3, so the scan goes on at "b".
        i = start - 1;
    }
    // The last item has no comma after it, so it is added outside the loop.
    r.append(text.mid(start));
    return r;
}

// ---------------------------------------------------------------------------------------------
// Colours

SvgColor GenericParser::getSvgColor(const std::optional<QString>& trimmed) {
    // An absent attribute inherits, just as the written keyword does.
    if (!trimmed) return SvgColor::inherit();
    QString s = *trimmed;
    // An ICC colour after an sRGB one only refines it for colour-managed output; the sRGB
    // colour before it is what a screen shows.
    if (!s.startsWith(QLatin1String("url("))) {
        const qsizetype icc = s.indexOf(QLatin1String("icc-color("), 0, Qt::CaseInsensitive);
        // The colour must come first and be set off by white space; a text that begins with
        // icc-color( is left whole and goes on to getColor.
        if (icc > 0 && s[icc - 1].isSpace()) s = s.left(icc).trimmed();
    }
    // Keywords and colours are matched in lower case, but the url branch reads s, because ids are
    // case-sensitive.
    const QString lower = s.toLower();
    if (lower == QLatin1String("inherit")) return SvgColor::inherit();
    if (lower == QLatin1String("none")) return SvgColor::none();
    if (lower == QLatin1String("currentcolor")) return SvgColor::current();
    if (s.startsWith(QLatin1String("url("))) {
        // "url(#" is skipped as five characters. A colour after the closing parenthesis is
        // the fallback, painted when the gradient is missing or has no stops.
        const qsizetype close = s.indexOf(QLatin1Char(')'));
        const QString after = close < 0 ? QString() : s.mid(close + 1).trimmed();
        // A text that itself starts with url( is not taken as a fallback, so the call below goes
        // only one level deep.
        if (close >= 0 && !after.isEmpty() && !after.startsWith(QLatin1String("url("))) {
            const qsizetype from = 5;
            const SvgColor fallback = getSvgColor(after);
            // In "url(#a) red" the parenthesis is at 6, so one character from 5 on is the id "a".
            // For "url(#)" nothing lies between, and the id is empty.
            const QString id = close > from ? s.mid(from, close - from).trimmed() : QString();
            // A fallback of "inherit" is dropped, and the reference stands alone.
            return fallback.isInherit() ? SvgColor::reference(id) : SvgColor::reference(id, fallback);
        }
        if (s.endsWith(QLatin1Char(')'))) {
            const qsizetype from = 5, to = s.size() - 1;
            return SvgColor::reference(to > from ? s.mid(from, to - from).trimmed() : QString());
        }
    }
    // A colour with broken syntax paints nothing, while an unknown name has already become opaque
    // black in getColor.
    const std::optional<quint32> c = getColor(lower);
    return c ? SvgColor::value(*c) : SvgColor::none();
}

// Reads one red, green or blue value, as a percentage or a whole number, into 0 to 255. Signs,
// decimal points and empty text in the whole-number form throw.
quint32 GenericParser::colorComponent(const QString& s) {
    if (s.endsWith(QLatin1Char('%'))) {
        const std::optional<double> n = BnfLexer::parseDouble(QStringView(s).chopped(1));
        if (!n) throw NumberFormatError(QStringLiteral("Invalid double: ") + s);
        // Scaling by 256 and rounding down gives 256 equal steps: 50% is 128, and 100% would be
        // 256, which the clamp brings to 255.
        return quint32(std::clamp(std::floor(*n / 100.0 * 256.0), 0.0, 255.0));
    }
    // An integer; a longer run of digits than fits is clamped like any large value.
    quint32 v = 0;
    for (const QChar c : s) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            throw NumberFormatError(QStringLiteral("Invalid radix-10 number: ") + s);
        // Holding the value at 1000 keeps the multiplication from overflowing however many digits
        // follow: "99999" runs 9, 99, 999, 1000, 1000 and ends as 255.
        v = std::min<quint32>(v * 10 + (c.unicode() - u'0'), 1000);
    }
    if (s.isEmpty()) throw NumberFormatError(QStringLiteral("Invalid radix-10 number: ") + s);
    return std::min<quint32>(v, 255);
}

// Expects lower-case text. Broken syntax warns and gives no value, a bad digit or component
// throws, and an unknown name warns and gives opaque black.
std::optional<quint32> GenericParser::getColor(const QString& s) {
    if (s.startsWith(QLatin1Char('#'))) {
        // Counts the digits without the "#". At most eight are let through, so the value built
        // below fits its 32 bits.
        const qsizetype n = s.size() - 1;
        if (n != 3 && n != 6 && n != 8) {
            warn(QStringLiteral("Color is not #rgb #rrggbb or #aarrggbb:  ") + s);
            return std::nullopt;
        }
        quint32 v = 0;
        for (qsizetype i = 1; i <= n; ++i) {
            const int h = hexDigit(s[i]);
            if (h < 0) throw NumberFormatError(QStringLiteral("Invalid radix-16 number: ") + s.mid(1));
            v = (v << 4) | quint32(h);
        }
        if (n == 3) {
            // Each digit is doubled, which multiplying by 0x11 does: "#f80" becomes FF, 88 and 00,
            // so the result is 0xFFFF8800.
            const quint32 r = (v >> 8) & 0xF, g = (v >> 4) & 0xF, b = v & 0xF;
            return 0xFF000000U | (r * 0x11) << 16 | (g * 0x11) << 8 | (b * 0x11);
        }
        // Six digits carry no alpha and are made opaque. Eight are returned as read, the first two
        // being the alpha.
        if (n == 6) return 0xFF000000U | v;
        return v;
    }
    if (s.startsWith(QLatin1String("rgba")) && s.endsWith(QLatin1Char(')'))) {
        // Skips the five characters of "rgba("; the check of to against from covers a text too
        // short to hold any arguments.
        const qsizetype from = 5, to = s.size() - 1;
        BnfLexer lexer(to > from ? s.mid(from, to - from) : QString());
        const QStringList items = lexer.getColorComponentList(5); // more than four is as wrong as five
        if (items.size() != 4) {
            warn(QStringLiteral("Invalid rgba() syntax: ") + s);
            return std::nullopt;
        }
        const std::optional<double> a = BnfLexer::parseDouble(items[3]);
        if (!a) {
            warn(QStringLiteral("Bad float value in in color's alpha:  ") + s);
            return std::nullopt;
        }
        // Cuts off where getAlpha rounds: an alpha of 0.5 gives 127 here but 128 there.
        const quint32 alpha = quint32(std::clamp(std::trunc(*a * 255.0), 0.0, 255.0));
        return alpha << 24 | colorComponent(items[0]) << 16 | colorComponent(items[1]) << 8 | colorComponent(items[2]);
    }
    // Must come after the rgba test, since "rgba(" also starts with "rgb" and would be read here
    // from the wrong character.
    if (s.startsWith(QLatin1String("rgb")) && s.endsWith(QLatin1Char(')'))) {
        const qsizetype from = 4, to = s.size() - 1;
        BnfLexer lexer(to > from ? s.mid(from, to - from) : QString());
        // Asks for one more than the three wanted, so that a fourth component is noticed and
        // refused rather than ignored.
        const QStringList items = lexer.getColorComponentList(4);
        if (items.size() != 3) {
            warn(QStringLiteral("Invalid rgb() syntax: ") + s);
            return std::nullopt;
        }
        return 0xFF000000U | colorComponent(items[0]) << 16 | colorComponent(items[1]) << 8 | colorComponent(items[2]);
    }
    // Both spellings hand their arguments to the same reader. Each name includes its parenthesis,
    // so slicing by its length leaves just the arguments and the closing one, which chopped
    // removes.
    for (const QLatin1String name : {QLatin1String("hsla("), QLatin1String("hsl(")}) {
        if (!s.startsWith(name) || !s.endsWith(QLatin1Char(')'))) continue;
        const std::optional<quint32> c = HslColor::fromArguments(QStringView(s).sliced(name.size()).chopped(1));
        if (!c) warn(QStringLiteral("Invalid hsl() syntax: ") + s);
        return c;
    }
    // Design tools write "transparent" for a paint that shows nothing.
    if (s == QLatin1String("transparent")) return 0x00000000U;
    // getSvgColor takes this keyword before it gets here; a direct caller, with no current colour
    // to refer to, gets opaque black.
    if (s == QLatin1String("currentcolor")) return 0xFF000000U;
    if (const std::optional<quint32> c = namedColor(s)) return c;
    warn(QStringLiteral("Unrecognized color \"") + s + QLatin1Char('"'));
    return 0xFF000000U;
}

// ---------------------------------------------------------------------------------------------
// Transform lists

QList<double> GenericParser::getTransformArgs(const QString& args) {
    // Collects numbers up to the first thing that is not one. Text left over is warned about, but
    // the numbers already read still count, and getTransform checks how many there are.
    BnfLexer lexer(args);
    QList<double> r;
    while (const std::optional<double> v = lexer.tryNextFloat()) r.append(*v);
    lexer.skipWhitespace();
    if (!lexer.atEnd())
        warn(QStringLiteral("    Unrecognized text at end of transform args:  \"") + args + QLatin1Char('"'));
    return r;
}

std::optional<MutableAffine> GenericParser::getTransform(const std::optional<MutableAffine>& existing,
                                                         const std::optional<QString>& text) {
    // Without the attribute the existing transform is handed back untouched.
    if (!text) return existing;
    // Starts from the existing transform, so the operations in the text are multiplied onto it in
    // the order they are written.
    MutableAffine result = existing ? *existing : MutableAffine();
    // Lowering the text lets names match in any case, which is why skewX is compared as "skewx"
    // below.
    BnfLexer lexer(text->toLower());
    constexpr double degrees = std::numbers::pi / 180.0;
    while (const std::optional<QString> name = lexer.tryNextIdentifier()) {
        QString argText;
        try {
            argText = lexer.getNextFunctionArgs();
        } catch (const ParseError& e) {
            // A name without readable arguments is reported and skipped; the operations already
            // applied stay, and reading goes on from where the lexer stands.
            warn(e.toString());
            continue;
        }
        const QList<double> a = getTransformArgs(argText);
        const qsizetype n = a.size();
        const QString& f = *name;
        // Name and argument count are tested together, so a known name with the wrong count, such
        // as a matrix of five numbers, ends in the warning at the bottom and changes nothing.
        if (f == QLatin1String("matrix") && n == 6) {
            result.multiplyBy(MutableAffine::fromSvg(a[0], a[1], a[2], a[3], a[4], a[5]));
        } else if (f == QLatin1String("translate") && (n == 1 || n == 2)) {
            // With one argument there is no vertical shift, whereas a single scale argument
            // applies to both axes.
            result.multiplyBy(MutableAffine::translation(a[0], n == 2 ? a[1] : 0.0));
        } else if (f == QLatin1String("scale") && (n == 1 || n == 2)) {
            result.multiplyBy(MutableAffine::scale(a[0], n == 2 ? a[1] : a[0]));
        } else if (f == QLatin1String("rotate") && n == 1) {
            result.multiplyBy(MutableAffine::rotation(a[0] * degrees));
        } else if (f == QLatin1String("rotate") && n == 3) {
            // Turns about a given point by moving it to the origin, rotating and moving it back.
            // The three factors must stay in this order, so that the point itself stays fixed:
            // with rotate(180 10 20), (10, 20) maps to itself.
            result.multiplyBy(MutableAffine::translation(a[1], a[2]));
            result.multiplyBy(MutableAffine::rotation(a[0] * degrees));
            result.multiplyBy(MutableAffine::translation(-a[1], -a[2]));
        } else if (f == QLatin1String("skewx") && n == 1) {
            result.multiplyBy(MutableAffine::skewX(a[0] * degrees));
        } else if (f == QLatin1String("skewy") && n == 1) {
            result.multiplyBy(MutableAffine::skewY(a[0] * degrees));
        } else {
            warn(QStringLiteral("    Unrecognized transform ") + f);
        }
    }
    // The loop ends at the first text that is not a name; what was applied before it is kept, and
    // the warning shows the text in its original case.
    if (!lexer.atEnd())
        warn(QStringLiteral("    Unexpected characters at end of transform:  \"") + *text + QLatin1Char('"'));
    // A result that does nothing is given as no transform, even when there was an existing one:
    // translate(-5) after an existing shift of 5 gives no value.
    if (result.isIdentity()) return std::nullopt;
    return result;
}

} // namespace tv
