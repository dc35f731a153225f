// Every rebuild of the editable document against a full build of the same state: the
// templates' edits applied at random to varied scenes, then one fixture per fault that a
// shortcut of the rebuild could make (rules that refer to shared definitions, rules on the
// svg element, copies that repeat ids, embedded images, the path table).
#include <gtest/gtest.h>

#include <QBuffer>
#include <functional>
#include <random>
#include <set>

#include "DomTestSupport.h"
#include "edit/SvgDOMManager.h"
#include "emit/SvgDomBuild.h"
#include "emit/SvgPathKeys.h"
#include "parse/SvgParser.h"
#include "render/PictureChange.h"
#include "render/SIExportedID.h"

using namespace tv;
using tv::testing::render;

namespace {

// The size at which pictures are rendered and the size written into the random scenes. The fixed
// scenes repeat 120 and 90 as literals, so a change here has to be made there too.
constexpr int kW = 120, kH = 90;

// The document as it stands, built from nothing: no earlier picture, paths or parts.
ScalableImagePtr fullBuild(const SvgDOM& dom) {
    // The root is cloned, so this build works on nodes that no earlier build has seen, and the new
    // builder has no previous picture to share from. That makes the result a reference for what a
    // rebuild should draw.
    SvgDOM copy;
    copy.root = std::static_pointer_cast<SvgRoot>(dom.root->clone());
    copy.stylesheet = dom.stylesheet;
    copy.width = dom.width;
    copy.height = dom.height;
    SIGenericDagBuilder builder(nullWarn);
    SvgDomBuild::build(copy, builder);
    return builder.si();
}

// Painted twice: the first paint decodes embedded images, the second is compared.
QImage painted(const ScalableImagePtr& si) {
    render(si, kW, kH);
    return render(si, kW, kH);
}

// Compares the pixels first, then the exported ids with their bounds, position by position. The
// order of the ids therefore matters as well as their values.
void expectSameAsFullBuild(const ScalableImagePtr& built, const SvgDOM& dom) {
    const ScalableImagePtr full = fullBuild(dom);
    EXPECT_TRUE(painted(built) == painted(full)) << "pixels differ from a full build";
    const auto& a = built->exportedIDs();
    const auto& b = full->exportedIDs();
    // The loop indexes both lists with one counter, so unequal lengths have to stop here. ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].id, b[i].id);
        EXPECT_EQ(a[i].bounds, b[i].bounds) << a[i].id.toStdString();
    }
}

// Looks at the direct children of the root only and returns the first match, or null if there is
// none. The cast is unchecked, so the id must belong to a group.
std::shared_ptr<SvgGroup> top(SvgDOM& dom, const QString& id) {
    for (const auto& c : dom.root->children)
        if (c && c->id == id) return std::static_pointer_cast<SvgGroup>(c);
    return nullptr;
}

// The innermost group of an object: where the templates put a drag offset.
SvgGroup& dragLayer(SvgDOM& d, const QString& id) {
    // Follows the first child for as long as it is a group, so the depth depends on the content.
    // An object o0 whose body is a masked group is descended through its placement group and part0
    // to that masked group, where the polygon ends the walk. An empty group ends it too. The id
    // must exist, as the result of top is dereferenced.
    SvgGroup* g = top(d, id).get();
    while (!g->children.empty() && g->children.front()->kind() == SvgNode::Kind::Group)
        g = static_cast<SvgGroup*>(g->children.front().get());
    return *g;
}

// The offset lives in column 2 of the matrix, x in row 0 and y in row 1, and each call adds to it:
// three drags by (5, 0) leave an x offset of 15 on a layer that had none.
void drag(SvgDOM& d, const QString& id, double dx, double dy) {
    SvgGroup& layer = dragLayer(d, id);
    // A layer without a transform gets an identity first, so that there are numbers to add to.
    if (!layer.transform) layer.transform = MutableAffine();
    layer.transform->set(0, 2, layer.transform->get(0, 2) + dx);
    layer.transform->set(1, 2, layer.transform->get(1, 2) + dy);
}

// Later siblings are painted over earlier ones, so the last place is the front. The local pointer
// keeps the object alive between erase and push_back. The id must exist, since erasing at end() is
// undefined.
void toFront(SvgDOM& d, const QString& id) {
    auto o = top(d, id);
    auto& ch = d.root->children;
    ch.erase(std::find(ch.begin(), ch.end(), o));
    ch.push_back(o);
}

// A top-level copy as the arranging template makes it: new id, appended, in the id map.
std::shared_ptr<SvgGroup> copyOf(SvgDOM& d, const QString& id, const QString& newId) {
    // Only the outer id is changed. Ids further down stay as cloned, so the document then holds
    // them twice, which is a case the rebuild has to cope with.
    auto copy = std::static_pointer_cast<SvgGroup>(top(d, id)->clone());
    copy->id = newId;
    d.root->children.push_back(copy);
    d.ensureIdLookup().insert(newId, copy);
    return copy;
}

// Encodes a 4 by 4 image of one colour in memory, so that scenes can embed an image without a file
// beside the test.
QString pngDataUri(QRgb colour) {
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// ---------------------------------------------------------------------------------------------
// Random edits on varied scenes

// Definitions shared by the objects, rules that point into them, and optionally a rule on
// the svg element.
QString sceneText(std::mt19937& rng, int objects, QStringList& ids) {
    // All choices are drawn from the caller's generator, so the text follows from the seed. The
    // ids of the objects are appended to ids, which the edits later pick from. One of the five
    // root rules is empty, so some scenes have no rule on the svg element.
    const char* rootRules[] = {"", "svg{fill:url(#g)}", "svg{transform:translate(4,3)}", "svg{mask:url(#m)}",
                               "svg{stroke:#202020;stroke-width:0.5}"};
    QString s =
        QStringLiteral(
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="%1" height="%2">
<style>.cls{fill:url(#g)} .mk{mask:url(#m)} .ru{fill:url(#ru)} .hl{stroke:#0000ff;stroke-width:3} %3</style>
<defs>
 <linearGradient id="g" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#00a000"/></linearGradient>
 <linearGradient id="ru" gradientUnits="userSpaceOnUse" x1="0%" y1="0" x2="100%" y2="0"><stop offset="0" stop-color="#000080"/><stop offset="1" stop-color="#ffff00"/></linearGradient>
 <mask id="m"><rect x="0" y="0" width="120" height="45" fill="#ffffff"/></mask>
 <rect id="shared" width="12" height="9" fill="#804000"/>
</defs>
)svg")
            .arg(kW)
            .arg(kH)
            .arg(QString::fromLatin1(rootRules[rng() % 5]));
    const QString image = pngDataUri(0xff30c0c0);
    for (int i = 0; i < objects; ++i) {
        const QString id = QStringLiteral("o%1").arg(i);
        ids << id;
        // The origins fall within 0 to 89 and 0 to 69, inside the canvas, though a shape may reach
        // over its edge.
        const int x = int(rng() % 90), y = int(rng() % 70);
        QString body;
        // Eight kinds of body, the default standing for 7. Each exercises another kind of
        // reference: rules to a shared gradient or mask, a shared shape, a gradient of the
        // object's own, an image, or a part elsewhere.
        switch (rng() % 8) {
        case 0: body = QStringLiteral(R"svg(<rect class="cls" width="20" height="14"/>)svg"); break;
        case 1: body = QStringLiteral(R"svg(<rect class="mk" fill="#ff00ff" width="24" height="60"/>)svg"); break;
        case 2: body = QStringLiteral(R"svg(<use href="#shared"/><circle class="ru" cx="15" cy="6" r="6"/>)svg"); break;
        case 3:
            body = QStringLiteral(R"svg(<defs><radialGradient id="own%1"><stop offset="0" stop-color="#ffffff"/>)svg"
                                  R"svg(<stop offset="1" stop-color="#0000ff"/></radialGradient></defs>)svg"
                                  R"svg(<ellipse cx="10" cy="8" rx="10" ry="8" fill="url(#own%1)"/>)svg")
                       .arg(i);
            break;
        case 4: body = QStringLiteral(R"svg(<text y="10" font-size="9" class="cls">T%1</text>)svg").arg(i); break;
        case 5: body = QStringLiteral(R"svg(<image width="14" height="10" href="%1"/>)svg").arg(image); break;
        case 6:
            // Refers to a part of another object, defined before or after it.
            body = QStringLiteral(R"svg(<use href="#part%1"/>)svg").arg(int(rng() % objects));
            break;
        default:
            body = QStringLiteral(R"svg(<g class="mk"><polygon points="0,0 18,2 9,16" fill="#008080"/></g>)svg");
            break;
        }
        // The part number is the object's index, which gives the use elements above a target. The
        // body is filled in last, so no later arg can replace anything inside it.
        s += QStringLiteral(R"svg(<g id="%1"><g transform="translate(%2,%3)"><g id="part%4">%5</g></g></g>
)svg")
                 .arg(id)
                 .arg(x)
                 .arg(y)
                 .arg(i)
                 .arg(body);
    }
    return s + "</svg>";
}

using Edit = std::function<void(SvgDOM&, std::mt19937&, QStringList&)>;

// Built once and kept in a fixed order, since the test picks an edit by index. An edit that adds
// or removes an object must keep ids in step with the document, because the others look up
// whatever ids holds and dereference the result.
const std::vector<std::pair<const char*, Edit>>& edits() {
    static const std::vector<std::pair<const char*, Edit>> all = {
        {"drag",
         [](SvgDOM& d, std::mt19937& r, QStringList& ids) {
             // Steps of -4 to 4 across and -3 to 3 down. The conversion to double comes before the
             // subtraction, because the generator's unsigned values would wrap below zero.
             drag(d, ids[int(r() % ids.size())], double(r() % 9) - 4, double(r() % 7) - 3);
         }},
        {"hide or show",
         [](SvgDOM& d, std::mt19937& r, QStringList& ids) {
             auto g = top(d, ids[int(r() % ids.size())]);
             g->display = !g->display;
         }},
        {"reset a placement",
         [](SvgDOM& d, std::mt19937& r, QStringList& ids) {
             // Replaces the translate on the placement group, so the object jumps to the origin.
             // An offset on a deeper drag layer stays.
             static_cast<SvgGroup&>(*top(d, ids[int(r() % ids.size())])->children.front()).transform = MutableAffine();
         }},
        {"toggle the highlight class",
         [](SvgDOM& d, std::mt19937& r, QStringList& ids) {
             auto g = top(d, ids[int(r() % ids.size())]);
             const QString c = g->styleClass();
             // The leading space belongs to the toggled text: "a" becomes "a hl" and goes back to
             // "a", and an object without a class goes through " hl" and back to empty.
             g->setStyleClass(c.contains(" hl") ? QString(c).remove(" hl") : c + " hl");
         }},
        {"replace the class-only rules",
         [](SvgDOM& d, std::mt19937& r, QStringList&) {
             auto rule = std::make_shared<Style>();
             rule->setStyleClass("hl");
             rule->paint().strokeColor = SvgColor::value(r() % 2 ? 0xff00ff00 : 0xffff8000);
             // Assigns a list with one rule in place of the old list, so class rules of the scene
             // such as .cls and .mk go with it. The objects that used them change their look, not
             // only the highlighted ones.
             rule->paint().strokeWidth = 2;
             (*d.stylesheet)[QString()] = {rule};
         }},
        {"bring to the front",
         [](SvgDOM& d, std::mt19937& r, QStringList& ids) { toFront(d, ids[int(r() % ids.size())]); }},
        {"copy (ids inside repeated)",
         [](SvgDOM& d, std::mt19937& r, QStringList& ids) {
             // The id inside the new name and the object to be cloned are two separate draws, so a
             // copy named 9o2 need not come from o2.
             const QString newId = QStringLiteral("%1%2").arg(d.root->children.size()).arg(ids[int(r() % ids.size())]);
             auto copy = copyOf(d, ids[int(r() % ids.size())], newId);
             // Gives the copy a placement of its own, 0 to 59 across and 5 down, in place of the
             // one it was cloned with.
             static_cast<SvgGroup&>(*copy->children.front()).transform = MutableAffine::translation(r() % 60, 5);
             ids << newId;
         }},
        {"remove",
         [](SvgDOM& d, std::mt19937& r, QStringList& ids) {
             // The last object stays, because the other edits draw an index modulo ids.size(),
             // which must not be zero.
             if (ids.size() < 2) return;
             const QString id = ids.takeAt(int(r() % ids.size()));
             auto& ch = d.root->children;
             ch.erase(std::find(ch.begin(), ch.end(), top(d, id)));
             // The id map holds its own entry for the object, so it is cleared along with the
             // child list and the id list.
             d.ensureIdLookup().remove(id);
         }},
        {"move a part into another object",
         [](SvgDOM& d, std::mt19937& r, QStringList& ids) {
             auto from = std::static_pointer_cast<SvgGroup>(top(d, ids[int(r() % ids.size())])->children.front());
             auto to = std::static_pointer_cast<SvgGroup>(top(d, ids[int(r() % ids.size())])->children.front());
             // With one group on both sides there is nothing to move, and back() on an empty list
             // is undefined. Earlier moves can leave a group empty.
             if (from == to || from->children.empty()) return;
             // The same node changes its parent and keeps its identity and id, so a rebuild cannot
             // rely on a part staying in the object where it was last seen.
             to->children.push_back(from->children.back());
             from->children.pop_back();
         }},
        {"put a clone of a part into another object",
         [](SvgDOM& d, std::mt19937& r, QStringList& ids) {
             auto from = std::static_pointer_cast<SvgGroup>(top(d, ids[int(r() % ids.size())])->children.front());
             auto to = std::static_pointer_cast<SvgGroup>(top(d, ids[int(r() % ids.size())])->children.front());
             if (from->children.empty()) return;
             auto c = from->children.front()->clone();
             // Only the clone's own id is dropped; ids of nodes below it are still repeated.
             c->id.reset();
             to->children.push_back(c);
         }},
    };
    return all;
}

// The display control's partial repaint: the frame before, with only the area where the
// pictures differ cleared and painted again, must equal the new picture painted whole.
void expectPartialRepaintIsWhole(QImage& frame, const ScalableImagePtr& before, const ScalableImagePtr& after) {
    const std::optional<QRectF> area = changedArea(*before, *after);
    QPainter p(&frame);
    // Without an area the whole frame is repainted. Otherwise the area is rounded outwards and
    // widened by 2 pixels on each side, which leaves room for antialiased edges: x 10.2 with width
    // 4 becomes 10 to 15, then 8 to 17.
    const QRect dirty = area ? area->toAlignedRect().adjusted(-2, -2, 2, 2) : frame.rect();
    p.setClipRect(dirty);
    // Source mode writes the transparent pixels over the old ones; drawn with SourceOver, a
    // transparent fill would change nothing. The mode is set back before the picture is painted,
    // as its parts must blend.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(dirty, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    after->paint(p);
    p.end();
    EXPECT_TRUE(frame == painted(after)) << "a partial repaint differs from a whole one";
}

TEST(SvgRebuild, RandomEditsDrawAsAFullBuildAfterEveryRebuild) {
    for (unsigned seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(seed);
        QStringList ids;
        // Five to eight objects for each seed.
        const QString text = sceneText(rng, 5 + int(rng() % 4), ids);
        auto m = SvgDOMManager::fromString(text, ids);
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        // The first build has no predecessor. From here on, shown is the picture before an edit
        // and frame is what a display would hold for it.
        ScalableImagePtr shown = m.build();
        expectSameAsFullBuild(shown, m.dom());
        QImage frame = painted(shown);
        QStringList applied;
        for (int step = 0; step < 14; ++step) {
            const auto& [name, edit] = edits()[rng() % edits().size()];
            edit(m.dom(), rng, ids);
            applied << name;
            // The trace lists all edits so far and not just the last, since a difference may need
            // several of them in a row to appear.
            SCOPED_TRACE(applied.join(", ").toStdString());
            const ScalableImagePtr built = m.build();
            expectSameAsFullBuild(built, m.dom());
            expectPartialRepaintIsWhole(frame, shown, built);
            shown = built;
            if (::testing::Test::HasFailure()) return; // the first divergence says it all
        }
    }
}

// ---------------------------------------------------------------------------------------------
// One fixture per shortcut

const char* kRuleScene = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="90">
  <style>rect.cls-1{fill:url(#g)} .c{mask:url(#m)}</style>
  <defs>
    <linearGradient id="g"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#ff0000"/></linearGradient>
    <mask id="m"><rect width="120" height="30" fill="#ffffff"/></mask>
  </defs>
  <g id="obj"><g><g><rect class="cls-1" width="20" height="20"/></g></g></g>
  <g id="under" class="c" display="none"><g><rect y="20" width="40" height="40" fill="#0000ff"/></g></g>
  <g id="other"><g><g><rect x="80" width="20" height="20" fill="#00ff00"/></g></g></g>
</svg>)svg";

// Each case builds once, then edits and rebuilds three times, so that a reference lost only on a
// later rebuild is caught. A probe pixel with a known colour backs up the comparison, which alone
// would pass if both builds were wrong in the same way.
TEST(SvgRebuild, RulesThatReferToSharedDefinitionsHoldThroughRebuilds) {
    struct Case {
        const char* name;
        std::function<void(SvgDOM&)> edit;
        // Chosen to hold in all three frames. The red rectangle is 20 wide and moves 5 a frame,
        // covering x 5 to 25, 10 to 30 and 15 to 35, so x 20 is always inside. The blue one starts
        // at y 20 and the mask ends at y 30, so y 25 shows it.
        QPoint probe;
        QRgb expected;
    };
    const std::vector<Case> cases = {
        // The dragged object keeps its gradient while it moves, frame after frame.
        {"drag the object styled by a rule", [](SvgDOM& d) { drag(d, "obj", 5, 0); }, {20, 10}, 0xffff0000},
        {"show the under-object masked by a rule",
         [](SvgDOM& d) { top(d, "under")->display = true; },
         {10, 25},
         0xff0000ff},
        {"show the under-object, then drag another object",
         [](SvgDOM& d) {
             top(d, "under")->display = true;
             drag(d, "other", 0, 2);
         },
         {10, 25},
         0xff0000ff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = SvgDOMManager::fromString(kRuleScene, {"obj", "under", "other"});
        // Built before the first edit, so that the edits below are met by a rebuild and not by a
        // first build.
        m.build();
        for (int frame = 0; frame < 3; ++frame) {
            c.edit(m.dom());
            const auto built = m.build();
            EXPECT_EQ(painted(built).pixel(c.probe), c.expected) << "frame " << frame;
            expectSameAsFullBuild(built, m.dom());
        }
    }
    // The mask set by the rule bounds what the under-object reports to hit tests.
    auto m = SvgDOMManager::fromString(kRuleScene, {"under"});
    m.build();
    // Hidden in the build above, so the object is drawn for the first time by a rebuild.
    top(m.dom(), "under")->display = true;
    const auto built = m.build();
    ASSERT_EQ(built->exportedIDs().size(), 1u);
    EXPECT_EQ(built->exportedIDs()[0].bounds, fullBuild(m.dom())->exportedIDs()[0].bounds);
}

TEST(SvgRebuild, RulesOnTheSvgElementDrawAsInAFullBuild) {
    const char* rules[] = {
        "svg{fill:url(#g)}",
        "svg{mask:url(#m)}",
        "svg{transform:translate(10,0)}",
    };
    for (const char* rule : rules) {
        SCOPED_TRACE(rule);
        // Every reference lies inside the object that makes it, as the shortcut of a rebuild
        // wants; only the rule on the svg element points into an object.
        const QString text = QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="90">
  <style>%1</style>
  <g id="a"><defs>
    <linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0%" y1="0" x2="100%" y2="0">
      <stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/></linearGradient>
    <mask id="m"><rect width="60" height="90" fill="#ffffff"/></mask>
  </defs><g><rect width="100" height="20"/></g></g>
  <g id="b"><defs>
    <linearGradient id="own" gradientUnits="userSpaceOnUse" x1="0%" y1="0" x2="100%" y2="0">
      <stop offset="0" stop-color="#00ff00"/><stop offset="1" stop-color="#000000"/></linearGradient>
  </defs><g><rect y="40" width="100" height="20" fill="url(#own)"/></g></g>
</svg>)svg")
                                 .arg(QString::fromLatin1(rule));
        auto m = SvgDOMManager::fromString(text, {"a", "b"});
        ScalableImagePtr first;
        // If the build throws, first stays null and the loop goes on to the next rule, so one
        // failure does not hide the others.
        EXPECT_NO_THROW(first = m.build());
        if (!first) continue;
        expectSameAsFullBuild(first, m.dom());
        // Edits the very object that holds the gradient and mask named by the rules, so the rule
        // on the svg element must still find them after that object has changed.
        drag(m.dom(), "a", 3, 1);
        expectSameAsFullBuild(m.build(), m.dom());
    }
}

// The render node that a picture holds for an exported object.
const SIRenderable* nodeOf(const ScalableImagePtr& si, const QString& id) {
    // Walks the whole tree; if an id occurs more than once, the last one found is returned, and
    // null if there is none. The pointer is valid only while the picture keeps its nodes alive.
    const SIRenderable* found = nullptr;
    std::function<void(const SIRenderablePtr&)> walk = [&](const SIRenderablePtr& n) {
        if (n->kind() == SIRenderable::Kind::exportedID && static_cast<const SIExportedID&>(*n).id() == id)
            found = n.get();
        n->forEachChild(walk);
    };
    for (const auto& n : si->renderables()) walk(n);
    return found;
}

// Each object refers only to its own gradient. The objects stand 25 apart and their widths are 10,
// 11, 12 and so on, so no two rectangles are the same shape. The extra text goes in before the
// closing tag.
QString ownGradientObjects(int n, const QString& extra = {}) {
    QString s = QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="90">)svg");
    for (int i = 0; i < n; ++i)
        s += QStringLiteral(R"svg(<g id="obj%1"><g transform="translate(%2,10)"><g>
          <defs><linearGradient id="grad%1"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/></linearGradient></defs>
          <g><rect width="%3" height="20" fill="url(#grad%1)"/></g></g></g></g>)svg")
                 .arg(i)
                 .arg(i * 25)
                 .arg(10 + i);
    return s + extra + "</svg>";
}

TEST(SvgRebuild, UneditedObjectsKeepTheirNodesAfterACopyAndBesideImages) {
    struct Case {
        const char* name;
        QString text;
        std::function<void(SvgDOM&)> setUp;
        QString dragged;
        QStringList kept; // objects whose render nodes a drag frame must not rebuild
    };
    // A full build would give the same nodes too (equal nodes of the previous picture are
    // shared): what tells the shortcut is how many elements the frame emitted.
    const QString image =
        QStringLiteral(R"svg(<g id="pic"><image x="90" y="50" width="20" height="20" href="%1"/></g>)svg")
            .arg(pngDataUri(0xff20a020));
    const std::vector<Case> cases = {
        {"the copy is dragged",
         ownGradientObjects(3),
         [](SvgDOM& d) { copyOf(d, "obj1", "3obj1"); },
         "3obj1",
         {"obj0", "obj1", "obj2"}},
        {"the original is dragged after a copy",
         ownGradientObjects(3),
         [](SvgDOM& d) { copyOf(d, "obj1", "3obj1"); },
         "obj1",
         {"obj0", "obj2", "3obj1"}},
        {"beside an image", ownGradientObjects(3, image), [](SvgDOM&) {}, "obj1", {"obj0", "obj2", "pic"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list names the copy before it exists, because the ids are handed over at parsing and
        // the copy is made afterwards by setUp.
        QStringList exported = {"obj0", "obj1", "obj2", "3obj1", "pic"};
        auto m = SvgDOMManager::fromString(c.text, exported);
        c.setUp(m.dom());
        m.build();
        // Dragged once before the comparison, so that both compared pictures come from a rebuild
        // after a drag, as two successive frames do.
        drag(m.dom(), c.dragged, 1, 0);
        const auto before = m.build();
        drag(m.dom(), c.dragged, 1, 0);
        const auto after = m.build();
        for (const QString& id : c.kept) {
            // Needed before the comparison: two null pointers would be equal and a missing object
            // would pass as kept.
            ASSERT_TRUE(nodeOf(after, id)) << id.toStdString();
            EXPECT_EQ(nodeOf(before, id), nodeOf(after, id)) << id.toStdString();
        }
        // Both pictures are still held here, so a new node cannot have taken the address of an old
        // one, and different pointers do mean different nodes.
        EXPECT_NE(nodeOf(before, c.dragged), nodeOf(after, c.dragged));
        // The node checks above could pass after a full build as well; this count is what shows
        // that only the dragged object was emitted again.
        EXPECT_EQ(m.lastEmittedElements(), 1u);
        // A kept image is still one of the picture's images, so showing the picture
        // prepares it.
        EXPECT_EQ(after->images().size(), fullBuild(m.dom())->images().size());
        expectSameAsFullBuild(after, m.dom());
    }
}

TEST(SvgRebuild, PathTableHoldsOnlyTheShapesInTheDocument) {
    auto m = SvgDOMManager::fromString(ownGradientObjects(4), {});
    using Keys = std::set<std::pair<int, std::vector<double>>>;
    // Collects the shapes from the document itself, as the expected content of the table. Sets
    // make the comparison independent of order and count a repeated shape once.
    auto current = [&] {
        Keys keys;
        SvgPathKeys::visit(*m.dom().root, [&](const PathKey& k) { keys.insert({int(k.kind), k.numbers}); });
        return keys;
    };
    auto table = [&] {
        Keys keys;
        for (const auto& entry : *m.lastPaths()) keys.insert({int(entry.first.kind), entry.first.numbers});
        return keys;
    };
    m.build();
    // The table must be right after the first build, or the steps below would start from a wrong
    // state.
    EXPECT_EQ(table(), current());
    struct Step {
        const char* name;
        std::function<void(SvgDOM&)> edit;
    };
    const std::vector<Step> steps = {
        {"remove an object",
         [](SvgDOM& d) {
             // obj2 has the only rectangle of width 12, so its shape must leave the table with it.
             auto& ch = d.root->children;
             ch.erase(std::find(ch.begin(), ch.end(), top(d, "obj2")));
         }},
        {"replace a rectangle with a wider clone",
         [](SvgDOM& d) {
             auto& layer = dragLayer(d, "obj0");
             auto rect = std::static_pointer_cast<SvgRect>(layer.children.front()->clone());
             rect->width = 33;
             layer.children.front() = rect;
         }},
        {"drag another object", [](SvgDOM& d) { drag(d, "obj1", 2, 0); }},
    };
    // The steps share one document and one manager, so their edits add up, and each rebuild starts
    // from the table that the previous one left.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.edit(m.dom());
        m.build();
        EXPECT_EQ(table(), current());
    }
}

} // namespace
