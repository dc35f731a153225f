// Choose the right one, played on the state with ref-1's scenes following its answer key:
// right, wrong and empty taps with their reports, the step list g2,g1, the end of each
// variant, and hints with the hand's legs.
#include <gtest/gtest.h>

#include <QPointF>

#include "ui/ekrany/shablony/EkranVybirPravilnoState.h"
#include "Gra.h"
#include "Ref1.h"
#include "document/SvgGraph.h"

namespace {

// Taps and hints are played straight on EkranVybirPravilnoState and judged by three kinds of
// evidence. Reports gives the signals as text lines, pokazano counts the displayed under_obj
// groups among the direct children of the scene's root, and comparing si() before and after a step
// tells whether the picture was replaced. Except where a test is about an unpainted scene,
// maliuvaty follows setScena, because taps and hint targets are found through the lookup it fills.
int pokazano(Scena& s) {
    int n = 0;
    for (const auto& c : dom(s).root->children)
        if (auto* g = tv::asAttributesNode(c.get()); g && g->styleClass() == "under_obj" && g->display) ++n;
    return n;
}

class VybirPravilnoTest : public ::testing::TestWithParam<Gra> {};

TEST_P(VybirPravilnoTest, PlaysTheVariantByTheAnswerKey) {
    const Gra& v = GetParam();
    auto scena = refScena(v.scena, v.scenario);
    EkranVybirPravilnoState stan;
    Reports zvity(&stan);
    stan.setScena(scena.get());
    maliuvaty(&stan);
    // The count is taken from the bundle's own document, which the state edits, and not from the
    // painted picture.
    EXPECT_EQ(pokazano(*scena), 0) << "under-objects are hidden when the scene is read";
    int i = 0;
    for (const Khid& t : v.khody) {
        const auto before = stan.si();
        stan.tap(t.p);
        EXPECT_EQ(zvity.zabraty(), t.zvity) << v.nazva << " tap " << i << " at " << t.p.x() << "," << t.p.y();
        EXPECT_EQ(pokazano(*scena), t.pokazano) << v.nazva << " tap " << i;
        // Report lines carry an id after "pravylno", so filter looks for a part of a line, while
        // contains needs the whole line "gotovo". A step that reports the end without a right
        // object falls in neither branch, and its picture is left unchecked.
        if (!t.zvity.filter("pravylno").isEmpty()) {
            EXPECT_NE(stan.si(), before) << v.nazva << " tap " << i << ": a right tap shows its under-object";
        } else if (!t.zvity.contains("gotovo")) {
            EXPECT_EQ(stan.si(), before) << "a tap that is not right changes nothing in the scene";
        }
        ++i;
    }
    EXPECT_EQ(zvity.vsi.filter("gotovo").size(), 1) << "each variant ends once";
}

INSTANTIATE_TEST_SUITE_P(Ref1, VybirPravilnoTest, ::testing::ValuesIn(ref1Vybir()));

struct Pidkazka {
    const char* scena;
    // Unset and set to an empty string are different requests; both reach refScena as they are.
    std::optional<QString> scenario;
    std::vector<QPointF> spershu; // taps before the hint
    QString tsil;                 // "" when nothing is left to point at
};

class VybirPidkazkaTest : public ::testing::TestWithParam<Pidkazka> {};

TEST_P(VybirPidkazkaTest, HintCountsAnErrorAndTheHandFliesToTheTarget) {
    const Pidkazka& h = GetParam();
    auto scena = refScena(h.scena, h.scenario);
    EkranVybirPravilnoState stan;
    stan.setScena(scena.get());
    maliuvaty(&stan);
    for (QPointF p : h.spershu) stan.tap(p);
    Reports zvity(&stan);
    stan.clickOsnovHelper();
    EXPECT_EQ(zvity.zabraty(), QStringList{"pomylka pomi4nyk"});
    EXPECT_FALSE(stan.pykaVSpokoi()) << "the helper figure shows its second picture";
    // This is the case where both triangles of z620_v3 are already taken. The hint still counts as
    // an error and still ends the rest state, but there is no id whose bounds could be looked up,
    // so the test stops early.
    if (h.tsil.isEmpty()) {
        EXPECT_EQ(stan.pykaOpacity(), 0) << "no hand without a target";
        EXPECT_LT(stan.pykaX() - TemplateState::kPykaSpokiiX, 1.0);
        return;
    }
    const QRectF b = stan.lookup()->bounds(h.tsil);
    ASSERT_FALSE(b.isNull());
    EXPECT_DOUBLE_EQ(stan.pykaX(), b.center().x());
    EXPECT_DOUBLE_EQ(stan.pykaY(), b.center().y());
    EXPECT_EQ(stan.pykaOpacity(), 0.99);
    EXPECT_EQ(stan.pykaScale(), 1);
    // One leg: at its end the hand fades and shrinks, then snaps back to rest.
    stan.pykaTransEnd();
    EXPECT_EQ(stan.pykaOpacity(), 0);
    EXPECT_EQ(stan.pykaScale(), 0.55);
    EXPECT_FALSE(stan.pykaVSpokoi());
    stan.pykaOpacityEnd();
    EXPECT_TRUE(stan.pykaVSpokoi());
    EXPECT_EQ(stan.pykaY(), TemplateState::kPykaSpokiiY);
    // The hint's own line was taken above, so this shows that the two animation ends report
    // nothing.
    EXPECT_TRUE(zvity.zabraty().isEmpty());
}

// The target moves with the play. In z620_v3 it is trykutnyk_1 at first, trykutnyk_2 after the tap
// at (330, 420), and none after both. In z611_1 with steps g2,g1 it is mjach_velykyi, then
// mjach_malyi once the first is tapped.
INSTANTIATE_TEST_SUITE_P(
    Ref1, VybirPidkazkaTest,
    ::testing::Values(Pidkazka{"z517_1_1", {}, {}, "koshyk_3"}, Pidkazka{"z517_2_1", {}, {}, "tarilka_2"},
                      Pidkazka{"z517_2_2", {}, {}, "karta_2"}, Pidkazka{"z620_v1", QString(""), {}, "trykutnyk"},
                      Pidkazka{"z620_v2", {}, {}, "trykutnyk"}, Pidkazka{"z620_v3", {}, {}, "trykutnyk_1"},
                      Pidkazka{"z620_v3", {}, {{330, 420}}, "trykutnyk_2"},
                      Pidkazka{"z620_v3", {}, {{330, 420}, {1040, 430}}, ""},
                      Pidkazka{"z611_1", QString("g2,g1"), {}, "mjach_velykyi"},
                      Pidkazka{"z611_1", QString("g2,g1"), {{430, 420}}, "mjach_malyi"}));

TEST(VybirPravilno, TwoHintsCountTwoErrorsAndTheSecondTargetWins) {
    auto scena = refScena("z620_v3");
    EkranVybirPravilnoState stan;
    stan.setScena(scena.get());
    maliuvaty(&stan);
    Reports zvity(&stan);
    stan.clickOsnovHelper();
    stan.tap({330, 420});
    // No animation end was sent since the first hint, so this one comes while that hint is still
    // unfinished and must re-aim the hand.
    stan.clickOsnovHelper();
    EXPECT_EQ(zvity.zabraty(),
              (QStringList{"pomylka pomi4nyk", "ozvu4ka trykutnyk_1", "pravylno trykutnyk_1", "pomylka pomi4nyk"}));
    EXPECT_DOUBLE_EQ(stan.pykaX(), stan.lookup()->bounds("trykutnyk_2").center().x());
}

TEST(VybirPravilno, HintBeforeTheFirstPaintCountsButLeavesTheHand) {
    auto scena = refScena("z620_v1");
    EkranVybirPravilnoState stan;
    stan.setScena(scena.get()); // never painted: the lookup knows no object
    Reports zvity(&stan);
    stan.clickOsnovHelper();
    EXPECT_EQ(zvity.zabraty(), QStringList{"pomylka pomi4nyk"});
    EXPECT_EQ(stan.pykaOpacity(), 0);
}

TEST(VybirPravilno, NewBundleIsReadAfreshAndTheSameOneIsNot) {
    auto persha = refScena("z620_v3");
    EkranVybirPravilnoState stan;
    stan.setScena(persha.get());
    maliuvaty(&stan);
    stan.tap({330, 420});
    // Takes the hand out of rest, so that the rest checks after the new bundle prove a reset.
    stan.clickOsnovHelper();
    const auto si = stan.si();
    stan.setScena(persha.get());
    EXPECT_EQ(stan.si(), si) << "the same bundle keeps the picture";
    auto druha = refScena("z620_v3");
    stan.setScena(druha.get());
    EXPECT_NE(stan.si(), si);
    EXPECT_TRUE(stan.pykaVSpokoi());
    EXPECT_EQ(stan.pykaOpacity(), 0);
    Reports zvity(&stan);
    // The same point was already tapped in the first bundle. Being reported as right again shows
    // that the earlier progress was not carried over.
    stan.tap({330, 420});
    EXPECT_EQ(zvity.zabraty(), (QStringList{"ozvu4ka trykutnyk_1", "pravylno trykutnyk_1"}));
}

} // namespace

namespace {

TEST(VybirPravilno, ObjectThatOnlySpeaksIsVoicedAndNotJudged) {
    auto scena = scenaZTekstu(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="1366" height="768" viewBox="0 0 1366 768">)"
        R"(<g id="khmara" data-correctsound="o_khmara"><g class="l_khmara"><rect x="100" y="100" width="200" height="200"/></g></g>)"
        R"(<g id="a" data-active="true" data-correct="true"><g class="l_a"><rect x="500" y="100" width="200" height="200"/></g></g>)"
        R"(<g class="under_obj"><g class="l_a"><circle cx="600" cy="350" r="20"/></g></g></svg>)");
    EkranVybirPravilnoState stan;
    stan.setScena(scena.get());
    maliuvaty(&stan);
    Reports zvity(&stan);
    const auto si = stan.si();
    // (200, 200) is inside khmara, which has a sound but no data-active or data-correct. One voice
    // line is expected, with neither an error nor a right answer.
    stan.tap({200, 200});
    EXPECT_EQ(zvity.zabraty(), QStringList{"ozvu4ka khmara"});
    EXPECT_EQ(stan.si(), si);
}

} // namespace
