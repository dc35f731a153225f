// The drag-and-drop state without a window, as a content checker drives it: scenes that break
// the markup play to their end with a warning each and never leave an object dragged; a drag
// edits only the dragged object's layer and rebuilds only it; the highlight follows the
// fields; the rules that keep objects from getting lost.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "ui/ekrany/shablony/ekran_tyagny_kydai/EkranTyagnyKydaiState.h"
#include "document/SvgGraph.h"
#include "Gra.h"

namespace {

const char* kSort = "Shablon_2_drag_and_drop";
const char* kRozst = "Shablon_5_drag_and_drop";

QString svg(const QString& body) {
    return R"~(<svg xmlns="http://www.w3.org/2000/svg" width="1366" height="768" viewBox="0 0 1366 768">)~" + body +
           "</svg>";
}
// A draggable object of the full structure, a 100 by 100 square centred at (x, y).
QString obj(const QString& id, int x, int y, const QString& attrs) {
    return QStringLiteral(R"~(<g id="%1" data-active="true" %2><g transform="translate(%3,%4)"><g><g>)~"
                          R"~(<rect x="-50" y="-50" width="100" height="100" fill="red"/></g></g></g></g>)~")
        .arg(id, attrs)
        .arg(x)
        .arg(y);
}
QString start(const QString& id, int x, int y, const QString& grupa) {
    return obj(id, x, y,
               QStringLiteral(R"~(data-obj_type="start" data-correct="true" data-group_id="%1" )~"
                              R"~(data-start_trans="translate(%2,%3)")~")
                   .arg(grupa)
                   .arg(x)
                   .arg(y));
}
// A field: a 200 by 200 square centred at (x, y), placed by its layer's transform.
QString pole(const QString& id, int x, int y, const QString& grupy) {
    return QStringLiteral(R"~(<g id="%1" data-obj_type="field" data-group_id="%2"><g transform="translate(%3,%4)">)~"
                          R"~(<rect x="-100" y="-100" width="200" height="200" fill="blue"/></g></g>)~")
        .arg(id, grupy)
        .arg(x)
        .arg(y);
}
QString kinets(const QString& id, int x, int y, const QString& grupa) {
    return obj(id, x, y, QStringLiteral(R"~(data-obj_type="end" data-group_id="%1")~").arg(grupa));
}

struct Ruh {
    QPointF z, na; // a press at z, moves to na, a release there
};

struct Zlamana {
    const char* nazva;
    const char* shablon;
    std::optional<QString> scenario;
    QString tekst;
    std::vector<Ruh> ruhy;
    QStringList zvity;          // the reports other than voicing
    QStringList poperedzhennya; // a piece of each warning, in order
};

void PrintTo(const Zlamana& z, std::ostream* os) {
    *os << z.nazva;
}

struct Gra {
    std::unique_ptr<Scena> scena;
    EkranTyagnyKydaiState stan;
    std::unique_ptr<Reports> zvity;

    Gra(const QString& tekst, const char* shablon, const std::optional<QString>& scenario = {}) {
        scena = scenaZTekstu(tekst, scenario);
        zvity = std::make_unique<Reports>(&stan);
        stan.setShablon(shablon);
        stan.setHeadless(true);
        stan.setScena(scena.get());
        QCoreApplication::processEvents(); // a scene with nothing to do ends here
    }
    void tyag(QPointF z, QPointF na) {
        stan.natysnuty(z);
        for (int i = 1; i <= 4; ++i) stan.pereity(z + (na - z) * (i / 4.0));
        stan.vidpustyty(na);
    }
    QStringList zvityBezOzvu4ky() const {
        QStringList out;
        for (const QString& z : zvity->vsi)
            if (!z.startsWith("ozvu4ka")) out << z;
        return out;
    }
    QRectF mezhi(const QString& id) const { return stan.lookup()->bounds(id); }
};

class ZlamaniTyagTest : public ::testing::TestWithParam<Zlamana> {};

TEST_P(ZlamaniTyagTest, PlaysToItsEndWithAWarningEach) {
    const Zlamana& z = GetParam();
    Poperedzhennya log;
    Gra g(z.tekst, z.shablon, z.scenario);
    for (const Ruh& r : z.ruhy) {
        g.tyag(r.z, r.na);
        EXPECT_TRUE(g.stan.dragId().isEmpty());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(g.zvityBezOzvu4ky(), z.zvity);
    const QStringList& lines = Poperedzhennya::ryadky();
    ASSERT_EQ(lines.size(), z.poperedzhennya.size()) << lines.join("\n").toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].contains(z.poperedzhennya[i])) << lines[i].toStdString();
}

const QString kTlo = R"~(<g><rect x="0" y="0" width="1366" height="768" fill="white"/></g>)~";

INSTANTIATE_TEST_SUITE_P(
    Table, ZlamaniTyagTest,
    ::testing::Values(
        Zlamana{"object_without_placement_layer",
                kSort,
                {},
                svg(kTlo + pole("f", 700, 500, "1") + kinets("e", 1100, 500, "1") +
                    R"~(<g id="a" data-obj_type="start" data-active="true" data-correct="true" data-group_id="1">)~"
                    R"~(<rect x="150" y="150" width="100" height="100"/></g>)~"),
                {{{200, 200}, {700, 500}}},
                {"gotovo"},
                {"object a has no placement layer"}},
        Zlamana{"object_without_drag_layer",
                kSort,
                {},
                svg(kTlo + pole("f", 700, 500, "1") + kinets("e", 1100, 500, "1") +
                    R"~(<g id="a" data-obj_type="start" data-active="true" data-correct="true" data-group_id="1">)~"
                    R"~(<g transform="translate(200,200)"><rect x="-50" y="-50" width="100" height="100"/></g></g>)~"),
                {{{200, 200}, {400, 300}}, {{200, 200}, {700, 500}}},
                {"gotovo"},
                {"object a has no drag layer"}},
        // Placed on a field without its own placement, the card is centred on the field.
        Zlamana{"field_without_transform",
                kRozst,
                QString("move"),
                svg(kTlo +
                    R"~(<g id="f" data-obj_type="field" data-group_id="1"><g><rect x="600" y="400" width="200" )~"
                    R"~(height="200" fill="blue"/></g></g>)~" +
                    start("o_1", 200, 200, "1") + kinets("perevirka", 1100, 200, "")),
                {{{200, 200}, {650, 450}}, {{1100, 200}, {1100, 200}}},
                {"gotovo"},
                {"field f has no placement transform"}},
        Zlamana{"group_no_field_has",
                kSort,
                {},
                svg(kTlo + pole("f", 700, 500, "1") + kinets("e1", 1100, 500, "1") + kinets("e7", 1100, 200, "7") +
                    start("a", 200, 200, "1") + start("b", 400, 200, "7")),
                {{{400, 200}, {700, 500}}, {{200, 200}, {700, 500}}},
                {"pomylka", "gotovo"},
                {"right object b is of group \"7\", which no field takes", "not waited for: e7"}},
        // The copy's number is taken by an object of the scene: the copy takes the next.
        Zlamana{"copy_ids_collide",
                kRozst,
                QString("copy"),
                svg(pole("f", 700, 500, "r") + start("bead_r", 200, 200, "r") + kinets("perevirka", 1100, 200, "") +
                    obj("4bead_r", 1100, 600, "")),
                {{{200, 200}, {700, 500}}, {{1100, 200}, {1100, 200}}},
                {"gotovo"},
                {"copy id 4bead_r is taken"}},
        Zlamana{"no_check_element",
                kRozst,
                QString("move"),
                svg(kTlo + pole("f", 700, 500, "1") + start("o_1", 200, 200, "1")),
                {{{200, 200}, {700, 500}}},
                {"gotovo"},
                {"no check element"}},
        Zlamana{"unknown_arranging_scenario",
                kRozst,
                QString("swap"),
                svg(kTlo + pole("f", 700, 500, "1") + start("o_1", 200, 200, "1") + kinets("perevirka", 1100, 200, "")),
                {{{200, 200}, {700, 500}}, {{1100, 200}, {1100, 200}}},
                {"gotovo"},
                {"neither copy nor move"}},
        Zlamana{"no_field", kSort, {}, svg(kTlo + start("a", 200, 200, "1")), {}, {"gotovo"}, {"no field"}},
        // A step naming a group nobody can sort any more is skipped.
        Zlamana{"step_for_a_missing_group",
                kSort,
                QString("g3,g1"),
                svg(kTlo + pole("f", 700, 500, "1") + kinets("e", 1100, 500, "1") + start("a", 200, 200, "1")),
                {{{200, 200}, {700, 500}}},
                {"gotovo"},
                {"steps g3 name no group"}}),
    [](const auto& info) { return std::string(info.param.nazva); });

// A pointer move edits the dragged object's drag layer and nothing else: the rebuild emits
// that one object and reuses the rest of the picture.
TEST(TyagnyKydaiState, AMoveRebuildsOnlyTheDraggedObject) {
    Gra g(svg(kTlo + pole("f", 700, 500, "1") + kinets("e", 1100, 500, "1") + start("a", 200, 200, "1") +
              start("b", 400, 200, "1")),
          kSort);
    g.stan.natysnuty({200, 200});
    g.stan.pereity({230, 210});
    g.stan.pereity({260, 220});
    EXPECT_EQ(g.scena->dani()->svg->lastEmittedElements(), 1u);
    EXPECT_EQ(g.mezhi("a").center(), QPointF(260, 220));
    EXPECT_EQ(g.mezhi("b").center(), QPointF(400, 200));
    g.stan.skasuvaty();
    EXPECT_EQ(g.mezhi("a").center(), QPointF(200, 200));
}

// Over a field the dragged object (and only it) takes the highlight class; off the field it
// loses it; the rule that draws it is in the scene's style sheet.
TEST(TyagnyKydaiState, HighlightFollowsTheFields) {
    Gra g(svg(kTlo + pole("f", 700, 500, "1") + kinets("e", 1100, 500, "1") + start("a", 200, 200, "1") +
              start("b", 400, 200, "1")),
          kSort);
    auto klas = [&](const char* id) { return g.scena->dani()->svg->dom().ensureIdLookup().value(id); };
    auto cls = [&](const char* id) { return tv::asAttributesNode(klas(id).get())->styleClass(); };
    const auto rule = g.scena->dani()->svg->dom().stylesheet->value(QString());
    ASSERT_EQ(rule.size(), 1);
    EXPECT_EQ(rule.front()->styleClass(), EkranTyagnyKydaiState::kHighlight);
    EXPECT_EQ(rule.front()->groupAlpha, 128);
    g.stan.natysnuty({200, 200});
    g.stan.pereity({700, 500});
    EXPECT_TRUE(cls("a").contains(EkranTyagnyKydaiState::kHighlight));
    EXPECT_FALSE(cls("f").contains(EkranTyagnyKydaiState::kHighlight));
    EXPECT_FALSE(cls("b").contains(EkranTyagnyKydaiState::kHighlight));
    g.stan.pereity({300, 300});
    EXPECT_FALSE(cls("a").contains(EkranTyagnyKydaiState::kHighlight));
    g.stan.pereity({700, 500});
    g.stan.vidpustyty({700, 500});
    EXPECT_EQ(g.zvityBezOzvu4ky(), QStringList{"gotovo"});
    EXPECT_FALSE(cls("a").contains(EkranTyagnyKydaiState::kHighlight));
}

// Inside a scaled placement the object still stays under the pointer.
TEST(TyagnyKydaiState, ScaledPlacementStaysUnderThePointer) {
    Gra g(svg(kTlo + pole("f", 700, 500, "1") + kinets("e", 1100, 500, "1") +
              R"~(<g id="a" data-obj_type="start" data-active="true" data-correct="true" data-group_id="1">)~"
              R"~(<g transform="translate(200,200) scale(2)"><g><g><rect x="-25" y="-25" width="50" height="50"/>)~"
              R"~(</g></g></g></g>)~"),
          kSort);
    g.stan.natysnuty({200, 200});
    g.stan.pereity({300, 250});
    EXPECT_EQ(g.mezhi("a").center(), QPointF(300, 250));
}

// Moving: a card taken out of a field keeps the field's name, but once another card fills
// that field, moving the first card elsewhere must not empty it or push the other away.
TEST(TyagnyKydaiState, ACardTakenOutLeavesItsFieldToTheNext) {
    Gra g(svg(kTlo + pole("pa", 300, 300, "1") + pole("pb", 700, 300, "2") + start("k_1", 300, 650, "1") +
              start("k_2", 700, 650, "2") + kinets("perevirka", 1100, 300, "")),
          kRozst, QString("move"));
    g.tyag({300, 650}, {300, 300});  // k_1 into pa
    g.tyag({300, 300}, {1000, 700}); // out again: back to its start
    g.tyag({700, 650}, {300, 300});  // k_2 into pa
    g.tyag({300, 650}, {700, 300});  // k_1 into pb
    const auto trymaie = [&](int i) {
        return QString::fromUtf8(g.stan.polya()[std::size_t(i)].element.attribute("data-tpl5cur").value());
    };
    EXPECT_EQ(trymaie(0), "k_2");
    EXPECT_EQ(trymaie(1), "k_1");
    EXPECT_EQ(g.mezhi("k_2").center(), QPointF(300, 300));
    EXPECT_EQ(g.mezhi("k_1").center(), QPointF(700, 300));
    EXPECT_TRUE(g.stan.lookup()->exportedIds().contains("perevirka")); // every field is full
    g.tyag({1100, 300}, {1100, 300});
    EXPECT_EQ(g.zvityBezOzvu4ky(), QStringList{"pomylka"});
}

// A card taken out of a field keeps that field's name, and its next drop counts as coming from
// there: on a full field it changes places with the card there, which goes to the field it
// came from. Once another card fills that field, the drop counts as one from the palette
// instead (the displaced card goes back to its start), so no field ever shows two cards.
TEST(TyagnyKydaiState, ACardTakenOutStillComesFromItsField) {
    struct Vypadok {
        const char* nazva;
        bool zapovneno; // k_3 has filled pa in between
        QString paMaie, pbMaie;
        QPointF k2;
    };
    for (const Vypadok& v : {Vypadok{"its field still empty", false, "k_2", "k_1", {300, 300}},
                             Vypadok{"its field filled since", true, "k_3", "k_1", {700, 650}}}) {
        Gra g(svg(kTlo + pole("pa", 300, 300, "1") + pole("pb", 700, 300, "2") + pole("pc", 1100, 300, "3") +
                  start("k_1", 300, 650, "1") + start("k_2", 700, 650, "2") + start("k_3", 1100, 650, "3") +
                  kinets("perevirka", 1300, 100, "")),
              kRozst, QString("move"));
        g.tyag({300, 650}, {300, 300});  // k_1 into pa
        g.tyag({700, 650}, {700, 300});  // k_2 into pb
        g.tyag({300, 300}, {1000, 500}); // k_1 out again: back to its start, pa empty
        EXPECT_EQ(g.mezhi("k_1").center(), QPointF(300, 650)) << v.nazva;
        if (v.zapovneno) g.tyag({1100, 650}, {300, 300}); // k_3 into pa
        g.tyag({300, 650}, {700, 300});                   // k_1 onto pb, which holds k_2
        const auto trymaie = [&](int i) {
            return QString::fromUtf8(g.stan.polya()[std::size_t(i)].element.attribute("data-tpl5cur").value());
        };
        EXPECT_EQ(trymaie(0), v.paMaie) << v.nazva;
        EXPECT_EQ(trymaie(1), v.pbMaie) << v.nazva;
        EXPECT_EQ(g.mezhi("k_1").center(), QPointF(700, 300)) << v.nazva;
        EXPECT_EQ(g.mezhi("k_2").center(), v.k2) << v.nazva;
        EXPECT_EQ(g.zvityBezOzvu4ky(), QStringList{}) << v.nazva;
    }
}

// A release that the last painted frame has not caught up with (no paint between the moves
// and the release) is judged as if it had: the dragged object is under the pointer.
TEST(TyagnyKydaiState, ReleaseBeforeTheFrameIsJudgedTheSame) {
    Gra g(svg(kTlo + pole("pa", 300, 300, "1") + start("k_1", 300, 650, "1") + kinets("perevirka", 1100, 300, "")),
          kRozst, QString("move"));
    g.stan.setHeadless(false);
    g.stan.natysnuty({300, 650});
    g.stan.pereity({300, 300});
    g.stan.vidpustyty({300, 300});
    EXPECT_EQ(QString::fromUtf8(g.stan.polya()[0].element.attribute("data-tpl5cur").value()), "k_1");
    EXPECT_TRUE(g.stan.dragId().isEmpty());
}

// The keyboard without a window: pick up, walk the fields, drop; Escape puts back.
TEST(TyagnyKydaiState, KeyboardWithoutAWindow) {
    Gra g(svg(kTlo + pole("f", 700, 500, "1") + pole("h", 1100, 500, "2") + kinets("e", 1100, 100, "1") +
              start("a", 200, 200, "1")),
          kSort);
    g.stan.fokusDali();
    EXPECT_EQ(g.stan.fokusId(), "a");
    g.stan.tapFokus();
    EXPECT_EQ(g.stan.pidnyato(), "a");
    EXPECT_EQ(g.stan.fokusId(), "f");
    g.stan.fokusDali();
    EXPECT_EQ(g.stan.fokusId(), "h");
    EXPECT_TRUE(g.stan.povernuty());
    EXPECT_EQ(g.mezhi("a").center(), QPointF(200, 200));
    EXPECT_EQ(g.stan.fokusId(), "a");
    EXPECT_FALSE(g.stan.povernuty());
    g.stan.tapFokus();
    g.stan.tapFokus();
    EXPECT_EQ(g.zvityBezOzvu4ky(), QStringList{"gotovo"});
}

} // namespace

// The game screen may hand over the scene before the template name: an arranging scene read
// first as sorting (where its check would be an end object no drop reveals, and the variant
// would end at once) is read again as arranging once the name comes.
TEST(TyagnyKydaiState, TheNameMayComeAfterTheScene) {
    Poperedzhennya log;
    auto scena = refScena("z702_1", QString("move"));
    EkranTyagnyKydaiState stan;
    Reports zvity(&stan);
    stan.setHeadless(true);
    stan.setScena(scena.get());
    stan.setShablon(kRozst);
    QCoreApplication::processEvents();
    EXPECT_TRUE(zvity.vsi.isEmpty());
    for (auto [z, na] : {std::pair{QPointF(683, 560), QPointF(433, 290)},
                         {QPointF(933, 560), QPointF(683, 290)},
                         {QPointF(433, 560), QPointF(933, 290)},
                         {QPointF(1150, 290), QPointF(1150, 290)}}) {
        stan.natysnuty(z);
        stan.pereity(na);
        stan.vidpustyty(na);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(zvity.vsi.last(), "gotovo");
    EXPECT_EQ(zvity.vsi.count("gotovo"), 1);
}
