// Presentation properties: the attributes (and style properties) every drawable element
// and every style-sheet rule may carry.
#include "parse/SvgParser.h"

#include <algorithm>

#include "syntax/ParseError.h"

#include <array>
#include <utility>

namespace tv {

namespace {

// The view need not end in a zero byte, so its length is passed along with the pointer.
QString toQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString quoted(const QString& prefix, std::string_view value) {
    return prefix + QLatin1Char('"') + toQString(value) + QLatin1Char('"');
}

// The match is exact and case-sensitive, so "Multiply" gives none and the caller warns. "inherit"
// is accepted and means the same as "normal" here.
std::optional<SIBlendMode> blendMode(std::string_view v) {
    static constexpr std::array<std::pair<std::string_view, SIBlendMode>, 17> table{{
        {"inherit", SIBlendMode::normal},
        {"normal", SIBlendMode::normal},
        {"multiply", SIBlendMode::multiply},
        {"screen", SIBlendMode::screen},
        {"overlay", SIBlendMode::overlay},
        {"darken", SIBlendMode::darken},
        {"lighten", SIBlendMode::lighten},
        {"color-dodge", SIBlendMode::colorDodge},
        {"color-burn", SIBlendMode::colorBurn},
        {"hard-light", SIBlendMode::hardLight},
        {"soft-light", SIBlendMode::softLight},
        {"difference", SIBlendMode::difference},
        {"exclusion", SIBlendMode::exclusion},
        {"hue", SIBlendMode::hue},
        {"saturation", SIBlendMode::saturation},
        {"color", SIBlendMode::color},
        {"luminosity", SIBlendMode::luminosity},
    }};
    for (const auto& [name, mode] : table)
        if (name == v) return mode;
    return std::nullopt;
}

// "url( #id )" names the node id; any other text is taken as the id itself.
QString maskReference(const QString& value) {
    // "url(" takes four characters and the closing parenthesis one, hence the start at 4 and the
    // length less 5. "url( # a )" has 10 characters: mid(4, 5) is " # a ", trimmed to "# a", and
    // skipping the '#' and the space after it leaves "a".
    if (!value.startsWith(QLatin1String("url(")) || !value.endsWith(QLatin1Char(')'))) return value;
    QString inner = value.mid(4, value.size() - 5).trimmed();
    if (inner.startsWith(QLatin1Char('#'))) {
        qsizetype i = 1;
        while (i < inner.size() && inner[i].isSpace()) ++i;
        inner = inner.mid(i);
    }
    return inner;
}

SvgFontSizePtr fontSizeKeyword(const QString& v) {
    // Each step is a factor of 1.2 away from medium: 12 * 1.2 = 14.4 for large and 12 / 1.2 = 10
    // for small. Names are compared exactly, so the caller passes lower-case text.
    static const std::array<std::pair<const char*, double>, 7> absolute{{
        {"xx-small", 6.944444444444445},
        {"x-small", 8.333333333333334},
        {"small", 10.0},
        {"medium", 12.0},
        {"large", 14.399999999999999},
        {"x-large", 17.279999999999998},
        {"xx-large", 20.735999999999997},
    }};
    for (const auto& [name, size] : absolute)
        if (v == QLatin1String(name)) return SvgFontSize::absolute(size);
    // These two carry no number of their own: they are stored as relative sizes, unlike the
    // absolute ones above.
    if (v == QLatin1String("larger")) return SvgFontSize::relative(SvgFontSize::larger);
    if (v == QLatin1String("smaller")) return SvgFontSize::relative(SvgFontSize::smaller);
    // Null tells the caller to try the text as a number.
    return nullptr;
}

} // namespace

void SvgParser::processInheritable(SvgInheritableAttributes& node, SvgAttributeMap& attrs, bool opaqueIsAValue) {
    processInheritableText(node, attrs);
    const auto display = attrs.take("display");
    // Assigned on every call, also when the attribute is absent: only the exact text "none" turns
    // display off, and an unknown value counts as shown.
    node.display = !(display && *display == "none");
    processGroupEffects(node, attrs, opaqueIsAValue);
    // The transform the node already has goes in together with the new text, so what was set
    // before the call is not lost sight of.
    node.transform = getTransform(node.transform, attrs.takeString("transform"));
}

// An alpha of 255 is normally stored as none, so a fully opaque element looks like one without
// opacity. Style rules and important properties pass opaqueIsAValue as true: there an explicit
// full opacity has to remain a value that can override another. When the text yields no alpha,
// groupAlpha keeps what it had.
void SvgParser::processGroupEffects(SvgInheritableAttributes& node, SvgAttributeMap& attrs, bool opaqueIsAValue) {
    if (const auto alpha = getAlpha(attrs.takeString("opacity")))
        node.groupAlpha = *alpha == 255 && !opaqueIsAValue ? std::nullopt : alpha;
    // An unknown mode is reported and leaves node.blendMode as it was.
    if (const auto mode = attrs.take("mix-blend-mode")) {
        if (const auto m = blendMode(*mode))
            node.blendMode = m;
        else
            warn(quoted(QStringLiteral("    Ignoring invalid mix-blend-mode "), *mode));
    }
}

// Reads the properties shared by elements, text spans and style rules. Bad values are handled in
// two ways: most are reported and leave their field unset, but a bad stroke cap or join throws,
// which skips everything after it for this node. "inherit" is mostly accepted in silence and
// stores nothing, so the field looks the same as when the property is absent.
void SvgParser::processInheritableText(SvgInheritableTextAttributes& node, SvgAttributeMap& attrs) {
    if (const auto cls = attrs.takeString("class")) node.setStyleClass(*cls);

    // The paint and the text style are created only when a property of theirs is present:
    // an absent one means "nothing set here" to the later stages.
    auto color = [&](std::string_view key, SvgColor SvgPaint::*field) {
        if (const auto v = attrs.takeString(key)) node.paint().*field = getSvgColor(v->trimmed());
    };
    auto alpha = [&](std::string_view key, std::optional<int> SvgPaint::*field) {
        if (const auto v = attrs.takeString(key)) node.paint().*field = getAlpha(v);
    };
    auto fillType = [&](std::string_view key, std::optional<SIFillType> SvgPaint::*field) {
        // Upper case is accepted, and the warning shows the text as it was written. For "inherit"
        // or an invalid value paint() is not called, so no paint comes into being just for that.
        const auto v = attrs.takeString(key);
        if (!v) return;
        const QString t = v->trimmed().toLower();
        if (t == QLatin1String("evenodd"))
            node.paint().*field = SIFillType::evenOdd;
        else if (t == QLatin1String("nonzero"))
            node.paint().*field = SIFillType::nonZero;
        else if (t != QLatin1String("inherit"))
            warn(QStringLiteral("Invalid fill type value:  ") + *v);
    };

    color("color", &SvgPaint::currentColor);
    color("fill", &SvgPaint::fillColor);
    alpha("fill-opacity", &SvgPaint::fillAlpha);
    fillType("fill-rule", &SvgPaint::fillType);
    fillType("clip-rule", &SvgPaint::clipFillType);
    // Both attributes fill the same field and mask goes first: clip-path is read only when there
    // is no mask.
    auto mask = attrs.takeString("mask");
    if (!mask) mask = attrs.takeString("clip-path");
    if (mask) node.paint().mask = maskReference(*mask);
    // A value that hides nothing, such as "visible", stores false instead of leaving the field
    // unset, so it counts as something set on this node.
    if (const auto v = attrs.take("visibility")) node.paint().hidden = *v == "hidden" || *v == "collapse";
    color("stroke", &SvgPaint::strokeColor);
    alpha("stroke-opacity", &SvgPaint::strokeAlpha);
    // The second argument is the reference for percentages. The miter limit and the dash offset
    // below are read without one.
    if (const auto v = attrs.takeString("stroke-width")) node.paint().strokeWidth = getFloat(v, minPercent_);
    // Compared as written, so "Round" is an error here although "Italic" passes for font-style.
    // The exception leaves this method at once; in a style sheet it costs the rest of that one
    // rule.
    if (const auto v = attrs.take("stroke-linecap")) {
        if (*v == "butt")
            node.paint().strokeCap = SIStrokeCap::butt;
        else if (*v == "round")
            node.paint().strokeCap = SIStrokeCap::round;
        else if (*v == "square")
            node.paint().strokeCap = SIStrokeCap::square;
        else if (*v != "inherit")
            throw ParseError(QStringLiteral("Invalid stroke cap value:  ") + toQString(*v));
    }
    // Follows the same rule as the cap: "inherit" stores nothing and any other unknown text
    // throws.
    if (const auto v = attrs.take("stroke-linejoin")) {
        if (*v == "miter")
            node.paint().strokeJoin = SIStrokeJoin::miter;
        else if (*v == "round")
            node.paint().strokeJoin = SIStrokeJoin::round;
        else if (*v == "bevel")
            node.paint().strokeJoin = SIStrokeJoin::bevel;
        else if (*v != "inherit")
            throw ParseError(QStringLiteral("Invalid stroke join value:  ") + toQString(*v));
    }
    if (const auto v = attrs.takeString("stroke-miterlimit")) node.paint().strokeMiterLimit = getFloat(v);
    if (const auto v = attrs.takeString("stroke-dasharray")) node.paint().strokeDashArray = getFloatList(v);
    if (const auto v = attrs.takeString("stroke-dashoffset")) node.paint().strokeDashOffset = getFloat(v);

    if (const auto v = attrs.takeString("font-family")) node.textStyle().fontFamily = getStringList(*v);
    // "oblique" has no style of its own and is stored as italic. Comparisons use the lower-cased
    // copy, warnings the original text.
    if (const auto v = attrs.takeString("font-style")) {
        const QString t = v->toLower();
        if (t == QLatin1String("normal"))
            node.textStyle().fontStyle = SIFontStyle::normal;
        else if (t == QLatin1String("italic") || t == QLatin1String("oblique"))
            node.textStyle().fontStyle = SIFontStyle::italic;
        else if (t != QLatin1String("inherit"))
            warn(QStringLiteral("    Ignoring invalid font-style \"") + *v + QLatin1Char('"'));
    }
    // The weight starts as null, and null after all the tests means nothing matched.
    if (const auto v = attrs.takeString("font-weight")) {
        const QString t = v->toLower();
        static const std::array<const char*, 9> numeric{"100", "200", "300", "400", "500", "600", "700", "800", "900"};
        SvgFontWeightPtr weight;
        if (t == QLatin1String("normal"))
            weight = SvgFontWeight::absolute(SIFontWeight::w400);
        else if (t == QLatin1String("bold"))
            weight = SvgFontWeight::absolute(SIFontWeight::w700);
        else if (t == QLatin1String("bolder"))
            weight = SvgFontWeight::bolder();
        else if (t == QLatin1String("lighter"))
            weight = SvgFontWeight::lighter();
        // The index becomes the enumerator, so SIFontWeight has to list its nine weights from zero
        // in the order of this table: "700" sits at index 6 and must yield the same weight as
        // "bold". Reordering either one would silently shift the weights.
        for (std::size_t i = 0; !weight && i < numeric.size(); ++i)
            if (t == QLatin1String(numeric[i])) weight = SvgFontWeight::absolute(static_cast<SIFontWeight>(i));
        if (weight)
            node.textStyle().fontWeight = weight;
        else if (t != QLatin1String("inherit"))
            warn(QStringLiteral("    Ignoring invalid font-weight \"") + *v + QLatin1Char('"'));
    }
    // Keywords are tried before numbers, and only text that is neither is reported as invalid.
    // "inherit" is left out first, since it would otherwise end in that warning.
    if (const auto v = attrs.takeString("font-size")) {
        const QString t = v->toLower();
        if (t != QLatin1String("inherit")) {
            if (SvgFontSizePtr size = fontSizeKeyword(t)) {
                node.textStyle().fontSize = size;
            } else if (const auto n = getFloat(t)) {
                // A negative size would turn the glyphs upside down; the text is not drawn.
                if (*n < 0)
                    warn(QStringLiteral("    Negative font-size \"") + *v + QStringLiteral("\": text not drawn"));
                // A size of -3 is stored as 0. Leaving it unset would mean that no size was given
                // here, which is a different thing from text that is not drawn.
                node.textStyle().fontSize = SvgFontSize::absolute(std::max(*n, 0.0));
            } else {
                warn(QStringLiteral("    Ignoring invalid font-size \"") + *v + QLatin1Char('"'));
            }
        }
    }
    if (const auto v = attrs.takeString("text-anchor")) {
        const QString t = v->toLower();
        if (t == QLatin1String("start"))
            node.textStyle().textAnchor = SITextAnchor::start;
        else if (t == QLatin1String("middle"))
            node.textStyle().textAnchor = SITextAnchor::middle;
        else if (t == QLatin1String("end"))
            node.textStyle().textAnchor = SITextAnchor::end;
        else if (t != QLatin1String("inherit"))
            warn(QStringLiteral("    Ignoring invalid text-anchor \"") + *v + QLatin1Char('"'));
    }
    // The whole value must be a single keyword in lower case, so a list such as "underline
    // overline" is reported and ignored.
    if (const auto v = attrs.take("text-decoration")) {
        if (*v == "none")
            node.textStyle().textDecoration = SITextDecoration::none;
        else if (*v == "underline")
            node.textStyle().textDecoration = SITextDecoration::underline;
        else if (*v == "overline")
            node.textStyle().textDecoration = SITextDecoration::overline;
        else if (*v == "line-through")
            node.textStyle().textDecoration = SITextDecoration::lineThrough;
        else if (*v != "inherit")
            warn(quoted(QStringLiteral("    Ignoring invalid textDecoration "), *v));
    }
    // The element's own important properties are kept apart as well, to win over important
    // style-sheet rules. Their values were read and reported just above; not again.
    if (&attrs == &attrs_ && !ownImportant_.entries().empty()) {
        // Swapped out, not copied: the keys are views into the map's own storage.
        SvgAttributeMap important;
        // The swap also leaves ownImportant_ empty, so the properties of this element cannot leak
        // into the next one.
        std::swap(important, ownImportant_);
        auto own = std::make_shared<Style>();
        // With warnF emptied, the second reading stays silent. The handler is put back on both
        // ways out: an invalid stroke cap throws, and without the catch the parser would report
        // nothing from then on.
        const WarnF reporting = std::exchange(warnF, WarnF());
        try {
            processInheritableText(*own, important);
            // An important full opacity has to be kept as a value, because it may need to override
            // an opacity from a rule.
            processGroupEffects(*own, important, true);
        } catch (...) {
            warnF = reporting;
            throw;
        }
        warnF = reporting;
        node.setOwnImportant(std::move(own));
    }
}

} // namespace tv
