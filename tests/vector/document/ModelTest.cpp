/*
 * Checks the document model on nodes, paints and text styles built by hand, with no SVG text
 * parsed. Rules reach a node through apply, applyStylesheet and takeFrom, which fill in what the
 * node has left unset, multiply transforms and keep colour references as they are. cascade then
 * merges a node's own values with those of its parent, and there a reference is looked up in the
 * id map. Other tests cover visibility, creation on first access, cloning and the search for
 * gradient values along the parent chain.
 */
#include "document/SvgGraph.h"

#include <gtest/gtest.h>

using namespace tv;

namespace {

// Builds a style rule whose class is the one a node must carry, or empty when the rule asks for
// none. The element name is not part of the rule: it is the key under which a test files the rule
// in the sheet.
StylePtr rule(const QString& cls, const std::function<void(Style&)>& fill) {
    auto s = std::make_shared<Style>();
    s->setStyleClass(cls);
    fill(*s);
    return s;
}

// Sets nothing but the fill, so the fill a node ends up with tells which rule won. Capturing argb
// by reference is fine because rule calls the lambda before it returns.
StylePtr fillRule(const QString& cls, quint32 argb) {
    return rule(cls, [&](Style& s) { s.paint().fillColor = SvgColor::value(argb); });
}

// The alpha byte comes first, so all three are opaque.
constexpr quint32 red = 0xFFFF0000, blue = 0xFF0000FF, green = 0xFF008000;

} // namespace

// ---------------------------------------------------------------------------------------------
// Colours

TEST(Model, ColorOrInherit) {
    QStringList warnings;
    const WarnF warn = [&](const QString& w) { warnings << w; };
    const SvgColor parent = SvgColor::value(red);
    // Only inherit gives way to the parent's red. none and the current colour are values of their
    // own and must not be mistaken for an unset field.
    EXPECT_EQ(SvgColor::inherit().orInherit(parent, nullptr, warn), parent);
    EXPECT_EQ(SvgColor::none().orInherit(parent, nullptr, warn), SvgColor::none());
    EXPECT_EQ(SvgColor::current().orInherit(parent, nullptr, warn), SvgColor::current());
    EXPECT_EQ(SvgColor::value(blue).orInherit(parent, nullptr, warn), SvgColor::value(blue));
    const SvgColor ref = SvgColor::reference(QStringLiteral("g1"));
    EXPECT_EQ(ref.orInherit(parent, nullptr, warn), ref); // no id map: stays a reference

    SvgIdLookup ids;
    auto gradient = std::make_shared<SvgLinearGradientColor>();
    ids.insert(QStringLiteral("g1"), std::make_shared<SvgGradientNode>(gradient));
    // An id that exists but leads to a rectangle, for the case where a colour refers to something
    // other than a gradient.
    ids.insert(QStringLiteral("r"), std::make_shared<SvgRect>());
    const SvgColor resolved = ref.orInherit(parent, &ids, warn);
    ASSERT_TRUE(resolved.isGradient());
    // The resolved colour holds the same gradient object as the node in the map, not a copy of it.
    EXPECT_EQ(resolved.gradientColor(), gradient);
    EXPECT_TRUE(warnings.isEmpty());

    // A reference that fails becomes white with alpha 0, so nothing shows; it does not fall back
    // to the parent's red. A missing id and an id of the wrong kind end the same way, each with
    // its own warning.
    EXPECT_EQ(SvgColor::reference(QStringLiteral("nope")).orInherit(parent, &ids, warn), SvgColor::value(0x00FFFFFF));
    EXPECT_EQ(SvgColor::reference(QStringLiteral("r")).orInherit(parent, &ids, warn), SvgColor::value(0x00FFFFFF));
    EXPECT_EQ(warnings, (QStringList{"Gradient nope not found", "Gradient r not found"}));
}

TEST(Model, ColorTextForms) {
    EXPECT_EQ(SvgColor::value(0xFF00AA11).toString(), QStringLiteral("SvgValueColor(#ff00aa11)"));
    // The number is padded to eight digits, so a small value still shows its alpha byte.
    EXPECT_EQ(SvgColor::value(0x1).toString(), QStringLiteral("SvgValueColor(#00000001)"));
    EXPECT_EQ(SvgColor::reference(QStringLiteral("a")).toString(), QStringLiteral("SvgColorReference(a)"));
    EXPECT_EQ(SvgColor::none().toString(), QStringLiteral("none"));
}

// ---------------------------------------------------------------------------------------------
// Font size and weight

TEST(Model, FontSizes) {
    // One step is a factor of 1.2 and the root size is 12. Larger in 10 gives 12, a second step
    // gives 14.4, and smaller in 12 divides back to 10. An absolute size ends the dependence on
    // whatever lies outside it.
    const auto ten = SvgFontSize::absolute(10);
    struct Case {
        const char* name;
        std::vector<SvgFontSizePtr> chain; // outermost first; cascaded from the root defaults
        double expected;
    } cases[] = {
        {"larger in 10", {ten, SvgFontSize::relative(SvgFontSize::larger)}, 12},
        {"two larger in 10",
         {ten, SvgFontSize::relative(SvgFontSize::larger), SvgFontSize::relative(SvgFontSize::larger)},
         14.4},
        {"larger without a sized ancestor", {SvgFontSize::relative(SvgFontSize::larger)}, 14.4},
        {"smaller in 12", {SvgFontSize::relative(SvgFontSize::smaller)}, 10},
        {"inherit", {SvgFontSize::inherit()}, 12},
        {"absolute under larger", {SvgFontSize::relative(SvgFontSize::larger), SvgFontSize::absolute(7)}, 7},
    };
    for (const auto& c : cases) {
        SvgTextStyle s = SvgTextStyle::rootDefaults();
        // Walks inwards: the object cascade is called on is the child, its argument is the parent,
        // and the result serves as the parent of the next level.
        for (const auto& size : c.chain) {
            SvgTextStyle own;
            own.fontSize = size;
            s = own.cascade(s);
        }
        // Compared with a tolerance because 1.2 has no exact binary form.
        EXPECT_NEAR(s.fontSize->toSI(), c.expected, 1e-9) << c.name;
    }
    // A size that was never bound to a parent falls back to the root's 12, so toSI gives a number
    // even before any cascade.
    EXPECT_EQ(SvgFontSize::inherit()->toSI(), 12);
    EXPECT_EQ(SvgFontSize::relativeDeferred(2, SvgFontSize::inherit())->toSI(), 24);
    EXPECT_EQ(SvgFontSize::relativeDeferred(2, SvgFontSize::relative(3))->toSI(), 24); // unbound base counts 12
    // Nested factors multiply down to the innermost base: 2 x 3 x 1 = 6.
    EXPECT_EQ(SvgFontSize::relativeDeferred(2, SvgFontSize::relativeDeferred(3, SvgFontSize::absolute(1)))->toSI(), 6);
}

TEST(Model, DeferredSizeRebindsInPlace) {
    // Binding a relative size to a base that is itself only inherit gives a deferred size. It
    // keeps the factor 2 and counts the base as 12 for now, hence 24.
    auto deferred = SvgFontSize::relative(2)->orInherit(SvgFontSize::inherit());
    ASSERT_EQ(deferred->kind(), SvgFontSize::Kind::RelativeDeferred);
    EXPECT_EQ(deferred->toSI(), 24);
    // The second binding changes the deferred object itself and returns the same pointer. Whoever
    // already holds that pointer sees the size go from 24 to 10, so a deferred size shared between
    // two styles changes for both.
    auto same = deferred->orInherit(SvgFontSize::absolute(5));
    EXPECT_EQ(same, deferred);
    EXPECT_EQ(deferred->toSI(), 10);
}

TEST(Model, FontWeights) {
    using W = SIFontWeight;
    // bolder and lighter move by one step of 100 and stop at w900 and w100. The stop is not
    // remembered: w800 goes to w900, stays there on the second bolder, and one lighter brings it
    // back to w800.
    struct Case {
        const char* name;
        std::vector<SvgFontWeightPtr> chain;
        W expected;
    } cases[] = {
        {"root", {}, W::w400},
        {"bolder under w900", {SvgFontWeight::absolute(W::w900), SvgFontWeight::bolder()}, W::w900},
        {"lighter under w100", {SvgFontWeight::absolute(W::w100), SvgFontWeight::lighter()}, W::w100},
        {"bolder", {SvgFontWeight::bolder()}, W::w500},
        {"bolder bolder", {SvgFontWeight::bolder(), SvgFontWeight::bolder()}, W::w600},
        {"w800 bolder bolder lighter",
         {SvgFontWeight::absolute(W::w800), SvgFontWeight::bolder(), SvgFontWeight::bolder(), SvgFontWeight::lighter()},
         W::w800},
        {"absolute wins", {SvgFontWeight::bolder(), SvgFontWeight::absolute(W::w200)}, W::w200},
    };
    for (const auto& c : cases) {
        // An empty chain leaves the root defaults untouched, which is what the first case checks.
        SvgTextStyle s = SvgTextStyle::rootDefaults();
        for (const auto& w : c.chain) {
            SvgTextStyle own;
            own.fontWeight = w;
            s = own.cascade(s);
        }
        EXPECT_EQ(s.fontWeight->toSI(), c.expected) << c.name;
    }
    EXPECT_EQ(SvgFontWeight::inherit()->toSI(), W::w400);
}

// ---------------------------------------------------------------------------------------------
// Merging, style sheets and inheritance

TEST(Model, TakeFromFillsOnlyUnsetFields) {
    // The node sets only fill and stroke width, the rule sets those and more. This way one call
    // shows both that set fields survive and that unset ones are filled.
    SvgPaint node;
    node.fillColor = SvgColor::value(blue);
    node.strokeWidth = 3;
    SvgPaint r;
    r.fillColor = SvgColor::value(red);
    r.strokeColor = SvgColor::reference(QStringLiteral("g"));
    r.strokeWidth = 7;
    r.strokeMiterLimit = 9;
    r.inClipPath = true;
    r.mask = QStringLiteral("m");
    r.hidden = true;
    r.userSpace = [] { return QRectF(1, 2, 3, 4); };
    node.takeFrom(r, {});
    EXPECT_EQ(node.fillColor, SvgColor::value(blue));
    EXPECT_EQ(node.strokeColor, SvgColor::reference(QStringLiteral("g"))); // references stay references
    EXPECT_EQ(node.strokeWidth, 3);
    EXPECT_EQ(node.strokeMiterLimit, 9);
    EXPECT_TRUE(node.inClipPath);
    EXPECT_EQ(node.mask, QStringLiteral("m"));
    EXPECT_EQ(node.hidden, true);
    // The rectangle function of a rule is not taken over. A paint gets it from its parent in
    // cascade instead.
    EXPECT_FALSE(node.userSpace);
}

TEST(Model, StyleApplyTransformAndAttributes) {
    SvgRect node;
    node.transform = MutableAffine::translation(10, 0);
    auto r = rule(QString(), [](Style& s) {
        s.transform = MutableAffine::scale(2, 2);
        s.display = false;
        s.groupAlpha = 100;
        s.blendMode = SIBlendMode::multiply;
    });
    r->apply(node, {});
    // The rule's scale acts first and the node's own shift second: (1,1) becomes (2,2) and then
    // (12,2). The other order would give (22,2).
    EXPECT_EQ(node.transform->transformed(1, 1), QPointF(12, 2)); // node x rule
    EXPECT_TRUE(node.display);                                    // display is never taken
    EXPECT_EQ(node.groupAlpha, 100);
    EXPECT_EQ(node.blendMode, SIBlendMode::multiply);
    EXPECT_EQ(node.styleClass(), QString());

    // Without a transform of its own the node ends up with the rule's matrix alone.
    SvgRect bare;
    r->apply(bare, {});
    EXPECT_EQ(bare.transform, MutableAffine::scale(2, 2));
}

// The key names what a rule selects: empty for class-only rules, an element name, or # and an id.
// As the cases show, the node's own attribute wins, then element with class, then class only, then
// element, and the id rule comes last. Among class-only rules of the same class the later one
// wins.
TEST(Model, StylesheetPrecedence) {
    struct Case {
        const char* name;
        QString nodeClass;
        std::optional<QString> nodeId;
        std::optional<quint32> ownFill;
        std::vector<std::pair<QString, StylePtr>> rules; // key, rule (document order)
        std::optional<quint32> expected;
    } cases[] = {
        {"class beats element",
         "warn",
         std::nullopt,
         std::nullopt,
         {{"", fillRule("warn", red)}, {"rect", fillRule("", blue)}},
         red},
        {"later class rule wins",
         "warn",
         std::nullopt,
         std::nullopt,
         {{"", fillRule("warn", red)}, {"rect", fillRule("", blue)}, {"", fillRule("warn", green)}},
         green},
        {"element-and-class beats class-only",
         "warn",
         std::nullopt,
         std::nullopt,
         {{"rect", fillRule("warn", blue)}, {"", fillRule("warn", red)}},
         blue},
        {"own attribute beats rules", "warn", std::nullopt, green, {{"", fillRule("warn", red)}}, green},
        {"element rule applies without class", "", std::nullopt, std::nullopt, {{"rect", fillRule("", blue)}}, blue},
        {"element rule applies to a node with a class",
         "other",
         std::nullopt,
         std::nullopt,
         {{"rect", fillRule("", blue)}},
         blue},
        {"other element untouched", "", std::nullopt, std::nullopt, {{"circle", fillRule("", blue)}}, std::nullopt},
        {"unmatched class", "a", std::nullopt, std::nullopt, {{"", fillRule("b", red)}}, std::nullopt},
        {"one of several classes", "  a\tb  c ", std::nullopt, std::nullopt, {{"", fillRule("b", red)}}, red},
        {"id rule last",
         "",
         QStringLiteral("logo"),
         std::nullopt,
         {{"#logo", fillRule("", red)}, {"rect", fillRule("", blue)}},
         blue},
        {"id rule applies", "", QStringLiteral("logo"), std::nullopt, {{"#logo", fillRule("", red)}}, red},
        {"id rule with a class does not apply",
         "x",
         QStringLiteral("logo"),
         std::nullopt,
         {{"#logo", fillRule("x", red)}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SvgStylesheet sheet;
        // Rules are appended under their key, so each list keeps document order among the rules of
        // that key.
        for (const auto& [key, r] : c.rules) sheet[key].append(r);
        SvgRect node;
        node.setStyleClass(c.nodeClass);
        node.id = c.nodeId;
        // Has to be set before the sheet is applied, since the sheet only fills a fill that is
        // still unset.
        if (c.ownFill) node.paint().fillColor = SvgColor::value(*c.ownFill);
        node.applyStylesheet(sheet, {});
        // Looks without creating: paint() would make an empty paint and hide whether the sheet had
        // made one.
        const SvgPaint* p = node.paintOrNull();
        if (c.expected) {
            ASSERT_TRUE(p) << c.name;
            EXPECT_EQ(p->fillColor, SvgColor::value(*c.expected)) << c.name;
        } else {
            // A node that no rule touched may have no paint at all or one whose fill is still
            // inherit; both mean the same.
            EXPECT_TRUE(!p || p->fillColor.isInherit()) << c.name;
        }
    }
}

// Transforms are multiplied, not just filled in, so applying a rule twice is visible. A rule
// without a class could match a node without a class both as an element rule and as an
// element-and-class rule, and the scale would then be 4 instead of 2.
TEST(Model, ElementRuleTransformAppliesOnceToNodeWithoutClass) {
    SvgStylesheet sheet;
    sheet[QStringLiteral("rect")].append(rule(QString(), [](Style& s) { s.transform = MutableAffine::scale(2, 2); }));
    SvgRect node;
    node.applyStylesheet(sheet, {});
    EXPECT_EQ(node.transform, MutableAffine::scale(2, 2));
}

TEST(Model, StylesheetRecursesIntoGroupsAndText) {
    SvgStylesheet sheet;
    sheet[QString()].append(fillRule("hot", red));
    sheet[QStringLiteral("tspan")].append(fillRule("", blue));
    auto group = std::make_shared<SvgGroup>();
    auto rect = std::make_shared<SvgRect>();
    rect->setStyleClass(QStringLiteral("hot"));
    auto text = std::make_shared<SvgText>();
    text->setStyleClass(QStringLiteral("hot"));
    // The span has no class, so the class rule passes it by and only the tspan rule can colour it.
    auto span = std::make_shared<SvgTextSpan>();
    text->root->parts.push_back(span);
    group->children = {rect, text};
    group->applyStylesheet(sheet, {});
    EXPECT_EQ(rect->paint().fillColor, SvgColor::value(red));
    EXPECT_EQ(text->root->paint().fillColor, SvgColor::value(red)); // the text's paint is its root span's
    // Compares addresses: the text node and its root span share one paint object, so writing to
    // either changes both.
    EXPECT_EQ(&text->paint(), &text->root->paint());
    EXPECT_EQ(span->paint().fillColor, SvgColor::value(blue));
    // The group has no class and no rule is filed under its tag. It stays unset although its
    // children were styled through it.
    EXPECT_TRUE(group->paint().fillColor.isInherit());
}

// The same rule as in StyleApplyTransformAndAttributes, this time reached through a whole sheet.
TEST(Model, RuleDisplayNoneDoesNotHide) {
    SvgStylesheet sheet;
    sheet[QStringLiteral("rect")].append(rule(QString(), [](Style& s) { s.display = false; }));
    SvgRect node;
    node.applyStylesheet(sheet, {});
    EXPECT_TRUE(node.display);
}

TEST(Model, TextStyleTakeFrom) {
    // Relative values behave differently from other set fields: they stay relative in meaning but
    // take the rule's value as their base. Larger over 10 gives 12 and bolder over w700 gives
    // w800, while the anchor, being set and not relative, keeps end.
    SvgTextStyle node;
    node.fontSize = SvgFontSize::relative(SvgFontSize::larger);
    node.fontWeight = SvgFontWeight::bolder();
    node.textAnchor = SITextAnchor::end;
    SvgTextStyle r;
    r.fontSize = SvgFontSize::absolute(10);
    r.fontWeight = SvgFontWeight::absolute(SIFontWeight::w700);
    r.textAnchor = SITextAnchor::middle;
    r.fontFamily = QStringList{QStringLiteral("Arial")};
    node.takeFrom(r);
    EXPECT_NEAR(node.fontSize->toSI(), 12, 1e-9); // relative to the rule's size
    EXPECT_EQ(node.fontWeight->toSI(), SIFontWeight::w800);
    EXPECT_EQ(node.textAnchor, SITextAnchor::end);
    EXPECT_EQ(node.fontFamily, QStringList{QStringLiteral("Arial")});
}

TEST(Model, Cascade) {
    SvgIdLookup ids;
    QStringList warnings;
    // The parent starts from the root defaults and gets values of each sort: one that is
    // inherited, one that is not, and one that the child overrides.
    SvgPaint parent = SvgPaint::rootDefaults([] { return QRectF(0, 0, 10, 10); });
    parent.hidden = true;
    parent.mask = QStringLiteral("m");
    parent.strokeWidth = 4;
    SvgPaint own;
    own.fillColor = SvgColor::reference(QStringLiteral("nope"));
    own.strokeWidth = 2;
    const SvgPaint c = own.cascade(parent, &ids, [&](const QString& w) { warnings << w; });
    // The failed reference turns into transparent white here, not into the black fill that the
    // parent carries.
    EXPECT_EQ(c.fillColor, SvgColor::value(0x00FFFFFF));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Gradient nope not found")});
    // Neither colour is set on the child, so both come from the root defaults by way of the
    // parent.
    EXPECT_EQ(c.strokeColor, SvgColor::none());
    EXPECT_EQ(c.currentColor, SvgColor::current());
    EXPECT_EQ(c.strokeWidth, 2);
    EXPECT_EQ(c.hidden, true);       // visibility is inherited
    EXPECT_EQ(c.mask, std::nullopt); // a mask is not
    // Checked first because calling an empty std::function throws.
    ASSERT_TRUE(c.userSpace);
    EXPECT_EQ(c.userSpace(), QRectF(0, 0, 10, 10));

    SvgPaint clipped;
    clipped.inClipPath = true;
    // Being inside a clip path holds if either side says so. The flag has no unset state, so a
    // child that leaves it false cannot switch it off for a parent that has it.
    EXPECT_TRUE(SvgPaint().cascade(clipped, nullptr, {}).inClipPath);
    EXPECT_TRUE(clipped.cascade(SvgPaint(), nullptr, {}).inClipPath);
}

TEST(Model, RootDefaults) {
    const SvgPaint p = SvgPaint::rootDefaults({});
    EXPECT_EQ(p.fillColor, SvgColor::value(0xFF000000));
    EXPECT_EQ(p.currentColor, SvgColor::current());
    EXPECT_EQ(p.strokeColor, SvgColor::none());
    EXPECT_FALSE(p.inClipPath);
    // These are left unset at the root. For an optional the test asks whether a value is present,
    // not what it is, so even an alpha of 0 would fail here.
    EXPECT_FALSE(p.fillAlpha || p.strokeWidth || p.hidden || p.mask);
    const SvgTextStyle s = SvgTextStyle::rootDefaults();
    EXPECT_EQ(s.textAnchor, SITextAnchor::start);
    EXPECT_EQ(s.fontStyle, SIFontStyle::normal);
    EXPECT_EQ(s.fontWeight->toSI(), SIFontWeight::w400);
    EXPECT_EQ(s.fontSize->toSI(), 12);
    EXPECT_EQ(s.textDecoration, SITextDecoration::none);
    // The font family is the one text field checked here that has no default and stays unset.
    EXPECT_FALSE(s.fontFamily);
    EXPECT_TRUE(SvgTextStyle().isAllInherit());
    EXPECT_FALSE(s.isAllInherit());
}

TEST(Model, Invisibility) {
    // Every case starts from the root defaults, a black fill and no stroke, and changes only what
    // its name says.
    struct Case {
        const char* name;
        bool display;
        std::function<void(SvgPaint&)> set;
        bool invisible;
    } cases[] = {
        {"default black fill", true, [](SvgPaint&) {}, false},
        {"display none", false, [](SvgPaint&) {}, true},
        {"hidden", true, [](SvgPaint& p) { p.hidden = true; }, true},
        {"fill none stroke none", true, [](SvgPaint& p) { p.fillColor = SvgColor::none(); }, true},
        {"fill none stroke none in clip path", true,
         [](SvgPaint& p) {
             // Inside a clip path a shape counts even when it paints nothing, since its outline is
             // what matters. hidden still wins over that, as the next clip path case shows.
             p.fillColor = SvgColor::none();
             p.inClipPath = true;
         },
         false},
        {"hidden in clip path", true,
         [](SvgPaint& p) {
             p.hidden = true;
             p.inClipPath = true;
         },
         true},
        {"stroke only", true,
         [](SvgPaint& p) {
             p.fillColor = SvgColor::none();
             p.strokeColor = SvgColor::value(red);
         },
         false},
        {"stroke alpha 0", true,
         [](SvgPaint& p) {
             // A stroke colour alone is not enough: with alpha 0 it draws nothing, and the fill is
             // none. At the other end a fill alpha of 1 already makes the shape visible.
             p.fillColor = SvgColor::none();
             p.strokeColor = SvgColor::value(red);
             p.strokeAlpha = 0;
         },
         true},
        {"fill alpha 0", true, [](SvgPaint& p) { p.fillAlpha = 0; }, true},
        {"fill alpha 1", true, [](SvgPaint& p) { p.fillAlpha = 1; }, false},
    };
    for (const auto& c : cases) {
        SvgRect node;
        node.display = c.display;
        SvgPaint p = SvgPaint::rootDefaults({});
        c.set(p);
        // display is read from the node, everything else from the paint handed in. The node's own
        // paint is never set, so a caller has to pass the cascaded one.
        EXPECT_EQ(node.isInvisible(p), c.invisible) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Node kinds, creation on first access, cloning

TEST(Model, NodeKindsAndTags) {
    // Kind and tag are separate things. Symbols and masks report g, and definitions, ellipses and
    // polygons carry whatever tag they were built with.
    struct Case {
        SvgNodePtr node;
        SvgNode::Kind kind;
        const char* tag;
    } cases[] = {
        {std::make_shared<SvgGroup>(), SvgNode::Kind::Group, "g"},
        {std::make_shared<SvgRoot>(), SvgNode::Kind::Root, "svg"},
        {std::make_shared<SvgDefs>(), SvgNode::Kind::Defs, "defs"},
        {std::make_shared<SvgDefs>(QStringLiteral("symbol")), SvgNode::Kind::Defs, "symbol"},
        {std::make_shared<SvgSymbol>(), SvgNode::Kind::Symbol, "g"},
        {std::make_shared<SvgMask>(), SvgNode::Kind::Mask, "g"},
        {std::make_shared<SvgUse>(), SvgNode::Kind::Use, "use"},
        {std::make_shared<SvgPath>(), SvgNode::Kind::Path, "path"},
        {std::make_shared<SvgRect>(), SvgNode::Kind::Rect, "rect"},
        {std::make_shared<SvgEllipse>(QStringLiteral("circle")), SvgNode::Kind::Ellipse, "circle"},
        {std::make_shared<SvgPoly>(QStringLiteral("polygon")), SvgNode::Kind::Poly, "polygon"},
        {std::make_shared<SvgImage>(), SvgNode::Kind::Image, "image"},
        {std::make_shared<SvgText>(), SvgNode::Kind::Text, "text"},
        {std::make_shared<SvgGradientNode>(std::make_shared<SvgRadialGradientColor>()), SvgNode::Kind::GradientNode,
         "radialGradient"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.node->kind(), c.kind) << c.tag;
        EXPECT_EQ(c.node->tagName(), QString::fromLatin1(c.tag));
        // Cloning goes through the base pointer and still has to give back the derived kind.
        EXPECT_EQ(c.node->clone()->kind(), c.kind) << c.tag;
        // The gradient node is the one kind here without attributes, and for it asAttributesNode
        // returns null. Callers have to check before they use the result.
        EXPECT_EQ(c.node->isAttributesNode(), c.kind != SvgNode::Kind::GradientNode);
        EXPECT_EQ(asAttributesNode(c.node.get()) != nullptr, c.kind != SvgNode::Kind::GradientNode);
    }
}

TEST(Model, PaintAndStyleCreatedOnFirstAccess) {
    SvgRect r;
    // The OrNull forms only look. They must come before paint() in this test, because that call
    // creates the object for good.
    EXPECT_EQ(r.paintOrNull(), nullptr);
    EXPECT_EQ(r.textStyleOrNull(), nullptr);
    SvgPaint& p = r.paint();
    // A paint made on demand says inherit for all its colours, so creating one does not change how
    // the node draws.
    EXPECT_TRUE(p.fillColor.isInherit() && p.strokeColor.isInherit() && p.currentColor.isInherit());
    EXPECT_FALSE(p.inClipPath);
    EXPECT_NE(r.paintOrNull(), nullptr);
    EXPECT_TRUE(r.textStyle().isAllInherit());
    SvgGroup g;
    EXPECT_NE(g.paintOrNull(), nullptr); // a group has its paint from the start
    SvgText t;
    // The root span of a text has a position from the start, a single 0 for each axis, and reports
    // the tag text, not tspan.
    ASSERT_TRUE(t.root->x && t.root->y);
    EXPECT_EQ(*t.root->x, QList<double>{0.0});
    EXPECT_EQ(t.root->tagName(), QStringLiteral("text"));
}

TEST(Model, CloneIsIndependent) {
    // The tree holds one of each thing a shallow copy would share: a matrix, a paint, a list of
    // children, a gradient and the parts of a text.
    auto root = std::make_shared<SvgRoot>();
    auto g = std::make_shared<SvgGroup>();
    g->id = QStringLiteral("obj");
    g->idIsExported = true;
    g->transform = MutableAffine::translation(1, 2);
    g->setStyleClass(QStringLiteral("a"));
    auto rect = std::make_shared<SvgRect>();
    rect->width = 5;
    rect->paint().fillColor = SvgColor::value(red);
    g->children.push_back(rect);
    auto gradient = std::make_shared<SvgLinearGradientColor>();
    g->children.push_back(std::make_shared<SvgGradientNode>(gradient, QStringLiteral("p")));
    auto text = std::make_shared<SvgText>();
    text->root->parts.push_back(std::make_shared<SvgTextSpanStringComponent>(QStringLiteral("hi")));
    g->children.push_back(text);
    root->children.push_back(g);

    auto copy = std::static_pointer_cast<SvgRoot>(root->clone());
    auto cg = std::static_pointer_cast<SvgGroup>(copy->children.at(0));
    ASSERT_NE(cg, g);
    EXPECT_EQ(cg->id, g->id);
    EXPECT_TRUE(cg->idIsExported);
    EXPECT_EQ(cg->styleClass(), QStringLiteral("a"));
    // Row 0, column 2 holds the shift in x. The matrix is changed in place, so a shared one would
    // show 99 in the original as well.
    cg->transform->set(0, 2, 99);
    EXPECT_EQ(g->transform->get(0, 2), 1);
    auto crect = std::static_pointer_cast<SvgRect>(cg->children.at(0));
    ASSERT_NE(crect, rect);
    crect->paint().fillColor = SvgColor::value(blue);
    EXPECT_EQ(rect->paint().fillColor, SvgColor::value(red));
    auto cgrad = std::static_pointer_cast<SvgGradientNode>(cg->children.at(1));
    EXPECT_NE(cgrad, g->children.at(1));
    EXPECT_EQ(cgrad->gradient, gradient); // gradients are shared
    EXPECT_EQ(cgrad->parentID, QStringLiteral("p"));
    auto ctext = std::static_pointer_cast<SvgText>(cg->children.at(2));
    EXPECT_NE(ctext->root, text->root);
    // Independence reaches down to the parts inside the text's root span.
    EXPECT_NE(ctext->root->parts.at(0), text->root->parts.at(0));
    ctext->paint().fillColor = SvgColor::value(green);
    // The first half guards the second: paint() is called on the original only if a paint exists,
    // so the check itself creates nothing.
    EXPECT_FALSE(text->paintOrNull() && text->paint().fillColor == SvgColor::value(green));
    cg->children.clear();
    EXPECT_EQ(g->children.size(), 3u);
}

// ---------------------------------------------------------------------------------------------
// Gradients

TEST(Model, GradientEffectiveValues) {
    auto base = std::make_shared<SvgLinearGradientColor>();
    base->addStop({0.0, SvgColor::value(red), 255});
    base->addStop({1.0, SvgColor::value(blue), 128});
    base->x2 = SvgCoordinate{50, true};
    base->spreadMethod = SIGradientSpreadMethod::reflect;
    base->objectBoundingBox = false;
    // Sets only x1, so each other value has to come from base through the parent link or, as for
    // y2, which neither sets, from the default.
    auto child = std::make_shared<SvgLinearGradientColor>();
    child->x1 = SvgCoordinate{0.25, false};
    child->setParent(base);

    EXPECT_EQ(child->effectiveStops().size(), 2);
    EXPECT_EQ(child->effectiveX1(), (SvgCoordinate{0.25, false}));
    EXPECT_EQ(child->effectiveX2(), (SvgCoordinate{50, true}));
    EXPECT_EQ(child->effectiveY2(), (SvgCoordinate{0, false}));
    EXPECT_EQ(child->effectiveSpreadMethod(), SIGradientSpreadMethod::reflect);
    EXPECT_FALSE(child->effectiveObjectBoundingBox());
    EXPECT_FALSE(child->effectiveTransform());

    // Coordinates are not taken from a parent of the other kind; the rest is.
    auto radial = std::make_shared<SvgRadialGradientColor>();
    radial->setParent(base);
    EXPECT_EQ(radial->effectiveCx(), (SvgCoordinate{0.5, false}));
    EXPECT_EQ(radial->effectiveR(), (SvgCoordinate{0.5, false}));
    // With nobody setting it, fx gives nullopt, whereas cx, r and fr fall back to numbers.
    EXPECT_EQ(radial->effectiveFx(), std::nullopt);
    EXPECT_EQ(radial->effectiveFr(), (SvgCoordinate{0, false}));
    EXPECT_EQ(radial->effectiveStops().size(), 2);

    auto lin = std::make_shared<SvgLinearGradientColor>();
    EXPECT_TRUE(lin->effectiveObjectBoundingBox());
    EXPECT_TRUE(lin->effectiveStops().isEmpty());
    EXPECT_EQ(lin->effectiveSpreadMethod(), SIGradientSpreadMethod::pad);
    EXPECT_EQ(lin->effectiveX2(), (SvgCoordinate{1, false}));

    // A loop in the chain ends the walk instead of hanging.
    auto a = std::make_shared<SvgLinearGradientColor>();
    auto b = std::make_shared<SvgLinearGradientColor>();
    a->setParent(b);
    b->setParent(a);
    // Neither gradient in the loop sets anything, so after the walk has ended the defaults apply,
    // as they do without a parent.
    EXPECT_TRUE(a->effectiveStops().isEmpty());
    EXPECT_EQ(a->effectiveX2(), (SvgCoordinate{1, false}));

    // The parent link does not keep the parent alive.
    auto orphan = std::make_shared<SvgLinearGradientColor>();
    {
        // temp is the only owner of the parent. While it lives the stop is found through the link;
        // when the block ends the gradient reads as if it had no parent. Something else must
        // therefore own a parent gradient for as long as its values are needed.
        auto temp = std::make_shared<SvgLinearGradientColor>();
        temp->addStop({0.5, SvgColor::value(red), 255});
        orphan->setParent(temp);
        EXPECT_EQ(orphan->effectiveStops().size(), 1);
    }
    EXPECT_TRUE(orphan->effectiveStops().isEmpty());
}

TEST(Model, PaintEqualityIgnoresUserSpace) {
    SvgPaint a, b;
    // Functions held in a std::function cannot be compared with each other, so paints that differ
    // only here count as equal.
    a.userSpace = [] { return QRectF(); };
    EXPECT_EQ(a, b);
    b.fillAlpha = 3;
    EXPECT_NE(a, b);
    SvgTextStyle s, t;
    // The sizes come from two separate calls and must count as equal by their value.
    s.fontSize = SvgFontSize::absolute(3);
    t.fontSize = SvgFontSize::absolute(3);
    EXPECT_EQ(s, t);
    t.fontWeight = SvgFontWeight::bolder();
    EXPECT_NE(s, t);
}
