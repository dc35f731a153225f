// The editable document: pictures before and after each of the templates' edits, the
// independence of earlier pictures, the reuse of nodes and paths between builds, and the
// clone that every build works on.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "DomTestSupport.h"
#include "edit/SvgDOMManager.h"
#include "render/SIExportedID.h"
#include "render/SIPath.h"

namespace tv {

// Reaches the document's private build steps.
class SvgDOMTest : public ::testing::Test {
protected:
    // The body of a TEST_F belongs to a class derived from this one, and friendship is not
    // inherited, so the call to clone_ has to sit here.
    static SvgDOM cloneOf(const SvgDOM& d) { return d.clone_(); }
};

} // namespace tv

using namespace tv;
using tv::testing::at;
using tv::testing::render;

namespace {

// Three exported objects as the scenes hold them: a ("shape" through a use whose target
// sits deep in defs, red), b (green through a class rule), c (black, a taller rectangle).
const char* kScene = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <style>.x { fill: #00ff00 } .hl { fill: #0000ff }</style>
  <defs><g><rect id="shape" width="20" height="20"/></g></defs>
  <g id="a"><g><use href="#shape" fill="#ff0000"/></g></g>
  <g id="b" class="x" transform="translate(40,0)"><rect width="20" height="20"/></g>
  <g id="c" transform="translate(0,40)"><rect width="20" height="30"/></g>
</svg>)svg";

constexpr QRgb kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kBlack = 0xff000000, kNone = 0;

// Looks only at the direct children of the root, so an id inside defs such as shape is not found.
// The cast is unchecked: the id has to belong to a group. An unknown id gives null, and the edits
// below use the result without asking.
std::shared_ptr<SvgGroup> top(SvgDOM& dom, const QString& id) {
    for (const auto& c : dom.root->children)
        if (c->id == id) return std::static_pointer_cast<SvgGroup>(c);
    return nullptr;
}

// Keeps the order of the picture's own list, which lets the cases check stacking order as well as
// presence.
QStringList ids(const ScalableImagePtr& si) {
    QStringList out;
    for (const auto& e : si->exportedIDs()) out << e.id;
    return out;
}

struct EditCase {
    const char* name;
    std::function<void(SvgDOM&)> edit;
    // Each probe lies in the middle of a 20 x 20 cell. The last one is empty at first and is
    // reached only when c moves right or a copy of b moves down.
    QRgb atA, atB, atC, atBelowB; // (10,10), (50,10), (10,50), (50,50)
    QStringList exported;
};

TEST(SvgDOMManager, EachEditShowsInTheNextPictureOnly) {
    const std::vector<EditCase> cases = {
        {"no edit", [](SvgDOM&) {}, kRed, kGreen, kBlack, kNone, {"a", "b", "c"}},
        {"hide a group", [](SvgDOM& d) { top(d, "b")->display = false; }, kRed, kNone, kBlack, kNone, {"a", "c"}},
        {"move the translation in place",
         [](SvgDOM& d) { top(d, "c")->transform->set(0, 2, 40); },
         kRed,
         kGreen,
         kNone,
         kBlack,
         {"a", "b", "c"}},
        {"reset to identity",
         [](SvgDOM& d) { top(d, "b")->transform = MutableAffine(); },
         kGreen,
         kNone,
         kBlack,
         kNone,
         {"a", "b", "c"}},
        {"copy another node's matrix",
         [](SvgDOM& d) { top(d, "c")->transform = top(d, "b")->transform->mutableCopy(); },
         kRed,
         kBlack,
         kNone,
         kNone,
         {"a", "b", "c"}},
        {"append a class",
         [](SvgDOM& d) { top(d, "b")->setStyleClass(top(d, "b")->styleClass() + " hl"); },
         kRed,
         kBlue,
         kBlack,
         kNone,
         {"a", "b", "c"}},
        {"replace the class-only rules",
         [](SvgDOM& d) {
             // The class sits on the rule while the empty key marks it as class-only. Assigning a
             // new list drops both rules of the scene, and b turns from green to red.
             auto rule = std::make_shared<Style>();
             rule->setStyleClass("x");
             rule->paint().fillColor = SvgColor::value(kRed);
             (*d.stylesheet)[QString()] = {rule};
         },
         kRed,
         kRed,
         kBlack,
         kNone,
         {"a", "b", "c"}},
        {"bring to the front",
         [](SvgDOM& d) {
             // The local pointer keeps the group alive between erase and push_back. Later children
             // are drawn on top, so moving to the end of the list means moving to the front.
             auto a = top(d, "a");
             auto& ch = d.root->children;
             ch.erase(std::find(ch.begin(), ch.end(), a));
             ch.push_back(a);
         },
         kRed,
         kGreen,
         kBlack,
         kNone,
         {"b", "c", "a"}},
        {"clone with a new id",
         [](SvgDOM& d) {
             // The clone still carries the id b, so it is renamed before it joins the tree and the
             // id map. Only its shift in y is changed: it keeps 40 in x and lands at (40,40), over
             // the last probe.
             auto b2 = std::static_pointer_cast<SvgGroup>(top(d, "b")->clone());
             b2->id = "b2";
             b2->transform->set(1, 2, 40);
             d.root->children.push_back(b2);
             d.idLookup->insert("b2", b2);
         },
         kRed,
         kGreen,
         kBlack,
         kGreen,
         {"a", "b", "c", "b2"}},
        {"remove with its id",
         [](SvgDOM& d) {
             auto& ch = d.root->children;
             // The argument of find is looked up before erase runs, so a is still in the list at
             // that point. The id map is separate from the tree and is updated on its own.
             ch.erase(std::find(ch.begin(), ch.end(), top(d, "a")));
             d.idLookup->remove("a");
         },
         kNone,
         kGreen,
         kBlack,
         kNone,
         {"b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each case, so edits do not add up. The list of ids may name one that
        // does not exist yet: b2 is exported only in the case that creates it.
        auto m = SvgDOMManager::fromString(kScene, {"a", "b", "c", "b2"});
        const ScalableImagePtr before = m.build();
        // Drawn before the edit, because the same picture is drawn again at the end and must match
        // it pixel for pixel.
        const QImage beforeImg = render(before);
        // Edits go straight into the live document. They show only in what the next build returns.
        c.edit(m.dom());
        const ScalableImagePtr after = m.build();
        const QImage img = render(after);
        EXPECT_EQ(at(img, 10, 10), c.atA);
        EXPECT_EQ(at(img, 50, 10), c.atB);
        EXPECT_EQ(at(img, 10, 50), c.atC);
        EXPECT_EQ(at(img, 50, 50), c.atBelowB);
        EXPECT_EQ(ids(after), c.exported);
        EXPECT_EQ(m.lastBuilt(), after);
        // The earlier picture is untouched by the edit and by the build after it.
        EXPECT_NE(before, after);
        EXPECT_EQ(render(before), beforeImg);
        EXPECT_EQ(ids(before), QStringList({"a", "b", "c"}));
    }
}

// Searches the whole tree for the node that wraps an exported object, and returns null if there is
// none. The search does not stop at a hit, so the last match in drawing order would win. The
// returned pointer is valid only while the picture lives.
const SIExportedID* exportedNode(const ScalableImagePtr& si, const QString& id) {
    const SIExportedID* found = nullptr;
    std::function<void(const SIRenderablePtr&)> walk = [&](const SIRenderablePtr& n) {
        if (n->kind() == SIRenderable::Kind::exportedID && static_cast<const SIExportedID&>(*n).id() == id)
            found = static_cast<const SIExportedID*>(n.get());
        n->forEachChild(walk);
    };
    for (const auto& n : si->renderables()) walk(n);
    return found;
}

TEST(SvgDOMManager, RebuildsReuseUnchangedNodesAndOnlyCurrentPaths) {
    auto m = SvgDOMManager::fromString(kScene, {"a", "b", "c"});
    // Held until the end of the test: the nodes of this picture stay allocated, so an equal
    // address later on really means the same node.
    const auto first = m.build();
    ASSERT_TRUE(m.lastPaths());
    EXPECT_EQ(m.lastPaths()->size(), 2u); // the 20x20 shape (three uses of it) and c's rectangle

    top(m.dom(), "c")->transform->set(0, 2, 30);
    const auto second = m.build();
    // Unmoved objects are the very nodes of the previous picture; the moved one is new.
    EXPECT_EQ(exportedNode(first, "a"), exportedNode(second, "a"));
    EXPECT_EQ(exportedNode(first, "b"), exportedNode(second, "b"));
    EXPECT_NE(exportedNode(first, "c"), exportedNode(second, "c"));
    // The moved rectangle draws with the platform path of the previous build.
    auto pathOf = [](const SIExportedID* e) {
        // Follows the first child at each level until it meets a path. This suits c, whose group
        // holds a single rectangle.
        const SIRenderable* n = e->child().get();
        while (n->kind() != SIRenderable::Kind::path) {
            const SIRenderable* next = nullptr;
            // forEachChild cannot be stopped early, so the first child is kept and the others are
            // ignored.
            n->forEachChild([&](const SIRenderablePtr& c) { next = next ? next : c.get(); });
            if (!next) return static_cast<const QPainterPath*>(nullptr);
            n = next;
        }
        return static_cast<const SIPath*>(n)->path().get();
    };
    EXPECT_EQ(pathOf(exportedNode(first, "c")), pathOf(exportedNode(second, "c")));

    // A shape gone from the document leaves the table at the next build.
    auto& ch = m.dom().root->children;
    // With c gone its 20 x 30 outline has no user left, and only the 20 x 20 one remains in the
    // table.
    ch.erase(std::find(ch.begin(), ch.end(), top(m.dom(), "c")));
    m.build();
    EXPECT_EQ(m.lastPaths()->size(), 1u);
}

TEST(SvgDOMManager, ParseFailuresReachTheCaller) {
    // Three different failures: broken XML, sound XML with the wrong root element, and no content
    // at all.
    for (const char* text : {"<svg><g></svg", "<html/>", ""}) {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW(SvgDOMManager::fromString(text));
    }
}

TEST_F(SvgDOMTest, CloneIsIndependentAndABuiltCloneCannotBeClonedAgain) {
    auto m = SvgDOMManager::fromString(kScene, {"a"});
    SvgDOM& dom = m.dom();
    SvgDOM copy = cloneOf(dom);
    // The clone starts without an id map, since the one of the document leads to the document's
    // own nodes.
    EXPECT_FALSE(copy.idLookup);
    EXPECT_EQ(copy.stylesheet, dom.stylesheet);
    EXPECT_EQ(copy.width, dom.width);
    // Ids deep in the tree are found in the clone's map, computed on first use.
    ASSERT_TRUE(copy.ensureIdLookup().contains("shape"));
    // The same id has to lead to the clone's node. Otherwise a reference resolved while building a
    // clone would reach back into the document.
    EXPECT_NE(copy.ensureIdLookup().value("shape"), dom.idLookup->value("shape"));

    // Everything an edit can change in place is the clone's own.
    auto original = top(dom, "b");
    auto cloned = top(copy, "b");
    ASSERT_TRUE(cloned);
    // Each change here is made in place, because replacing a whole member would not reveal that it
    // was shared.
    cloned->transform->set(0, 2, 99);
    cloned->display = false;
    cloned->setStyleClass("other");
    cloned->paint().fillColor = SvgColor::value(kRed);
    cloned->children.clear();
    cloned->id = "renamed";
    EXPECT_EQ(original->transform->get(0, 2), 40);
    EXPECT_TRUE(original->display);
    EXPECT_EQ(original->styleClass(), "x");
    // b is green through its class rule alone, so the fill on the document's own node is still
    // unset.
    EXPECT_TRUE(original->paint().fillColor.isInherit());
    EXPECT_EQ(original->children.size(), 1u);
    EXPECT_EQ(original->id, "b");

    m.build(); // builds a clone, never the document itself
    EXPECT_FALSE(dom.built);
    // Sets the flag by hand, in place of a real build.
    copy.built = true;
    // A try block is used because the message is checked too. FAIL covers the case where nothing
    // is thrown.
    try {
        cloneOf(copy);
        FAIL() << "a built document was cloned";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Parse graph has already been built");
    }
}

} // namespace

namespace {

// Objects that refer only to their own gradient, as the templates' scenes do: rebuilds keep
// the parts of the unedited ones.
QString ownGradientScene() {
    // Object i sits at x = 40 * i and is 30 wide, so the three stand side by side with gaps of 10
    // and fill the 120 x 60 picture. %1 is the number, used in all the ids, and %2 is the shift.
    QString s = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60">
      <style>.hl { stroke: #0000ff; stroke-width: 4 }</style>)svg";
    for (int i = 0; i < 3; ++i)
        s += QStringLiteral(R"svg(<g id="obj%1"><g transform="translate(%2,10)"><g>
          <defs><linearGradient id="g%1"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/></linearGradient></defs>
          <g><rect width="30" height="30" fill="url(#g%1)"/><text y="40" font-size="8">O%1</text></g>
        </g></g></g>)svg")
                 .arg(i)
                 .arg(i * 40);
    return s + "</svg>";
}

// Goes down the fixed nesting of ownGradientScene: object, placement group, inner group, drag
// layer. The definitions come first in the inner group, hence back() for the layer. The casts are
// unchecked and hold only for this scene; the reference points into the live document.
SvgGroup& dragLayerOf(SvgDOM& d, const QString& id) {
    auto& placement = static_cast<SvgGroup&>(*top(d, id)->children.front());
    auto& inner = static_cast<SvgGroup&>(*placement.children.front());
    return static_cast<SvgGroup&>(*inner.children.back());
}

// The text node serves as a marker for a part: if its address is the same in two pictures, the
// part was taken over and not built again.
const SIRenderable* textUnder(const SIExportedID* e) {
    const SIRenderable* found = nullptr;
    std::function<void(const SIRenderablePtr&)> walk = [&](const SIRenderablePtr& n) {
        if (n->kind() == SIRenderable::Kind::text) found = n.get();
        n->forEachChild(walk);
    };
    walk(e->child());
    return found;
}

TEST(SvgDOMManager, RebuildsOfEditedPartsDrawAsFullBuilds) {
    auto m = SvgDOMManager::fromString(ownGradientScene(), {"obj0", "obj1", "obj2", "obj1copy"});
    struct Step {
        const char* name;
        std::function<void(SvgDOM&)> edit;
        bool keepsObj2; // obj2 is unedited and its part is kept (its text node is the same)
    };
    // The steps run in order on one manager and build on each other, so moving or dropping one can
    // break those after it: the copy must exist before it is removed, and the layer needs a matrix
    // before it is changed in place.
    const std::vector<Step> steps = {
        {"first build", [](SvgDOM&) {}, false},
        {"drag obj1",
         [](SvgDOM& d) {
             // The layer has no transform in the scene, so the first drag assigns one. The next
             // step changes that same matrix in place, from (5,7) to (9,7), and a build has to
             // notice both sorts of edit.
             auto& layer = dragLayerOf(d, "obj1");
             layer.transform = MutableAffine::translation(5, 7);
         },
         true},
        {"drag obj1 further", [](SvgDOM& d) { dragLayerOf(d, "obj1").transform->set(0, 2, 9); }, true},
        {"hide obj0", [](SvgDOM& d) { top(d, "obj0")->display = false; }, true},
        {"show obj0", [](SvgDOM& d) { top(d, "obj0")->display = true; }, true},
        {"obj0 to the front",
         [](SvgDOM& d) {
             auto o = top(d, "obj0");
             auto& ch = d.root->children;
             ch.erase(std::find(ch.begin(), ch.end(), o));
             ch.push_back(o);
         },
         true},
        {"highlight obj1", [](SvgDOM& d) { top(d, "obj1")->setStyleClass(" hl"); }, true},
        {"replace the class-only rules",
         [](SvgDOM& d) {
             // obj2 does not carry the class hl and looks the same afterwards. Its part is still
             // built again, because a change to the sheet may concern any object.
             auto rule = std::make_shared<Style>();
             rule->setStyleClass("hl");
             rule->paint().strokeColor = SvgColor::value(0xff00ff00);
             (*d.stylesheet)[QString()] = {rule};
         },
         false},
        {"copy obj1 (its gradient id now twice)",
         [](SvgDOM& d) {
             auto copy = std::static_pointer_cast<SvgGroup>(top(d, "obj1")->clone());
             copy->id = "obj1copy";
             // Moves the copy through its placement group, from y = 10 to y = 30, so that it does
             // not cover obj1 exactly.
             static_cast<SvgGroup&>(*copy->children.front()).transform->set(1, 2, 30);
             d.root->children.push_back(copy);
             d.idLookup->insert("obj1copy", copy);
         },
         true},
        {"remove the copy",
         [](SvgDOM& d) {
             auto& ch = d.root->children;
             ch.erase(std::find(ch.begin(), ch.end(), top(d, "obj1copy")));
         },
         true},
        {"no edit", [](SvgDOM&) {}, true},
        {"root fill", [](SvgDOM& d) { d.root->paint().fillColor = SvgColor::value(0xff00ff00); }, false},
        {"obj2 refers to obj0's gradient (an edited clone in the rectangle's place)",
         [](SvgDOM& d) {
             auto& layer = dragLayerOf(d, "obj2");
             // The edit is made on a clone that then takes the old rectangle's place. From here on
             // obj2 depends on a gradient outside itself.
             auto rect = layer.children.front()->clone();
             static_cast<SvgRect&>(*rect).paint().fillColor = SvgColor::reference("g0");
             layer.children.front() = rect;
         },
         false},
        {"obj2 hidden one level down, then its drag layer moved",
         [](SvgDOM& d) {
             // Two edits in different objects before a single build; both have to show in the
             // picture.
             static_cast<SvgGroup&>(*top(d, "obj2")->children.front()).display = false;
             dragLayerOf(d, "obj1").transform->set(1, 2, 3);
         },
         false},
    };
    ScalableImagePtr previous;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit(m.dom());
        const ScalableImagePtr built = m.build();
        // The full build is the yardstick: whatever the normal build takes over from earlier
        // pictures, the image, the ids and the bounds must come out the same.
        const ScalableImagePtr full = m.buildAfresh();
        EXPECT_EQ(render(built, 120, 60), render(full, 120, 60));
        EXPECT_EQ(ids(built), ids(full));
        // Stops the test if the lengths differ, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(built->exportedIDs().size(), full->exportedIDs().size());
        for (std::size_t i = 0; i < built->exportedIDs().size(); ++i)
            EXPECT_EQ(built->exportedIDs()[i].bounds, full->exportedIDs()[i].bounds);
        // The first step has nothing to be compared with, so its keepsObj2 is not looked at.
        if (previous) {
            // previous still owns its nodes at this point, so a node built anew cannot turn up at
            // the old address.
            const bool kept = textUnder(exportedNode(previous, "obj2")) == textUnder(exportedNode(built, "obj2"));
            EXPECT_EQ(kept, step.keepsObj2);
        }
        previous = m.build(); // the shortcut's own chain continues from here
    }
}

} // namespace
