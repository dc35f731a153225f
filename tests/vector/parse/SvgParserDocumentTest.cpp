// What the parser puts into the document: geometry, lengths, the root transform, text,
// gradients, style sheets, ids and exported ids.
#include "ParserTestSupport.h"

#include "render/ScalableImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using tv::MutableAffine;
using tvtest::Parsed;
using tvtest::parseSvg;

// One row of the table: a document and the checks for it. The check runs after the parse has
// succeeded, so it may use the document without testing for an error.
struct DocCase {
    const char* name;
    std::string svg;
    std::function<void(const Parsed&)> check;
};

// Returns the root's first child as the wanted class. It throws on a mismatch, since a null
// reference is impossible; the exception ends the whole test, so later rows do not run.
template <typename T>
T& first(const Parsed& r) {
    T* n = r.child<T>(0);
    if (!n) throw std::runtime_error("first child is not of the expected class");
    return *n;
}

TEST(SvgParserDocument, ValuesOfElements) {
    const DocCase cases[] = {
        {"rect radius limited to half the height", R"(<svg><rect width="10" height="4" rx="3"/></svg>)",
         [](const Parsed& r) {
             // The missing ry takes the value of rx, 3, and is then cut to half the height, 4 / 2
             // = 2. The rx stays, being below half the width, 5.
             auto& rect = first<tv::SvgRect>(r);
             EXPECT_EQ(rect.rx, 3);
             EXPECT_EQ(rect.ry, 2);
         }},
        {"negative rx takes ry", R"(<svg><rect width="10" height="10" rx="-1" ry="2"/></svg>)",
         [](const Parsed& r) {
             // A negative radius counts as not given, so the other radius fills in for it.
             EXPECT_EQ(first<tv::SvgRect>(r).rx, 2);
             EXPECT_EQ(first<tv::SvgRect>(r).ry, 2);
         }},
        {"percentages against the view box, units converted",
         R"(<svg viewBox="0 0 200 100"><rect x="50%" y="50%" width="2in" stroke-width="10%"/></svg>)",
         [](const Parsed& r) {
             // x is half of the view box width 200 and y half of its height 100. An inch is 96
             // units, so 2in gives 192.
             auto& rect = first<tv::SvgRect>(r);
             EXPECT_EQ(rect.x, 100);
             EXPECT_EQ(rect.y, 50);
             EXPECT_EQ(rect.width, 192);
             // Ten percent of 100, not of the width 200: a length that is neither horizontal nor
             // vertical does not follow the wider side.
             EXPECT_EQ(rect.paintOrNull()->strokeWidth, 10.0);
         }},
        {"percentages without a view box use width and height",
         R"(<svg width="300" height="50"><circle r="10%" cx="10%"/></svg>)",
         [](const Parsed& r) {
             // A circle is stored as an ellipse with equal radii and keeps its own tag name. Its
             // radius is 10% of 50, while cx is 10% of the width 300.
             auto& c = first<tv::SvgEllipse>(r);
             EXPECT_EQ(c.tagName(), "circle");
             EXPECT_EQ(c.rx, 5);
             EXPECT_EQ(c.ry, 5);
             EXPECT_EQ(c.cx, 30);
             EXPECT_FALSE(r.root().transform);
             EXPECT_EQ(r.dom->width, 300.0);
         }},
        {"line and polygon points", R"(<svg><line x1="1" y1="2" x2="3" y2="4"/><polygon points="0,0 1,1 2 0"/></svg>)",
         [](const Parsed& r) {
             // A line becomes an open polyline of two points; a polygon uses the same class with
             // close set. Points may be separated by commas or white space.
             auto& line = first<tv::SvgPoly>(r);
             EXPECT_EQ(line.points, (QList<QPointF>{{1, 2}, {3, 4}}));
             EXPECT_FALSE(line.close);
             auto* poly = r.child<tv::SvgPoly>(1);
             EXPECT_EQ(poly->points.size(), 3);
             EXPECT_TRUE(poly->close);
             EXPECT_EQ(poly->tagName(), "polygon");
         }},
        {"use: href, translation after its transform, optional size",
         R"~(<svg><use xlink:href="#a" x="5" transform="scale(2)" width="7"/></svg>)~",
         [](const Parsed& r) {
             auto& use = first<tv::SvgUse>(r);
             EXPECT_EQ(use.childID, QString("a"));
             // The order matters: x is applied inside the element's own transform, so a shift of 5
             // under a scale of 2 moves the content by 10. Swapping the two factors would move it
             // by 5.
             auto expected = MutableAffine::scale(2, 2);
             expected.multiplyBy(MutableAffine::translation(5, 0));
             EXPECT_EQ(use.transform, expected);
             EXPECT_EQ(use.width, 7.0);
             // A size that is not given stays empty, which differs from a size of zero.
             EXPECT_FALSE(use.height);
         }},
        {"image bytes from a data URI with white space",
         "<svg><image width=\"2\" href=\"data:image/png;base64,aGVs\n bG8=\"/><image/></svg>",
         [](const Parsed& r) {
             // The line break and space inside the base64 text are skipped. An image without href
             // is still kept, with empty bytes.
             EXPECT_EQ(first<tv::SvgImage>(r).imageData, QByteArray("hello"));
             EXPECT_EQ(r.child<tv::SvgImage>(1)->imageData, QByteArray());
         }},
        {"presentation properties", R"~(<svg><g display="none" opacity="1" mix-blend-mode="color-dodge"
              style="fill: #abc; stroke: none; fill-opacity: .5; visibility: collapse; mask: url( # m )"
              stroke-dasharray="none" font-family="Arial, 'Times New Roman'" font-weight="bolder" font-size="larger"/></svg>)~",
         [](const Parsed& r) {
             auto& g = first<tv::SvgGroup>(r);
             EXPECT_FALSE(g.display);
             EXPECT_FALSE(g.groupAlpha); // 255 is stored as unset
             EXPECT_EQ(g.blendMode, tv::SIBlendMode::colorDodge);
             const tv::SvgPaint& p = *g.paintOrNull();
             EXPECT_EQ(p.fillColor, tv::SvgColor::value(0xFFAABBCC));
             EXPECT_TRUE(p.strokeColor.isNone());
             // 0.5 * 255 is 127.5, which rounds up to 128.
             EXPECT_EQ(p.fillAlpha, 128);
             EXPECT_EQ(p.hidden, true);
             EXPECT_EQ(p.mask, QString("m"));
             // A dash array of "none" is an empty list, not an unset value, so a style can say
             // explicitly that there are no dashes.
             EXPECT_EQ(p.strokeDashArray, QList<double>());
             const tv::SvgTextStyle& t = *g.textStyleOrNull();
             // Commas split the family list, and the quotes stay part of the name.
             EXPECT_EQ(t.fontFamily, QStringList({"Arial", "'Times New Roman'"}));
             EXPECT_EQ(t.fontWeight->kind(), tv::SvgFontWeight::Kind::Bolder);
             // Keywords such as "larger" and "bolder" depend on the parent's style, so they are
             // kept as a kind and not turned into a number here.
             EXPECT_EQ(t.fontSize->kind(), tv::SvgFontSize::Kind::Relative);
         }},
        {"presentation attribute beats the style attribute",
         R"(<svg><rect fill="blue" style="fill:red; stroke : green"/></svg>)",
         [](const Parsed& r) {
             const tv::SvgPaint& p = *first<tv::SvgRect>(r).paintOrNull();
             // Fill is given twice and the attribute wins with a warning. Stroke appears just in
             // the style, so it is taken from there, with the spaces around its name dropped.
             EXPECT_EQ(p.fillColor, tv::SvgColor::value(0xFF0000FF));
             EXPECT_EQ(p.strokeColor, tv::SvgColor::value(0xFF008000));
             EXPECT_EQ(r.warnings, QStringList({"    Ignoring duplicate style attribute fill"}));
         }},
        {"a percentage font size is absolute", R"(<svg><text font-size="150%" font-weight="300">a</text></svg>)",
         [](const Parsed& r) {
             auto& t = first<tv::SvgText>(r);
             // The percent sign is dropped with a warning and 150 is taken as a plain size. The
             // text style sits on the root span, not on the text node.
             EXPECT_EQ(t.root->textStyleOrNull()->fontSize->kind(), tv::SvgFontSize::Kind::Absolute);
             EXPECT_EQ(t.root->textStyleOrNull()->fontSize->value(), 150);
             EXPECT_EQ(t.root->textStyleOrNull()->fontWeight->weight(), tv::SIFontWeight::w300);
             EXPECT_EQ(r.warnings, QStringList({R"(    (ignoring units "%"))"}));
         }},
        {"clip path and mask bounds",
         R"(<svg><clipPath id="c"/><mask id="m" x="1" y="2" width="3" height="4" maskUnits="userSpaceOnUse"/></svg>)",
         [](const Parsed& r) {
             // A clip path is stored as a mask node too; the inClipPath flag in its paint tells
             // that its content was read as clip geometry.
             EXPECT_TRUE(first<tv::SvgMask>(r).paintOrNull()->inClipPath);
             EXPECT_EQ(r.child<tv::SvgMask>(1)->maskBounds, QRectF(1, 2, 3, 4));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = parseSvg(c.svg);
        // A fatal check: it leaves the test at once, because the checks of a row would otherwise
        // follow a null document.
        ASSERT_FALSE(r.error) << r.error->toStdString();
        c.check(r);
    }
}

// The expected result for one set of root attributes. An empty optional means that the document
// must hold no value, not that the value goes unchecked.
struct RootCase {
    const char* attributes;
    std::optional<MutableAffine> transform;
    std::optional<double> width, height;
};

TEST(SvgParserDocument, RootTransformFromViewBox) {
    auto tr = [](double x, double y) { return MutableAffine::translation(x, y); };
    // Builds the matrix that maps a point p to (p - left) * s + tx, and likewise for y: the view
    // box corner moves to the origin first, then comes the scale, then the centring offset.
    auto scaled = [](double tx, double ty, double s, double left, double top) {
        auto m = MutableAffine::translation(tx, ty);
        m.multiplyBy(MutableAffine::scale(s, s));
        m.multiplyBy(MutableAffine::translation(-left, -top));
        return m;
    };
    // The smaller of the two ratios is used and the spare room is split evenly. For 100 by 300
    // with a 50 by 50 box the ratios are 2 and 6, so the content is 100 high and moves down by
    // (300 - 100) / 2 = 100. A missing size is taken from the view box without scaling, and a
    // malformed box is ignored.
    const RootCase cases[] = {
        {R"(width="200" height="100" viewBox="0 0 100 100")", tr(50, 0), 200, 100},
        {R"(width="100" height="300" viewBox="0 0 50 50")", scaled(0, 100, 2, 0, 0), 100, 300},
        {R"(width="100" height="100" viewBox="10 20 50 50")", scaled(0, 0, 2, 10, 20), 100, 100},
        {R"(width="100" viewBox="10 20 50 40")", tr(-10, -20), 100, 40},
        {R"(viewBox="0,0,30,40")", std::nullopt, 30, 40},
        {R"(viewBox="none" width="5")", std::nullopt, 5, std::nullopt},
        {R"(viewBox="0 0 30")", std::nullopt, std::nullopt, std::nullopt},
        {R"~(width="10" height="10" viewBox="0 0 10 10" transform="translate(1 2)")~", tr(1, 2), 10, 10},
    };
    for (const auto& c : cases) {
        const auto r = parseSvg(std::string("<svg ") + c.attributes + "/>");
        ASSERT_FALSE(r.error) << c.attributes;
        // Compares optionals, so an identity result has to be stored as no transform, as in the
        // row with a view box starting at 0,0.
        EXPECT_EQ(r.root().transform, c.transform) << c.attributes;
        EXPECT_EQ(r.dom->width, c.width) << c.attributes;
        EXPECT_EQ(r.dom->height, c.height) << c.attributes;
    }
}

TEST(SvgParserDocument, SymbolsAreWrappedAndScaledToTheirViewBox) {
    // The parser makes two nodes for one element: an outer SvgDefs that carries the tag name, and
    // the SvgSymbol inside it that holds the content.
    const auto r = parseSvg(R"(<svg><symbol id="s" width="20" height="10" viewBox="1 2 10 10"><rect/></symbol></svg>)");
    auto& wrapper = first<tv::SvgDefs>(r);
    EXPECT_EQ(wrapper.tagName(), "symbol");
    ASSERT_EQ(wrapper.children.size(), 1u);
    auto* symbol = dynamic_cast<tv::SvgSymbol*>(wrapper.children[0].get());
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->children.size(), 1u);
    // Each axis has its own ratio, 20 / 10 = 2 and 10 / 10 = 1, unlike the root, where one scale
    // serves both. The view box corner is moved to the origin before scaling.
    auto expected = MutableAffine::scale(2, 1);
    expected.multiplyBy(MutableAffine::translation(-1, -2));
    EXPECT_EQ(symbol->transform, expected);
    // The id leads to the inner symbol, not to the wrapper, so a reference by id reaches the node
    // with the transform.
    EXPECT_EQ(r.ids.value("s").get(), symbol);
}

TEST(SvgParserDocument, TextCollapsesWhiteSpaceAcrossSpans) {
    // White space is collapsed over the text as a whole, not per span: a space at the start of a
    // part is dropped when the part before it already ended with one.
    auto r = parseSvg("<svg><text x=\"1 2\">  Hello\n   world <tspan dx=\"3\"> big </tspan> end</text></svg>");
    auto& text = first<tv::SvgText>(r);
    EXPECT_EQ(text.root->x, QList<double>({1, 2}));
    // The root span gets a default of 0 for a missing position, while a nested span leaves it
    // unset, as the check on span.x shows.
    EXPECT_EQ(text.root->y, QList<double>({0}));
    ASSERT_EQ(text.root->parts.size(), 3u);
    // The cast is unchecked, so pass it just parts known to hold a string; a nested span here
    // would be undefined behaviour.
    auto str = [](const tv::SvgTextSpanComponentPtr& p) {
        return static_cast<tv::SvgTextSpanStringComponent&>(*p).text;
    };
    EXPECT_EQ(str(text.root->parts[0]), "Hello world ");
    auto& span = static_cast<tv::SvgTextSpan&>(*text.root->parts[1]);
    EXPECT_EQ(span.tagName(), "tspan");
    EXPECT_EQ(span.dx, QList<double>({3}));
    EXPECT_FALSE(span.x);
    ASSERT_EQ(span.parts.size(), 1u);
    // The leading space is gone because "Hello world " ended with one; the trailing space stays
    // and in turn swallows the one before "end".
    EXPECT_EQ(str(span.parts[0]), "big ");
    EXPECT_EQ(str(text.root->parts[2]), "end");

    // A self-closing tspan pops itself; text after the text element goes nowhere.
    r = parseSvg("<svg><text><tspan/>a<![CDATA[ b ]]></text>c</svg>");
    // The assignment to r replaced the first document, so the references text and span must not be
    // used from here on.
    auto& t2 = first<tv::SvgText>(r);
    ASSERT_EQ(t2.root->parts.size(), 3u);
    EXPECT_EQ(str(t2.root->parts[1]), "a");
    // CDATA forms a part of its own, even right after the plain text "a", and its spaces are kept
    // here since no space comes before it.
    EXPECT_EQ(str(t2.root->parts[2]), " b ");
}

TEST(SvgParserDocument, GradientsAndStops) {
    const auto r = parseSvg(R"~(<svg><linearGradient id="l" x1="50%" y2="3" gradientUnits="userSpaceOnUse"
        gradientTransform="translate(1)" spreadMethod="repeat">
          <stop offset="0.5" stop-color="red"/><stop offset="0.2" stop-opacity="0.5"/><stop offset="200%" style="stop-color:currentColor"/>
        </linearGradient><radialGradient id="r" href="#l" r="2" spreadMethod="bogus" gradientUnits="objectBoundingBox"/><stop/></svg>)~");
    auto& node = first<tv::SvgGradientNode>(r);
    auto* l = dynamic_cast<tv::SvgLinearGradientColor*>(node.gradient.get());
    ASSERT_NE(l, nullptr);
    // The percentage is kept as the number 50 with a flag, not resolved, because what it refers to
    // depends on the gradient's units.
    EXPECT_EQ(l->x1, (tv::SvgCoordinate{50, true}));
    EXPECT_EQ(l->y2, (tv::SvgCoordinate{3, false}));
    // An attribute that is not given stays unset, so it can be told apart from an explicit value.
    EXPECT_FALSE(l->x2);
    EXPECT_EQ(l->objectBoundingBox, false);
    EXPECT_EQ(l->transform, MutableAffine::translation(1, 0));
    EXPECT_EQ(l->spreadMethod, tv::SIGradientSpreadMethod::repeat);
    ASSERT_TRUE(l->stops);
    ASSERT_EQ(l->stops->size(), 3);
    EXPECT_EQ((*l->stops)[0].offset, 0.5);
    EXPECT_EQ((*l->stops)[0].color, tv::SvgColor::value(0xFFFF0000));
    // Offsets may not go backwards: 0.2 follows 0.5 and is raised to it. The last one, 200%, is 2
    // and is limited to 1.
    EXPECT_EQ((*l->stops)[1].offset, 0.5);
    EXPECT_EQ((*l->stops)[1].alpha, 128);
    // A stop without a colour is black; its opacity is held apart in alpha and not mixed into the
    // colour.
    EXPECT_EQ((*l->stops)[1].color, tv::SvgColor::value(0xFF000000));
    EXPECT_EQ((*l->stops)[2].offset, 1.0);
    // currentColor stays symbolic, since the colour in force is not fixed by the stop itself.
    EXPECT_TRUE((*l->stops)[2].color.isCurrent());

    auto* radialNode = r.child<tv::SvgGradientNode>(1);
    // The parent is stored by id without the "#", and nothing is copied from it at this point.
    EXPECT_EQ(radialNode->parentID, QString("l"));
    auto* radial = dynamic_cast<tv::SvgRadialGradientColor*>(radialNode->gradient.get());
    // An unknown spread method falls back to pad, here without a warning.
    EXPECT_EQ(radial->spreadMethod, tv::SIGradientSpreadMethod::pad);
    EXPECT_EQ(radial->objectBoundingBox, true);
    // The gradient ended with its end tag, so the last stop is outside.
    EXPECT_EQ(r.warnings, QStringList({"ParseError(<stop> outside of gradient)"}));
}

TEST(SvgParserDocument, StyleSheetRulesByKeyAndClass) {
    const auto r = parseSvg(R"(<svg><style>/* a { fill: red } */
        rect.warn, .big ,text{ fill : blue; stroke-width: 2 }
        #logo { opacity: 0.5 } a.b.c {} { fill: green }</style>
        <style><![CDATA[ g { display: none } ]]></style><style/><rect/></svg>)");
    ASSERT_FALSE(r.error);
    const tv::SvgStylesheet& sheet = *r.dom->stylesheet;
    // An absent key or index would give an empty element to dereference, so ask just for rules
    // that exist.
    auto cls = [&](const char* key, int i) { return sheet.value(key).value(i)->styleClass(); };
    // The keys are rect, the empty key for .big, text, #logo, a and g, gathered from both style
    // elements. The block without a selector adds no key of its own.
    EXPECT_EQ(sheet.size(), 6);
    EXPECT_EQ(cls("rect", 0), "warn");
    EXPECT_EQ(cls("", 0), "big");
    EXPECT_EQ(cls("text", 0), "");
    // The three selectors before this block share it, so each gets the same declarations under its
    // own key.
    EXPECT_EQ(sheet.value("text")[0]->paintOrNull()->fillColor, tv::SvgColor::value(0xFF0000FF));
    EXPECT_EQ(sheet.value("text")[0]->paintOrNull()->strokeWidth, 2.0);
    EXPECT_EQ(sheet.value("#logo")[0]->groupAlpha, 128);
    // The selector is split at its first dot: "a" becomes the key and "b.c" remains as one class
    // text.
    EXPECT_EQ(cls("a", 0), "b.c");
    EXPECT_EQ(sheet.value("g").size(), 1);
    EXPECT_EQ(r.root().children.size(), 1u);

    // An unclosed comment drops the whole sheet.
    EXPECT_TRUE(parseSvg("<svg><style>a { fill: red } /* open</style></svg>").dom->stylesheet->isEmpty());
}

TEST(SvgParserDocument, IdsLaterWinAndExportedPatternsMatchWholeIds) {
    // A plain string must equal the id, and an expression must cover it from start to end. With
    // "a|ab" the first alternative already matches, so "ab" is left with a letter over and is not
    // exported.
    QList<tv::ExportedIdPattern> exported{QString("plain"), QRegularExpression("obj[0-9]+"),
                                          QRegularExpression("a|ab")};
    const auto r = parseSvg(R"(<svg><rect id="dup"/><g id="dup"/><rect id="plain"/><rect id="obj12"/>
        <rect id="xobj1"/><rect id="obj1x"/><rect id="ab"/><rect id="a"/><rect id="plainer"/></svg>)",
                            exported);
    // The group comes after the rectangle with the same id and replaces it in the lookup, though
    // both stay in the tree.
    EXPECT_EQ(r.ids.value("dup")->kind(), tv::SvgNode::Kind::Group);
    EXPECT_EQ(r.dom->idLookup->size(), r.ids.size());
    const std::pair<const char*, bool> expected[] = {{"plain", true},   {"obj12", true}, {"xobj1", false},
                                                     {"obj1x", false},  {"ab", false},   {"a", true},
                                                     {"plainer", false}};
    for (const auto& [id, isExported] : expected) EXPECT_EQ(r.ids.value(id)->idIsExported, isExported) << id;
}

} // namespace

namespace {

TEST(SvgParserPicturePath, BuildsTheParsedDocumentWithItsExportedIds) {
    QStringList warnings;
    // Goes through parsing and building in one call, with the export list given as plain names.
    // This checks that ids, bounds and warnings survive the second stage.
    const auto picture = tv::ScalableImage::fromSvgString(
        R"(<svg width="20" height="10"><g id="a"><rect x="1" y="2" width="5" height="5"/></g>
           <rect id="b" width="1" height="1"/><bogus/></svg>)",
        [&warnings](const QString& w) { warnings.append(w); }, {"a"});
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 20.0);
    ASSERT_EQ(picture->exportedIDs().size(), 1u);
    EXPECT_EQ(picture->exportedIDs()[0].id, "a");
    // The group has no geometry of its own, so its bounds are those of the rectangle inside it.
    EXPECT_EQ(picture->exportedIDs()[0].bounds, QRectF(1, 2, 5, 5));
    EXPECT_EQ(warnings, QStringList({"    Ignoring bogus tag(s)"}));

    // Well-formed markup without an svg root is an error, not an empty picture.
    EXPECT_THROW(tv::ScalableImage::fromSvgString("<g/>", tv::nullWarn), tv::ParseError);
}

} // namespace
