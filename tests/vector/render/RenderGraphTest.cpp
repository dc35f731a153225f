// Building render graphs from documents made by hand: sharing, group emission,
// paint conversion, resolution warnings and the limits for hostile documents.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "emit/SvgDomBuild.h"
#include "render/SIExportedID.h"
#include "render/SIGenericDagBuilder.h"
#include "render/SIGroup.h"
#include "render/SIPath.h"

using namespace tv;

namespace {

// Carries the finished picture together with the warnings gathered while building it, so that a
// test can check both results of one run.
struct Built {
    ScalableImagePtr si;
    QStringList warnings;
};

// Puts a hand-made tree into a document with an empty stylesheet and sends it through the same
// builder for each test. Passing nullopt for w or h leaves that size unset in the document.
Built build(const std::shared_ptr<SvgRoot>& root, std::optional<double> w = 100, std::optional<double> h = 100) {
    SvgDOM dom;
    dom.root = root;
    dom.stylesheet = std::make_shared<SvgStylesheet>();
    dom.width = w;
    dom.height = h;
    Built out;
    // The callback writes into out by reference, so out has to be declared before b and outlive
    // it.
    SIGenericDagBuilder b([&out](const QString& s) { out.warnings << s; });
    SvgDomBuild::build(dom, b);
    out.si = b.si();
    return out;
}

// Makes a new node on each call. Two calls with equal arguments give equal but distinct objects,
// so any sharing seen later comes from the builder and not from the input. The fill is ARGB,
// opaque red by default.
std::shared_ptr<SvgRect> rect(double x, double y, double w, double h, quint32 fill = 0xffff0000) {
    auto r = std::make_shared<SvgRect>();
    r->x = x, r->y = y, r->width = w, r->height = h;
    r->paint().fillColor = SvgColor::value(fill);
    return r;
}

// The cast is unchecked: call it only on a node known to be a path. The reference lasts no longer
// than the node itself.
const SIPath& asPath(const SIRenderablePtr& n) {
    return static_cast<const SIPath&>(*n);
}

TEST(RenderGraph, SharingAndGroupEmission) {
    { // Equal geometry and paint: one node, reached twice.
        auto root = std::make_shared<SvgRoot>();
        root->children = {rect(0, 0, 10, 10), rect(0, 0, 10, 10)};
        const Built b = build(root);
        const auto& top = b.si->renderables();
        ASSERT_EQ(top.size(), 1u); // the root itself, with two children
        const auto& g = static_cast<const SIGroup&>(*top[0]);
        ASSERT_EQ(g.children().size(), 2u);
        // Compares addresses, not contents: two equal nodes would not be enough here.
        EXPECT_EQ(g.children()[0].get(), g.children()[1].get());
    }
    { // Different paints: two nodes over one platform path.
        auto root = std::make_shared<SvgRoot>();
        root->children = {rect(0, 0, 10, 10), rect(0, 0, 10, 10, 0xff00ff00)};
        const Built b = build(root);
        const auto& g = static_cast<const SIGroup&>(*b.si->renderables()[0]);
        EXPECT_NE(g.children()[0].get(), g.children()[1].get());
        // The fill is not part of the geometry, so both nodes can hold the same path object even
        // though their paints differ.
        EXPECT_EQ(asPath(g.children()[0]).path().get(), asPath(g.children()[1]).path().get());
    }
    { // A group with one child and nothing else adds no group.
        auto root = std::make_shared<SvgRoot>();
        auto inner = std::make_shared<SvgGroup>();
        inner->children = {rect(0, 0, 10, 10)};
        root->children = {inner};
        // Copies the list, because the temporary Built is gone after this statement and a
        // reference into its picture would dangle. Both the root and inner hold a single child
        // here, so both vanish and the path itself is on top.
        const auto top = build(root).si->renderables();
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(top[0]->kind(), SIRenderable::Kind::path);
    }
}

// One fill conversion: the colour as ARGB, an optional opacity from 0 to 255, and the ARGB colour
// that the path must end up with.
struct PaintCase {
    const char* name;
    quint32 fill;
    std::optional<int> fillAlpha;
    bool inClip;
    quint32 expected;
};

TEST(RenderGraph, PaintConversion) {
    // In the first case opacity 64 is 0x40 and takes the place of alpha 0x80, giving 0x40ff0000.
    // Multiplying the two would give about 0x20 instead. In the clip case both the colour and the
    // opacity of 10 are ignored.
    const PaintCase cases[] = {
        {"opacity replaces the colour's own alpha", 0x80ff0000, 64, false, 0x40ff0000},
        {"no opacity keeps the alpha", 0x80ff0000, std::nullopt, false, 0x80ff0000},
        {"inside a clip path paints opaque white", 0xff123456, 10, true, 0xffffffff},
    };
    for (const auto& c : cases) {
        auto root = std::make_shared<SvgRoot>();
        auto r = rect(0, 0, 10, 10, c.fill);
        r->paint().fillAlpha = c.fillAlpha;
        r->paint().inClipPath = c.inClip;
        root->children = {r};
        // The rectangle is the root's only child, so no group is made around it and top[0] can be
        // read as a path.
        const auto top = build(root).si->renderables();
        ASSERT_EQ(top.size(), 1u) << c.name;
        EXPECT_EQ(asPath(top[0]).paintSpec().fillColor.argb(), c.expected) << c.name;
    }
}

TEST(RenderGraph, ExportedIdsIncludeTranslationAndDropHiddenNodes) {
    auto root = std::make_shared<SvgRoot>();
    auto moved = std::make_shared<SvgGroup>();
    moved->transform = MutableAffine::translation(50, 20);
    moved->id = QStringLiteral("a");
    moved->idIsExported = true;
    moved->children = {rect(0, 0, 10, 10)};
    auto hidden = std::make_shared<SvgGroup>();
    hidden->id = QStringLiteral("b");
    hidden->idIsExported = true;
    // The subtree is switched off although its id is marked for export. Being hidden must win, or
    // the list below would have two entries.
    hidden->display = false;
    hidden->children = {rect(0, 0, 10, 10)};
    root->children = {moved, hidden};
    const Built b = build(root);
    const auto& ids = b.si->exportedIDs();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].id, "a");
    // The rectangle lies at the origin of its group, and the group's own translation moves it to
    // (50, 20). The exported bounds are therefore in the coordinates outside the group.
    EXPECT_EQ(ids[0].bounds, QRectF(50, 20, 10, 10));
}

TEST(RenderGraph, ReferenceProblemsWarnAndBuildTheRest) {
    auto root = std::make_shared<SvgRoot>();
    auto loopGroup = std::make_shared<SvgGroup>();
    loopGroup->id = QStringLiteral("g");
    auto useParent = std::make_shared<SvgUse>();
    // This use sits inside the group it names, so following the reference leads back to an
    // ancestor. useSelf below makes the shorter loop, by naming its own id.
    useParent->childID = QStringLiteral("g");
    auto useSelf = std::make_shared<SvgUse>();
    useSelf->id = QStringLiteral("self");
    useSelf->childID = QStringLiteral("self");
    auto useMissing = std::make_shared<SvgUse>();
    useMissing->childID = QStringLiteral("nope");
    loopGroup->children = {rect(0, 0, 5, 5), useParent};
    auto masked = rect(0, 0, 5, 5);
    masked->paint().mask = QStringLiteral("m");
    root->children = {loopGroup, useSelf, useMissing, masked};
    const Built b = build(root);
    // Calling contains on the list matches a whole entry, so the leading spaces are part of the
    // expected text. Tests that join the list first look for a fragment only.
    EXPECT_TRUE(b.warnings.contains("    Ignoring <use> that refers to itself.")) << b.warnings.join("|").toStdString();
    EXPECT_TRUE(b.warnings.contains("    <use> references nonexistent nope"));
    EXPECT_TRUE(b.warnings.contains("    rect references nonexistent mask m"));
    EXPECT_FALSE(b.si->renderables().empty());
}

TEST(RenderGraph, HostileDocumentsEndWithWarnings) {
    { // Ten uses of ten uses of ... 17 levels: 10^17 shapes if drawn naively.
        auto root = std::make_shared<SvgRoot>();
        auto defs = std::make_shared<SvgDefs>();
        auto leaf = std::make_shared<SvgGroup>();
        leaf->id = QStringLiteral("l0");
        leaf->children = {rect(0, 0, 1, 1)};
        defs->children.push_back(leaf);
        // Each level refers ten times to the level beneath it. The document stays small, with 170
        // uses in these groups, while the drawing it describes grows tenfold per level.
        for (int level = 1; level <= 17; ++level) {
            auto g = std::make_shared<SvgGroup>();
            g->id = QStringLiteral("l%1").arg(level);
            for (int i = 0; i < 10; ++i) {
                auto u = std::make_shared<SvgUse>();
                u->childID = QStringLiteral("l%1").arg(level - 1);
                // A different offset for each use keeps the ten references from being equal to one
                // another.
                u->transform = MutableAffine::translation(i, 0);
                g->children.push_back(u);
            }
            defs->children.push_back(g);
        }
        auto top = std::make_shared<SvgUse>();
        top->childID = QStringLiteral("l17");
        root->children = {defs, top};
        const Built b = build(root);
        EXPECT_TRUE(b.warnings.join("|").contains("Drawing stopped")) << b.warnings.join("|").toStdString();
    }
    { // Groups nested 100,000 deep.
        auto root = std::make_shared<SvgRoot>();
        std::shared_ptr<SvgGroup> g = root;
        // Holds an owner for each nested group, so that the chain can later be taken apart without
        // one group's destruction setting off the next.
        std::vector<std::shared_ptr<SvgGroup>> keep;
        for (int i = 0; i < 100000; ++i) {
            auto c = std::make_shared<SvgGroup>();
            // The rectangle beside c gives each of these groups a second child, so the chain is
            // not made of the one-child groups that add no group of their own.
            g->children = {c, rect(0, 0, 1, 1)};
            keep.push_back(c);
            g = c;
        }
        const Built b = build(root);
        EXPECT_TRUE(b.warnings.join("|").contains("Nesting deeper than"));
        // Unlink from the bottom so destruction does not recurse 100,000 deep.
        for (auto it = keep.rbegin(); it != keep.rend(); ++it) (*it)->children.clear();
        // The root is not in keep, so its link to the first nested group is cut separately.
        root->children.clear();
    }
}

TEST(RenderGraph, GradientParentLoopsEnd) {
    auto root = std::make_shared<SvgRoot>();
    auto ga = std::make_shared<SvgLinearGradientColor>();
    auto gb = std::make_shared<SvgLinearGradientColor>();
    // Only this gradient has a stop; gb gets none.
    ga->addStop({0, SvgColor::value(0xff0000ff), 255});
    auto a = std::make_shared<SvgGradientNode>(ga, QStringLiteral("b"));
    a->id = QStringLiteral("a");
    auto b = std::make_shared<SvgGradientNode>(gb, QStringLiteral("a"));
    b->id = QStringLiteral("b");
    auto r = rect(0, 0, 10, 10);
    // Resolution starts at a, goes to its parent b, and from there would return to a. The expected
    // warning names b, where the loop closes.
    r->paint().fillColor = SvgColor::reference(QStringLiteral("a"));
    root->children = {a, b, r};
    const Built built = build(root);
    EXPECT_TRUE(built.warnings.join("|").contains("Gradient references itself:  b"));
    // The broken gradient chain must not cost the document its shape.
    ASSERT_EQ(built.si->renderables().size(), 1u);
}

TEST(RenderGraph, PaintedPixels) {
    auto root = std::make_shared<SvgRoot>();
    auto half = std::make_shared<SvgGroup>();
    half->groupAlpha = 128;
    // The two opaque black squares overlap from 5 to 10 on both axes, which makes group opacity
    // differ from opacity applied to each child.
    half->children = {rect(0, 0, 10, 10, 0xff000000), rect(5, 5, 10, 10, 0xff000000)};
    root->children = {half};
    const Built b = build(root, 20, 20);
    QImage img(20, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    b.si->paint(p);
    p.end();
    // This pixel lies in the overlap. Fading the finished group once over white gives 255 * (1 -
    // 128/255) = 127, the same as where one square covers. Fading each square alone would darken
    // it to about 63.
    EXPECT_NEAR(qRed(img.pixel(7, 7)), 127, 2);
    EXPECT_NEAR(qRed(img.pixel(2, 2)), 127, 2);
    // Outside both squares the white background must stay untouched.
    EXPECT_EQ(qRed(img.pixel(18, 2)), 255);
}

} // namespace
