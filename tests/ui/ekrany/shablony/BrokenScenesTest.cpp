// Scenes that break the markup the templates read are played as far as they go: each ends
// with one done report, never a crash, and each problem is told once in the log.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "ui/ekrany/shablony/EkranBagatoDotykivState.h"
#include "ui/ekrany/shablony/EkranVybirPravilnoState.h"
#include "Gra.h"

namespace {

// The viewBox has the same size as the picture, so one unit in the markup is one unit of the 1366
// by 768 scene, and the coordinates in obj, under and at share one scale.
QString svg(const QString& body) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="1366" height="768" viewBox="0 0 1366 768">)" + body +
           "</svg>";
}

// An object at column x (a 200 by 200 square at x, 100); attrs go on its group.
QString obj(const QString& id, int x, const QString& attrs, const QString& link = {}) {
    // The class of the inner group is the link to the group that under draws. Without a link it is
    // "l_" plus the id, so obj("a", ...) pairs with under("l_a", ...); rows that pass "l_x" twice
    // make two objects claim one counterpart. The three strings are filled in one pass, and the
    // number then takes the remaining %4.
    return QStringLiteral(R"(<g id="%1" %2><g class="%3"><rect x="%4" y="100" width="200" height="200"/></g></g>)")
        .arg(id, attrs, link.isEmpty() ? "l_" + id : link)
        .arg(x);
}
// Counterpart of obj for the same x: a circle centred under the square. For x = 400 the centre is
// (500, 350), and with radius 20 it spans 330 to 370 vertically, clear of the square, which ends
// at 300.
QString under(const QString& link, int x) {
    return QStringLiteral(R"(<g class="under_obj"><g class="%1"><circle cx="%2" cy="350" r="20"/></g></g>)")
        .arg(link)
        .arg(x + 100);
}
// Centre of the square that obj draws in column x, used as the tap point: column 400 covers 400 to
// 600 across and 100 to 300 down, so the tap lands on (500, 200).
QPointF at(int x) {
    return {x + 100.0, 200.0};
}

const QString kPravyi = R"(data-active="true" data-correct="true")";
// The touch rows need more than kPravyi: the class "object" and a group id. Objects built from
// this constant all fall into group 1, so a row with two of them reports nothing after the first
// right one, only the end.
const QString kObjekt = R"(class="object" data-active="true" data-correct="true" data-group_id="1")";

struct Zlamana {
    const char* nazva;
    bool bagato; // several touches; else choose
    QString tekst;
    // Comma-separated steps such as "g7,g2,g1"; {} in a row means that no scenario is passed at
    // all, which differs from an empty string.
    std::optional<QString> scenario;
    std::vector<QPointF> taps;
    // Expected reports in order, "gotovo" included, but without the helper's "pomylka pomi4nyk",
    // which the test filters out.
    QStringList zvity;
};

// GoogleTest finds this overload through the namespace of the type, so a failing row is shown by
// its name and not as raw bytes.
void PrintTo(const Zlamana& z, std::ostream* os) {
    *os << z.nazva;
}

class BrokenScenesTest : public ::testing::TestWithParam<Zlamana> {};

TEST_P(BrokenScenesTest, EndsCleanlyWithOneWarning) {
    const Zlamana& z = GetParam();
    // Stands before the scene is built, so that problems met while reading the markup count
    // towards the single warning too.
    Poperedzhennya log;
    auto scena = scenaZTekstu(z.tekst, z.scenario);
    std::unique_ptr<TemplateState> stan;
    if (z.bagato) {
        stan = std::make_unique<EkranBagatoDotykivState>();
    } else {
        stan = std::make_unique<EkranVybirPravilnoState>();
    }
    Reports zvity(stan.get());
    stan->setScena(scena.get());
    maliuvaty(stan.get());
    QCoreApplication::processEvents(); // a scene with nothing to do ends here
    // Each point is tapped twice: a second tap on a right object must change nothing more.
    for (QPointF p : z.taps) {
        stan->tap(p);
        stan->tap(p);
    }
    // The helper is asked after the taps, when the scene should already have ended; this and the
    // two calls after it must not bring a second done report.
    stan->clickOsnovHelper();
    stan->pykaTransEnd();
    stan->pykaOpacityEnd();
    QCoreApplication::processEvents();
    // A copy is filtered, because a helper mistake may or may not appear depending on the row; the
    // full list stays untouched for the count below.
    QStringList bezPidkazky = zvity.vsi;
    bezPidkazky.removeAll("pomylka pomi4nyk");
    EXPECT_EQ(bezPidkazky, z.zvity);
    EXPECT_EQ(zvity.vsi.count("gotovo"), 1);
    // Exactly one line: silence about the problem fails as well as repeating it on the second tap.
    // The lines are printed on failure to show which were logged.
    EXPECT_EQ(Poperedzhennya::ryadky().size(), 1) << Poperedzhennya::ryadky().join("\n").toStdString();
}

// In choose_steps_name_missing_groups no object has group 7, so g7 is passed over and g2 is the
// first step. Two taps on a give two mistakes, the first tap on b is right, the second is a
// mistake, and a then ends the scene. The last right tap reports only "gotovo", without
// "pravylno".
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenScenesTest,
    ::testing::Values(
        Zlamana{"choose_toplevel_not_a_group",
                false,
                svg(R"(<rect x="0" y="0" width="10" height="10"/>)" + obj("a", 100, kPravyi) + under("l_a", 100)),
                {},
                {at(100)},
                {"gotovo"}},
        Zlamana{"choose_object_that_is_not_a_group",
                false,
                svg(R"(<rect id="r" x="100" y="100" width="200" height="200" )" + kPravyi + "/>"),
                {},
                {at(100)},
                {"gotovo"}},
        Zlamana{"choose_no_first_child_group",
                false,
                svg(R"(<g id="a" )" + kPravyi + R"(><rect x="100" y="100" width="200" height="200"/></g>)" +
                    obj("b", 400, kPravyi) + under("l_b", 400)),
                {},
                {at(100), at(400)},
                {"pravylno a", "gotovo"}},
        Zlamana{"choose_missing_under_object",
                false,
                svg(obj("a", 100, kPravyi) + obj("b", 400, kPravyi) + under("l_a", 100)),
                {},
                {at(100), at(400)},
                {"pravylno a", "gotovo"}},
        Zlamana{"choose_shared_under_object",
                false,
                svg(obj("a", 100, kPravyi, "l_x") + obj("b", 400, kPravyi, "l_x") + under("l_x", 100)),
                {},
                {at(100), at(400)},
                {"pravylno a", "gotovo"}},
        Zlamana{"choose_unexpected_values",
                false,
                svg(obj("a", 100, kPravyi) + under("l_a", 100) +
                    obj("b", 400, R"(data-active="true" data-correct="yes")") + under("l_b", 400) +
                    obj("c", 700, R"(data-active="1" data-correct="true")") + under("l_c", 700)),
                {},
                {at(400), at(700), at(100)},
                {"pomylka", "pomylka", "gotovo"}},
        Zlamana{"choose_empty_scene", false, svg(""), {}, {at(100)}, {"gotovo"}},
        Zlamana{"choose_nothing_right", false, svg(obj("a", 100, R"(data-active="true")")), {}, {}, {"gotovo"}},
        Zlamana{"choose_steps_name_missing_groups",
                false,
                svg(obj("a", 100, kPravyi + R"( data-group_id="1")") + under("l_a", 100) +
                    obj("b", 400, kPravyi + R"( data-group_id="2")") + under("l_b", 400)),
                QString("g7,g2,g1"),
                {at(100), at(400), at(100)},
                // The second tap on b meets the step g1.
                {"pomylka", "pomylka", "pravylno b", "pomylka", "gotovo"}},
        Zlamana{"choose_step_naming_no_group",
                false,
                svg(obj("a", 100, kPravyi) + under("l_a", 100)),
                QString("copy"),
                {at(100)},
                {"gotovo"}},
        Zlamana{"touch_toplevel_not_a_group",
                true,
                svg(R"(<path d="M0 0 L10 10"/>)" + obj("a", 100, kObjekt) + under("l_a", 100)),
                {},
                {at(100)},
                {"gotovo"}},
        Zlamana{"touch_no_first_child_group",
                true,
                svg(R"(<g id="a" )" + kObjekt + R"(><rect x="100" y="100" width="200" height="200"/></g>)" +
                    obj("b", 400, kObjekt) + under("l_b", 400)),
                {},
                {at(100), at(400)},
                {"gotovo"}},
        Zlamana{"touch_missing_under_object",
                true,
                svg(obj("a", 100, kObjekt) + obj("b", 400, kObjekt) + under("l_a", 100)),
                {},
                {at(100), at(400)},
                {"gotovo"}},
        Zlamana{"touch_shared_under_object",
                true,
                svg(obj("a", 100, kObjekt, "l_x") + obj("b", 400, kObjekt, "l_x") + under("l_x", 100)),
                {},
                {at(100), at(400)},
                {"gotovo"}},
        Zlamana{"touch_right_object_not_of_class_object",
                true,
                svg(obj("a", 100, R"(data-active="true" data-correct="true" data-group_id="1")") + under("l_a", 100) +
                    obj("b", 400, R"(class="object" data-active="true" data-correct="true" data-group_id="2")") +
                    under("l_b", 400)),
                {},
                {at(100), at(400)},
                {"pravylno a", "gotovo"}},
        Zlamana{"touch_unexpected_values",
                true,
                svg(obj("a", 100, kObjekt) + under("l_a", 100) +
                    obj("b", 400, R"(class="object" data-active="true" data-correct="false" data-group_id="1")") +
                    under("l_b", 400)),
                {},
                {at(400), at(100)},
                {"pomylka", "pomylka", "gotovo"}},
        Zlamana{"touch_empty_scene", true, svg(""), {}, {}, {"gotovo"}}));

TEST(BrokenScenes, BundleWithoutAnEditableSceneEnds) {
    Poperedzhennya log;
    auto dani = pidgotuiScenu(svg(obj("a", 100, kPravyi)), ZapytSceny{true, {}, true}); // prepared as an animation
    // An assertion that stops the test, since the value is moved out of the result on the next
    // line.
    ASSERT_TRUE(dani.ok());
    Scena scena(std::move(dani).value());
    EkranVybirPravilnoState stan;
    Reports zvity(&stan);
    stan.setScena(&scena);
    stan.tap(at(100));
    stan.clickOsnovHelper();
    QCoreApplication::processEvents();
    // The list is compared unfiltered here, so neither the tap nor the helper may report anything
    // beside the end.
    EXPECT_EQ(zvity.vsi, QStringList{"gotovo"});
    EXPECT_EQ(Poperedzhennya::ryadky().size(), 1);
}

// An empty scene leaves its done report waiting in the event queue. The bundle dies at the end of
// the inner block, before the queue runs, so the report must be dropped and the later tap must
// find nothing to act on.
TEST(BrokenScenes, BundleGoneBeforeTheQueuedEndSaysNothing) {
    EkranBagatoDotykivState stan;
    Reports zvity(&stan);
    {
        auto scena = scenaZTekstu(svg(""));
        stan.setScena(scena.get());
    }
    QCoreApplication::processEvents();
    stan.tap(at(100));
    EXPECT_TRUE(zvity.vsi.isEmpty());
}

} // namespace
