// Telling an edited part from an unedited one: every edit the templates make, at any depth
// of a top-level group, must be seen; a part left alone must be recognised.
#include <gtest/gtest.h>

#include <functional>

#include "edit/SvgDOMManager.h"
#include "edit/SvgEditSnapshot.h"

using namespace tv;

namespace {

// As the tests index it: the object, its placement group with the translate, a plain group, then
// the defs at 0 and the drag layer at 1. The layer holds the rectangle at 0 and the text at 1.
const char* kObject = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <g id="obj" class="object"><g transform="translate(10,10)"><g>
    <defs><linearGradient id="grad"><stop offset="0" stop-color="#ff0000"/></linearGradient></defs>
    <g id="layer"><rect width="10" height="10" fill="url(#grad)"/><text class="label">A</text></g>
  </g></g></g>
</svg>)svg";

// Both casts are unchecked, so n and its child i must be groups and i must be in range. The text
// is reached through children instead.
SvgGroup& child(SvgNode& n, std::size_t i) {
    return static_cast<SvgGroup&>(*static_cast<SvgGroup&>(n).children[i]);
}

// The last index is 1 because the defs element comes first among its siblings.
SvgGroup& layerOf(SvgNode& obj) {
    return child(child(child(obj, 0), 0), 1);
}

TEST(SvgEditSnapshot, SeesEveryEditAtEveryDepth) {
    struct Case {
        const char* name;
        std::function<void(SvgNode&)> edit;
        bool unchanged;
    };
    const std::vector<Case> cases = {
        {"no edit", [](SvgNode&) {}, true},
        {"an edit undone",
         [](SvgNode& o) {
             // What counts is the value compared with the recorded one, so a flag set and put back
             // is no edit.
             layerOf(o).display = false;
             layerOf(o).display = true;
         },
         true},
        {"hide the group", [](SvgNode& o) { static_cast<SvgGroup&>(o).display = false; }, false},
        {"hide the drag layer", [](SvgNode& o) { layerOf(o).display = false; }, false},
        {"move the placement in place", [](SvgNode& o) { child(o, 0).transform->set(0, 2, 11); }, false},
        {"give the drag layer a transform", [](SvgNode& o) { layerOf(o).transform = MutableAffine::translation(1, 0); },
         false},
        {"reset a transform to identity", [](SvgNode& o) { child(o, 0).transform = MutableAffine(); }, false},
        {"append a class", [](SvgNode& o) { static_cast<SvgGroup&>(o).setStyleClass("object hl"); }, false},
        {"the text's class", [](SvgNode& o) { static_cast<SvgText&>(*layerOf(o).children[1]).setStyleClass(""); },
         false},
        {"rename the drag layer", [](SvgNode& o) { layerOf(o).id = "layer2"; }, false},
        {"drop an id", [](SvgNode& o) { layerOf(o).id.reset(); }, false},
        {"reorder children", [](SvgNode& o) { std::swap(layerOf(o).children[0], layerOf(o).children[1]); }, false},
        {"remove a child", [](SvgNode& o) { layerOf(o).children.pop_back(); }, false},
        {"an edited clone in a child's place",
         [](SvgNode& o) {
             // A reference to the slot, so the assignment replaces the pointer that the layer
             // holds. The clone has the same content; only its identity gives it away.
             auto& c = layerOf(o).children[0];
             c = c->clone();
         },
         false},
        {"a new paint object", [](SvgNode& o) { layerOf(o).setPaint(SvgPaint()); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsed afresh for each case, so that no edit leaks into the next one.
        auto m = SvgDOMManager::fromString(kObject);
        const SvgNodePtr obj = m.dom().root->children.front();
        const SvgEditSnapshot snapshot(obj);
        c.edit(*obj);
        EXPECT_EQ(snapshot.unchanged(*obj), c.unchanged);
    }
}

TEST(SvgEditSnapshot, AnotherNodeNeverPassesForTheRecordedOne) {
    auto m = SvgDOMManager::fromString(kObject);
    SvgNodePtr obj = m.dom().root->children.front();
    const SvgEditSnapshot snapshot(obj);
    EXPECT_FALSE(snapshot.unchanged(*obj->clone())); // equal in every field, yet a new object
    EXPECT_FALSE(SvgEditSnapshot().unchanged(*obj));
    // The snapshot keeps the recorded nodes alive, so no later node can take their address.
    const SvgNode* recorded = obj.get();
    // Cloned before the document, the id map and obj let go of the original, because the loop
    // below still needs a source to clone from.
    const SvgNodePtr model = obj->clone();
    m.dom().root->children.clear();
    m.dom().idLookup->clear();
    obj.reset();
    std::vector<SvgNodePtr> fresh;
    // All the clones stay alive in the vector. Had the recorded node been freed, one of these
    // equal-sized allocations could well land on its address.
    for (int i = 0; i < 16; ++i) fresh.push_back(model->clone());
    for (const auto& f : fresh) {
        EXPECT_NE(f.get(), recorded);
        EXPECT_FALSE(snapshot.unchanged(*f));
    }
}

} // namespace
