// Several touches, played on the state with ref-1's ducks and fish following its answer key:
// groups fixed by the first right touch, errors that keep the group's progress, completed
// groups leaving the scene for their end objects, voice-only objects, hints.
#include <gtest/gtest.h>

#include <QPointF>

#include "ui/ekrany/shablony/EkranBagatoDotykivState.h"
#include "Gra.h"
#include "Ref1.h"

namespace {

// Plays touches straight on EkranBagatoDotykivState, with no window or view. Each test gives a
// loaded scene to setScena, then calls maliuvaty so that the state's lookup can match points to
// objects; taps, hints or animation ends follow. Results are read from two sides: Reports turns
// the state's signals into text lines, while the group, the touched ids and the hand's values are
// asked of the state directly.
const QPointF kKachka1{445, 386}, kKachka2{835, 366}, kRyba1{348, 560}, kRyba2{628, 600}, kRyba3{988, 540},
    kZhaba{1060, 394}, kKhmara{500, 142};

// Scans the ids exported by the picture the state holds at this moment, so ask again after each
// tap. A scene must be set first.
bool namalovano(const TemplateState& stan, const QString& id) {
    for (const auto& e : stan.si().get()->exportedIDs())
        if (e.id == id) return true;
    return false;
}

class BagatoDotykivTest : public ::testing::TestWithParam<Gra> {};

TEST_P(BagatoDotykivTest, PlaysTheDucksAndFishByTheAnswerKey) {
    auto scena = refScena(GetParam().scena);
    EkranBagatoDotykivState stan;
    // Connected before setScena, so a report made while the scene loads would turn up among the
    // first touch's lines and fail it.
    Reports zvity(&stan);
    stan.setScena(scena.get());
    maliuvaty(&stan);
    for (const char* id : {"pidsumok_ryby", "pidsumok_kachky"})
        EXPECT_FALSE(namalovano(stan, id)) << id << " is an end object, hidden at first";
    int i = 0;
    for (const Khid& d : GetParam().khody) {
        stan.tap(d.p);
        // zabraty gives just the lines since the previous touch, so an extra report fails the step
        // as surely as a missing one.
        EXPECT_EQ(zvity.zabraty(), d.zvity) << "touch " << i;
        EXPECT_EQ(stan.potochnaGrupa(), d.grupa) << "touch " << i;
        for (const QString& id : d.namalovani) EXPECT_TRUE(namalovano(stan, id)) << id << " after touch " << i;
        for (const QString& id : d.nemaie) EXPECT_FALSE(namalovano(stan, id)) << id << " after touch " << i;
        ++i;
    }
    EXPECT_EQ(zvity.vsi.filter("gotovo").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ref1, BagatoDotykivTest, ::testing::ValuesIn(ref1Bagato()));

struct Pidkazka {
    std::vector<QPointF> spershu;
    QString tsil;
};

class BagatoPidkazkaTest : public ::testing::TestWithParam<Pidkazka> {};

TEST_P(BagatoPidkazkaTest, HintPointsIntoTheGroupInProgress) {
    auto scena = refScena("z503_1");
    EkranBagatoDotykivState stan;
    stan.setScena(scena.get());
    maliuvaty(&stan);
    for (QPointF p : GetParam().spershu) stan.tap(p);
    // Made after the opening taps, so that their reports stay out of the list checked below.
    Reports zvity(&stan);
    stan.clickOsnovHelper();
    EXPECT_EQ(zvity.zabraty(), QStringList{"pomylka pomi4nyk"});
    const QRectF b = stan.lookup()->bounds(GetParam().tsil);
    // A null rectangle has its centre at (0, 0), so stop here rather than compare the hand with
    // that point.
    ASSERT_FALSE(b.isNull());
    EXPECT_DOUBLE_EQ(stan.pykaX(), b.center().x());
    EXPECT_DOUBLE_EQ(stan.pykaY(), b.center().y());
    EXPECT_EQ(stan.pykaOpacity(), 0.99);
    stan.pykaTransEnd();
    EXPECT_EQ(stan.pykaOpacity(), 0);
    EXPECT_EQ(stan.pykaScale(), 0.55);
    stan.pykaOpacityEnd();
    EXPECT_TRUE(stan.pykaVSpokoi());
}

// With no touch the hint aims at kachka_1, and after kachka_1 at kachka_2. Starting with ryba_2
// makes it aim at ryba_1, not at a duck, because the fish group is then in progress. With both
// ducks taken, it moves on to ryba_1.
INSTANTIATE_TEST_SUITE_P(Ref1, BagatoPidkazkaTest,
                         ::testing::Values(Pidkazka{{}, "kachka_1"}, Pidkazka{{kKachka1}, "kachka_2"},
                                           Pidkazka{{kRyba2}, "ryba_1"}, Pidkazka{{kKachka1, kKachka2}, "ryba_1"}));

TEST(BagatoDotykiv, FlightEndWithoutAHintLeavesTheHand) {
    auto scena = refScena("z503_1");
    EkranBagatoDotykivState stan;
    stan.setScena(scena.get());
    maliuvaty(&stan);
    stan.pykaTransEnd();
    EXPECT_TRUE(stan.pykaVSpokoi());
    EXPECT_EQ(stan.pykaScale(), 0.55);
}

TEST(BagatoDotykiv, NewBundleDropsTheGroupInProgress) {
    auto persha = refScena("z503_1");
    EkranBagatoDotykivState stan;
    stan.setScena(persha.get());
    maliuvaty(&stan);
    stan.tap(kKachka1);
    ASSERT_EQ(stan.potochnaGrupa(), "1");
    // A second load of the same scene: the content is equal, so the new bundle alone must cause
    // the reset.
    auto druha = refScena("z503_1");
    stan.setScena(druha.get());
    EXPECT_EQ(stan.potochnaGrupa(), "");
    EXPECT_TRUE(stan.dotknuti().isEmpty());
    Reports zvity(&stan);
    // The connection maliuvaty made earlier registers the new scene's picture too, so this tap can
    // find its fish.
    stan.tap(kRyba1);
    EXPECT_EQ(zvity.zabraty(), QStringList{"ozvu4ka ryba_1"}) << "a fish may start the new scene";
}

} // namespace

namespace {

// Three right objects of group 1: a and b drawn at the same place (b on top), c beside them.
const char* kNakladeni =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="1366" height="768" viewBox="0 0 1366 768">)"
    R"(<g id="a" class="object" data-active="true" data-correct="true" data-group_id="1"><g class="l_a"><rect x="100" y="100" width="200" height="200"/></g></g>)"
    R"(<g id="b" class="object" data-active="true" data-correct="true" data-group_id="1"><g class="l_b"><rect x="100" y="100" width="200" height="200"/></g></g>)"
    R"(<g id="c" class="object" data-active="true" data-correct="true" data-group_id="1"><g class="l_c"><rect x="500" y="100" width="200" height="200"/></g></g>)"
    R"(<g class="under_obj"><g class="l_a"><circle cx="200" cy="350" r="20"/></g></g>)"
    R"(<g class="under_obj"><g class="l_b"><circle cx="250" cy="350" r="20"/></g></g>)"
    R"(<g class="under_obj"><g class="l_c"><circle cx="600" cy="350" r="20"/></g></g>)"
    R"(</svg>)";

TEST(BagatoDotykiv, TouchedObjectOverAnUntouchedOneLetsTheUntouchedOneBeTaken) {
    auto scena = scenaZTekstu(kNakladeni);
    EkranBagatoDotykivState stan;
    stan.setScena(scena.get());
    maliuvaty(&stan);
    Reports zvity(&stan);
    stan.tap({200, 200});
    EXPECT_EQ(stan.dotknuti(), QStringList{"a"}) << "the lowest untouched right object first";
    stan.tap({200, 200});
    EXPECT_EQ(stan.dotknuti(), (QStringList{"a", "b"}));
    stan.tap({200, 200});
    EXPECT_EQ(stan.dotknuti(), (QStringList{"a", "b"})) << "both touched: nothing more";
    EXPECT_TRUE(zvity.zabraty().isEmpty());
    // (600, 200) lies in c, which spans 500 to 700 across. It is the last of the group's three
    // objects, so the end is reported only now.
    stan.tap({600, 200});
    EXPECT_EQ(zvity.zabraty(), QStringList{"gotovo"});
}

} // namespace
