// The step list: which right moves are in turn, how steps are used up, and which steps a
// scene can never take.
#include <gtest/gtest.h>

#include "ui/ekrany/shablony/StepList.h"

namespace {

// Checks StepList through a table of single questions and through two sequences that change one
// list in place. A table row builds a list, then asks whether a move of one group is in turn and
// which group is due next. In the sequences the order of calls matters, as each expectation rests
// on the steps already removed.
struct Vypadok {
    std::optional<QStringList> kroky;
    QString grupa;
    bool dozvoleno;
    // nullopt means that no step is due; an empty string means that a step is due but names no
    // group, as with "g" or "copy".
    std::optional<QString> nastupna;
};

class StepListTest : public ::testing::TestWithParam<Vypadok> {};

TEST_P(StepListTest, JudgesAMoveByTheFirstStep) {
    const Vypadok& v = GetParam();
    StepList k(v.kroky);
    // The last two rows guard against plain comparison: an empty group equals the empty name of
    // the due step, yet the move must be refused.
    EXPECT_EQ(k.dozvoleno(v.grupa), v.dozvoleno);
    EXPECT_EQ(k.nastupnaGrupa(), v.nastupna);
}

INSTANTIATE_TEST_SUITE_P(Table, StepListTest,
                         ::testing::Values(Vypadok{std::nullopt, "1", true, std::nullopt},  // no list: every move
                                           Vypadok{QStringList{}, "1", true, std::nullopt}, // used up: like no list
                                           Vypadok{QStringList{"g2", "g1"}, "2", true, QString("2")},  //
                                           Vypadok{QStringList{"g2", "g1"}, "1", false, QString("2")}, //
                                           Vypadok{QStringList{"g12"}, "1", true, QString("1")}, // the second character
                                           Vypadok{QStringList{"copy"}, "o", false, QString("")}, // names no group
                                           Vypadok{QStringList{"g"}, "", false, QString("")},     //
                                           Vypadok{QStringList{""}, "", false, QString("")}));

TEST(StepList, TakenStepsLeaveTheFrontUntilTheListIsUsedUp) {
    StepList k(QStringList{"g2", "g1"});
    k.vykonano();
    EXPECT_FALSE(k.dozvoleno("2"));
    EXPECT_TRUE(k.dozvoleno("1"));
    k.vykonano();
    // This call meets a list that is already empty and must change nothing.
    k.vykonano();
    EXPECT_TRUE(k.dozvoleno("7"));
    EXPECT_FALSE(k.isNull());
}

TEST(StepList, StepsNoRemainingMoveCanTakeAreDropped) {
    StepList k(QStringList{"copy", "g7", "g1", "g7"});
    // "copy" names no group and g7 fails the predicate, so both go; g1 passes and ends the
    // dropping.
    const QStringList dropped = k.vidkynutyNezdiisnenni([](const QString& g) { return g == "1"; });
    EXPECT_EQ(dropped, (QStringList{"copy", "g7"}));
    EXPECT_EQ(k.spysok(), (QStringList{"g1", "g7"})) << "only leading steps go; later ones wait their turn";
    StepList none;
    EXPECT_TRUE(none.vidkynutyNezdiisnenni([](const QString&) { return false; }).isEmpty());
}

} // namespace
