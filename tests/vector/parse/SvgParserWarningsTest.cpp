// Every warning the parser gives, with its exact text, and what the document keeps.
#include "ParserTestSupport.h"

#include <gtest/gtest.h>

namespace {

using tvtest::parseSvg;

// One parser run and the warnings it must give. The loop below wraps body in an svg element and
// compares expected as a whole list, so an extra, missing, repeated or reordered warning fails the
// row.
struct WarningCase {
    const char* name;
    std::string body; // inside <svg>...</svg>
    // An empty list means the parse must be silent, as for "inherit". The row on number format
    // errors also has an empty list, but there it isn't compared.
    QStringList expected;
};

TEST(SvgParserWarnings, ExactTextsInOrder) {
    // Once-only warnings differ in what they are keyed by. Units go by suffix, so 3pt, 4pt and 1pt
    // share one warning. Unused attributes go by tag and name, so foo on two rects warns once and
    // foo on a circle warns again. Duplicate style declarations aren't merged: two fill entries
    // give two warnings. In the enumerations row the warnings don't follow the order in the
    // markup: fill-rule is written last but reported first, and mix-blend-mode is written first
    // but reported last.
    const WarningCase cases[] = {
        {"units reported once per suffix, px never",
         R"(<rect width="3pt" height="4pt"/><circle r="2px"/><rect x="1pt"/>)",
         {R"(    (ignoring units "pt"))"}},
        {"style attribute loses to a presentation attribute",
         R"(<rect fill="blue" style="fill:red;fill:green"/>)",
         {"    Ignoring duplicate style attribute fill", "    Ignoring duplicate style attribute fill"}},
        {"unknown elements once per name",
         "<foo/><foo><bar/></foo>",
         {"    Ignoring foo tag(s)", "    Ignoring bar tag(s)"}},
        {"unused attributes once per tag and name; data- never",
         R"(<rect foo="1" data-x="2"/><rect foo="3"/><circle foo="4"/>)",
         {"    Ignoring foo attribute(s) in rect", "    Ignoring foo attribute(s) in circle"}},
        {"style syntax error",
         R"(<rect style="fill;stroke:red"/>)",
         {R"(Syntax error in style attribute "fill;stroke:red")"}},
        {"bad stroke join skips the element",
         R"(<g stroke-linejoin="wedge"/>)",
         {"ParseError(Invalid stroke join value:  wedge)"}},
        {"bad stroke cap", R"(<path stroke-linecap="flat"/>)", {"ParseError(Invalid stroke cap value:  flat)"}},
        {"stop outside a gradient", R"(<stop offset="1"/>)", {"ParseError(<stop> outside of gradient)"}},
        {"second svg", "<svg/>", {"ParseError(Second <svg> tag in file)"}},
        {"end tag without start", "</g>", {"</g> with no corresponding start tag"}},
        {"end tag closes unclosed children", "<g><rect></g>", {"Expected </rect>, saw </g>"}},
        {"enumerations that warn",
         R"(<rect mix-blend-mode="Multiply" font-style="slanted" font-weight="450" font-size="huge"
                  text-anchor="left" text-decoration="blink" fill-rule="odd"/>)",
         {R"(Invalid fill type value:  odd)", R"(    Ignoring invalid font-style "slanted")",
          R"(    Ignoring invalid font-weight "450")", R"(Expected float value, saw "huge".)",
          R"(    Ignoring invalid font-size "huge")", R"(    Ignoring invalid text-anchor "left")",
          R"(    Ignoring invalid textDecoration "blink")", R"(    Ignoring invalid mix-blend-mode "Multiply")"}},
        {"inherit is silent everywhere",
         R"(<rect fill-rule="inherit" stroke-linecap="inherit" stroke-linejoin="inherit" font-style="inherit"
                  font-weight="inherit" font-size="inherit" text-anchor="inherit" text-decoration="inherit"
                  mix-blend-mode="inherit" width="inherit"/>)",
         {}},
        {"href without #", R"(<use href="other.svg#a"/>)", {R"(href does not start with "#")"}},
        {"image data that is not a data URI",
         R"(<image href="pic.png"/><image href="data:image/png;base64,"/>)",
         {"Invalid data: URI in image:  pic.png", "Invalid data: URI in image:  data:image/png;base64,"}},
        {"stray tspan", "<tspan>x</tspan>", {"Ignoring stray tspan tag"}},
        {"mask units",
         R"(<mask x="0" y="0" width="1" height="1"/><mask x="0" y="0" width="1" height="1" maskUnits="userSpaceOnUse"/>)",
         {"    objectBoundingBox maskUnits unsupported in mask"}},
        {"points",
         R"(<polyline points="1 2 3"/><polygon points="1 2 x"/>)",
         {"Odd number of points to polyline or polygon", "Unexpected characters at end of points:  1 2 x"}},
        {"gradient stop colours",
         R"~(<linearGradient><stop stop-color="url(#g)"/><stop stop-color="none"/></linearGradient>)~",
         {"Illegal color value for gradient stop:  SvgColorReference(g)",
          "Illegal color value for gradient stop:  none"}},
        {"number format errors skip the element", R"(<rect fill="#12z"/>)", {}},
        {"bad rule in a style sheet costs only that rule",
         "<style>a { stroke-linecap: flat } b { fill: red; oops }</style>",
         {"ParseError(Invalid stroke cap value:  flat)", R"(Syntax error in style attribute "fill: red; oops ")"}},
    };
    for (const auto& c : cases) {
        const auto r = parseSvg("<svg>" + c.body + "</svg>");
        // A warning must not turn into a parse error. The failure text may dereference r.error
        // because gtest evaluates it only when the assertion fails, that is, when an error is
        // present. A failure here leaves the whole test, so later rows don't run.
        ASSERT_FALSE(r.error) << c.name << ": " << r.error->toStdString();
        // The row is found by its name, so renaming it in the table without changing this string
        // sends it to the exact comparison, where its empty list would fail.
        if (std::string_view(c.name) == "number format errors skip the element") {
            // The text comes from the colour reader; only its kind is ours to check.
            ASSERT_EQ(r.warnings.size(), 1) << c.name;
            EXPECT_TRUE(r.warnings[0].startsWith("FormatException: ")) << r.warnings[0].toStdString();
            // The bad colour costs the whole rect, not just its fill.
            EXPECT_TRUE(r.root().children.empty());
            continue;
        }
        EXPECT_EQ(r.warnings, c.expected) << c.name << "\n got: " << r.warnings.join(" | ").toStdString();
    }
}

TEST(SvgParserWarnings, ElementsOutsideSvgAndDocumentsWithoutOne) {
    // The elements before and after the svg are reported and dropped, and the parse still succeeds
    // with the inner rect as the one child.
    auto r = parseSvg("<rect/><svg><rect/></svg><circle/>");
    EXPECT_EQ(r.warnings,
              QStringList({"    Ignoring rect outside of <svg></svg>", "    Ignoring circle outside of <svg></svg>"}));
    ASSERT_FALSE(r.error);
    EXPECT_EQ(r.root().children.size(), 1u);

    // Without an svg element the result is an error rather than a list of warnings, even though
    // the markup is well formed.
    r = parseSvg("<?xml version='1.0'?><g><rect/></g>");
    EXPECT_EQ(r.error, QString("ParseError(No <svg> tag)"));

    // The text ends inside the end tag. It has 16 characters, so column 17 is the place just after
    // the last one, where the closing bracket was due.
    r = parseSvg("<svg><rect></svg");
    // Stops the test before the next line dereferences a missing error.
    ASSERT_TRUE(r.error);
    EXPECT_TRUE(r.error->startsWith("ParseError(XML syntax error at line 1, column 17")) << r.error->toStdString();
}

TEST(SvgParserWarnings, FailedElementsLeaveTheirChildrenToTheEnclosingGroup) {
    // The group with the bad join is skipped, the rect lands in the outer group.
    auto r = parseSvg(R"(<svg><g id="outer"><g stroke-linejoin="wedge"><rect id="r"/></g></g></svg>)");
    auto* outer = r.child<tv::SvgGroup>(0);
    // Without this check a child that isn't a group would be dereferenced as a null pointer below.
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->children.size(), 1u);
    EXPECT_EQ(outer->children[0]->id, QString("r"));

    // Unknown elements and a second svg are transparent the same way.
    r = parseSvg(R"(<svg><foo><rect id="a"/></foo><svg><rect id="b"/></svg><rect id="c"/></svg>)");
    // The rects a, b and c all land in the root in document order, which puts b, from the inner
    // svg, at index 1. It also shows that the inner end tag doesn't close the outer svg, since c
    // still arrives.
    ASSERT_EQ(r.root().children.size(), 3u);
    EXPECT_EQ(r.root().children[1]->id, QString("b"));

    // An element skipped after its id was registered keeps the id registered.
    r = parseSvg(R"(<svg><rect id="x" stroke-linecap="bad"/></svg>)");
    // The tree and the id table can disagree after a skip: finding an id in the table doesn't
    // prove that its element is among the children.
    EXPECT_TRUE(r.root().children.empty());
    EXPECT_TRUE(r.ids.contains("x"));
}

TEST(SvgParserWarnings, MismatchedEndTagsCloseEverythingAboveTheMatch) {
    // When the first end tag arrives, the open elements are svg, a, b and the rect. The nearest g
    // is b, so the rect and b are closed and a stays open.
    auto r = parseSvg(R"(<svg><g id="a"><g id="b"><rect></g><rect id="after"/></g></svg>)");
    auto* a = r.child<tv::SvgGroup>(0);
    ASSERT_NE(a, nullptr);
    // </g> closed the rect and b; the next rect belongs to a.
    ASSERT_EQ(a->children.size(), 2u);
    // Index 0 is b, so the rect that follows the mismatched tag is its sibling and not its child.
    EXPECT_EQ(a->children[1]->id, QString("after"));
    // The one warning names the innermost open element, here the rect.
    EXPECT_EQ(r.warnings, QStringList({"Expected </rect>, saw </g>"}));

    // A stray end tag changes nothing.
    r = parseSvg(R"(<svg><g id="a"></text><rect id="in"/></g></svg>)");
    // If the unmatched end tag had closed a, the rect would have gone to the root and this group
    // would be empty.
    ASSERT_EQ(r.child<tv::SvgGroup>(0)->children.size(), 1u);
    EXPECT_EQ(r.warnings, QStringList({"</text> with no corresponding start tag"}));
}

} // namespace
