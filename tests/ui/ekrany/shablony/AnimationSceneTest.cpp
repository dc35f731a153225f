// The animation scene parser on the reference collection's two animation scenes, and on
// small scenes that show one rule each.
#include <QFile>
#include <gtest/gtest.h>

#include "ui/ekrany/shablony/ekran_animacii/AnimationScene.h"
#include "ui/ekrany/shablony/AnimationSceneSample.h"

namespace {

// Feeds scene text to AnimationScene::parse and checks the objects, keyframes, pictures and
// problems that come back. Two tests read exported scenes from disk and pass them to compare(),
// which walks a table of expected objects and hands the matrices to expectMatrix(). Two more build
// their text with sampleScene(), mostly by spoiling one thing in a good object, and check what is
// kept and what is reported. The matrix reader daiMatrix4 has a test of its own. The tests share
// constant tables and helpers but no changing state, so they can run in any order.
const QString kAnim = QStringLiteral(TOVIKA_REF1_DIR "/materials/anim/");

// A file that cannot be opened gives empty text. The parser answers that with a problem and no
// objects, so the failure shows up in compare() and not here.
QString readFile(const QString& shlyakh) {
    QFile f(shlyakh);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The time is a fraction of the whole animation, not seconds: 0.25 is the 25% entry, which in a 12
// second object falls at 3 seconds.
struct ExpectedKeyframe {
    double time, opacity;
    const char* matrix; // the six CSS arguments a,b,c,d,e,f
};

// The origin is in percent of the box, as in CSS, so {50, 100} is the middle of the bottom edge.
// The initial matrix comes from the object's own markup and is kept apart from the keyframe
// matrices. The duration is in seconds.
struct ExpectedObject {
    const char* id;
    QPointF origin;
    const char* initial;
    QRectF box;
    double duration;
    int sprites;
    std::vector<ExpectedKeyframe> keyframes;
};

// Rows 0 and 1 as the exported scenes mean a CSS matrix: (a, -b, 0, e) and (-c, d, 0, f).
void expectMatrix(const QMatrix4x4& m, const char* css, const std::string& de) {
    const QStringList p = QString::fromLatin1(css).split(',');
    ASSERT_EQ(p.size(), 6) << de;
    const double a = p[0].toDouble(), b = p[1].toDouble(), c = p[2].toDouble(), d = p[3].toDouble(),
                 e = p[4].toDouble(), f = p[5].toDouble();
    // Plain CSS has c in row 0 and b in row 1, where this layout has -b and -c. The two agree for
    // a rotation, where c equals -b: "0,1,-1,0,10,20" gives (0, -1, 0, 10) and (1, 0, 0, 20) both
    // ways. They differ for a skew, so don't swap in the usual CSS order.
    const double row0[4] = {a, -b, 0, e}, row1[4] = {-c, d, 0, f}, row2[4] = {0, 0, 1, 0}, row3[4] = {0, 0, 0, 1};
    const double* rows[4] = {row0, row1, row2, row3};
    // The tolerance matches the tables, which round to three decimals, as in 93.333.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(m(r, k), rows[r][k], 1e-3) << de << " at " << r << "," << k;
}

// What check_anim.py prints for the two scenes.
const std::vector<ExpectedObject> kCountingApples = {
    {"ch_1_derevo",
     {50, 100},
     "1,0,0,1,180,120",
     {0, 0, 420, 520},
     12,
     0,
     {{0, 1, "1,0,0,1,0,0"}, {1, 1, "1,0,0,1,0,0"}}},
    {"ch_2_yabluko_1",
     {50, 50},
     "1,0,0,1,295,210",
     {0, 0, 70, 70},
     12,
     0,
     {{0, 0, "1,0,0,1,0,0"},
      {0.24, 0, "1,0,0,1,0,0"},
      {0.25, 1, "1,0,0,1,0,0"},
      {0.3, 1, "1,0,0,1,0,0"},
      {0.31, 1, "1,0,0,1,93.333,-14.5"},
      {0.32, 1, "1,0,0,1,186.667,-8"},
      {0.33, 1, "1,0,0,1,280,19.5"},
      {0.34, 1, "1,0,0,1,373.333,68"},
      {0.35, 1, "1,0,0,1,466.667,137.5"},
      {0.36, 1, "1,0,0,1,560,228"},
      {1, 1, "1,0,0,1,560,228"}}},
    {"ch_3_yabluko_2",
     {50, 50},
     "1,0,0,1,395,150",
     {0, 0, 70, 70},
     12,
     0,
     {{0, 0, "1,0,0,1,0,0"},
      {0.44, 0, "1,0,0,1,0,0"},
      {0.45, 1, "1,0,0,1,0,0"},
      {0.5, 1, "1,0,0,1,0,0"},
      {0.51, 1, "1,0,0,1,90,-13.056"},
      {0.52, 1, "1,0,0,1,180,-2.222"},
      {0.53, 1, "1,0,0,1,270,32.5"},
      {0.54, 1, "1,0,0,1,360,91.111"},
      {0.55, 1, "1,0,0,1,450,173.611"},
      {0.56, 1, "1,0,0,1,540,280"},
      {1, 1, "1,0,0,1,540,280"}}},
    {"ch_4_yabluko_3",
     {50, 50},
     "1,0,0,1,465,290",
     {0, 0, 70, 70},
     12,
     0,
     {{0, 0, "1,0,0,1,0,0"},
      {0.64, 0, "1,0,0,1,0,0"},
      {0.65, 1, "1,0,0,1,0,0"},
      {0.7, 1, "1,0,0,1,0,0"},
      {0.71, 1, "1,0,0,1,91.667,-16.722"},
      {0.72, 1, "1,0,0,1,183.333,-16.889"},
      {0.73, 1, "1,0,0,1,275,-0.5"},
      {0.74, 1, "1,0,0,1,366.667,32.444"},
      {0.75, 1, "1,0,0,1,458.333,81.944"},
      {0.76, 1, "1,0,0,1,550,148"},
      {1, 1, "1,0,0,1,550,148"}}},
    {"ch_5_korzyna",
     {50, 50},
     "1,0,0,1,800,440",
     {0, 0, 340, 200},
     12,
     0,
     {{0, 1, "1,0,0,1,0,0"}, {1, 1, "1,0,0,1,0,0"}}},
    {"ch_6_kartka",
     {50, 50},
     "1,0,0,1,0,0",
     {0, 0, 160, 200},
     12,
     0,
     {{0, 0, "1,0,0,1,1000,110"},
      {0.79, 0, "1,0,0,1,1000,110"},
      {0.8, 1, "1,0,0,1,1000,110"},
      {0.84, 1, "1.2,0,0,1.2,1000,110"},
      {0.88, 1, "1,0,0,1,1000,110"},
      {1, 1, "1,0,0,1,1000,110"}}},
    {"ch_7_ryad",
     {0, 0},
     "1,0,0,1,975,330",
     {0, 0, 220, 60},
     10.5,
     3,
     {{0, 0, "1,0,0,1,0,0"},
      {0.88, 0, "1,0,0,1,0,0"},
      {0.9, 0.3, "1,0,0,1,0,0"},
      {0.92, 0.6, "1,0,0,1,0,0"},
      {0.94, 1, "1,0,0,1,0,0"},
      {1, 1, "1,0,0,1,0,0"}}},
};
// Two ways of placing an object appear here. ch_32_odne stands at 563,260 by its initial matrix
// and its keyframes hold only the move of -20. ch_33_dva starts from the identity and carries its
// full place in the keyframes, from 643,245 to 643,225.
const std::vector<ExpectedObject> kThreeApples = {
    {"ch_31_korzyna",
     {50, 50},
     "1,0,0,1,483,300",
     {0, 0, 400, 260},
     8,
     0,
     {{0, 1, "1,0,0,1,0,0"}, {1, 1, "1,0,0,1,0,0"}}},
    {"ch_32_odne",
     {0, 0},
     "1,0,0,1,563,260",
     {0, 0, 80, 80},
     8,
     0,
     {{0, 0, "1,0,0,1,0,0"},
      {0.14, 0, "1,0,0,1,0,0"},
      {0.15, 1, "1,0,0,1,0,0"},
      {0.2, 1, "1,0,0,1,0,-20"},
      {1, 1, "1,0,0,1,0,-20"}}},
    {"ch_33_dva",
     {50, 50},
     "1,0,0,1,0,0",
     {0, 0, 80, 80},
     8,
     0,
     {{0, 0, "1,0,0,1,643,245"},
      {0.34, 0, "1,0,0,1,643,245"},
      {0.35, 1, "1,0,0,1,643,245"},
      {0.4, 1, "1,0,0,1,643,225"},
      {1, 1, "1,0,0,1,643,225"}}},
    {"ch_34_try",
     {50, 50},
     "1,0,0,1,0,0",
     {0, 0, 80, 80},
     8,
     0,
     {{0, 0, "1,0,0,1,723,260"},
      {0.54, 0, "1,0,0,1,723,260"},
      {0.55, 1, "1,0,0,1,723,260"},
      {0.6, 1, "1,0,0,1,723,240"},
      {1, 1, "1,0,0,1,723,240"}}},
    {"ch_35_razom",
     {100, 50},
     "1,0,0,1,950,320",
     {0, 0, 200, 200},
     8,
     0,
     {{0, 0, "1,0,0,1,0,0"},
      {0.67, 0, "1,0,0,1,0,0"},
      {0.7, 0.25, "1,0,0,1,0,0"},
      {0.73, 0.5, "1,0,0,1,0,0"},
      {0.76, 0.75, "1,0,0,1,0,0"},
      {0.79, 1, "1,0,0,1,0,0"},
      {1, 1, "1,0,0,1,0,0"}}},
};

// Any problem at all fails the comparison, even if the objects match. The object count has to
// agree before the loop, because both lists are read with the same index; the keyframe count is
// guarded the same way further down.
void compare(const AnimationScene& s, const std::vector<ExpectedObject>& expected) {
    EXPECT_TRUE(s.problems.isEmpty()) << s.problems.join('\n').toStdString();
    ASSERT_EQ(s.objects.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const AnimatedObject& o = s.objects[i];
        const ExpectedObject& e = expected[i];
        const std::string de = e.id;
        EXPECT_EQ(o.id.toStdString(), e.id);
        EXPECT_EQ(o.origin, e.origin) << de;
        expectMatrix(o.initial, e.initial, de + " initial");
        EXPECT_EQ(o.box, e.box) << de;
        EXPECT_DOUBLE_EQ(o.duration, e.duration) << de;
        EXPECT_TRUE(o.picture) << de;
        ASSERT_EQ(o.keyframes.size(), e.keyframes.size()) << de;
        for (size_t k = 0; k < e.keyframes.size(); ++k) {
            const std::string dk = de + " keyframe " + std::to_string(k);
            // Times may be off by a rounding error from the percentage, while an opacity has to
            // match to the last few bits.
            EXPECT_NEAR(o.keyframes[k].time, e.keyframes[k].time, 1e-9) << dk;
            EXPECT_DOUBLE_EQ(o.keyframes[k].opacity, e.keyframes[k].opacity) << dk;
            expectMatrix(o.keyframes[k].matrix, e.keyframes[k].matrix, dk);
        }
    }
}

TEST(AnimationScene, CountingApplesSceneReadsAsTheReferenceSays) {
    const AnimationScene s = AnimationScene::parse(readFile(kAnim + "lichba_yabluka.html"));
    compare(s, kCountingApples);
    // A failed ASSERT inside compare() returns to this test and does not end it, so the size is
    // checked again before objects 5 and 6 are indexed.
    ASSERT_EQ(s.objects.size(), 7u);
    // The card's text is placed by a transform, and the row's three sprite pieces are moved
    // to their places.
    EXPECT_TRUE(s.objects[5].markup.contains(QStringLiteral("transform=\"translate(80,150)\"")));
    // The old notation must be gone from the markup, not left standing beside the new transform.
    EXPECT_FALSE(s.objects[5].markup.contains(QStringLiteral("text-matrix")));
    const QString& row = s.objects[6].markup;
    for (const char* t : {"translate(0,0)", "translate(5,0)", "translate(10,0)"})
        EXPECT_TRUE(row.contains(QString::fromLatin1(t))) << t;
    // Only the outer element stays an svg.
    EXPECT_EQ(row.count(QStringLiteral("<svg")), 1);
}

TEST(AnimationScene, ThreeApplesStepReadsAsTheReferenceSays) {
    compare(AnimationScene::parse(readFile(kAnim + "try_yabluka.html")), kThreeApples);
}

// Tests the matrix reader without a scene around it, so a wrong sign can be told apart from a
// wrongly cut piece of text.
TEST(AnimationScene, MatrixSignsAndPlaces) {
    struct Case {
        const char* tekst;
        bool ok;
        float row0[4], row1[4];
    };
    // The third text shows what is tolerated: spaces around the numbers, and a seventh piece,
    // which is ignored. Its b of 0.5 and c of 0.25 differ, so mixing up the two places or dropping
    // a sign would show. Five pieces, a word among the numbers and empty text are refused.
    const Case cases[] = {
        {"0,1,-1,0,10,20", true, {0, -1, 0, 10}, {1, 0, 0, 20}},
        {"1,0,0,1,0,0", true, {1, 0, 0, 0}, {0, 1, 0, 0}},
        {" 2, 0.5, 0.25 ,3,-4,5.5,99", true, {2, -0.5, 0, -4}, {-0.25, 3, 0, 5.5}},
        {"1,0,0,1,0", false, {}, {}},
        {"1,0,zero,1,0,0", false, {}, {}},
        {"", false, {}, {}},
    };
    for (const auto& v : cases) {
        const auto m = daiMatrix4(QString::fromLatin1(v.tekst));
        ASSERT_EQ(m.ok(), v.ok) << v.tekst;
        // A refused text has no matrix to compare, so value() is read for accepted ones only.
        if (!v.ok) continue;
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(m.value()(0, k), v.row0[k]) << v.tekst;
            EXPECT_FLOAT_EQ(m.value()(1, k), v.row1[k]) << v.tekst;
        }
        EXPECT_EQ(m.value().row(2), QVector4D(0, 0, 1, 0));
        EXPECT_EQ(m.value().row(3), QVector4D(0, 0, 0, 1));
    }
}

// Whatever is not passed in keeps the sample defaults: origin 50% 50%, identity matrix, 10
// seconds, a picture with a viewBox and a closed keyframe list.
SampleObject sampleObject(const QString& id, QStringList keyframes) {
    SampleObject o;
    o.id = id;
    o.keyframes = std::move(keyframes);
    return o;
}

// Comparing whole vectors checks the count, the order and the values in one step, and a failure
// prints both lists. The numbers are compared exactly.
std::vector<double> times(const AnimatedObject& o) {
    std::vector<double> out;
    for (const auto& k : o.keyframes) out.push_back(k.time);
    return out;
}

std::vector<double> opacities(const AnimatedObject& o) {
    std::vector<double> out;
    for (const auto& k : o.keyframes) out.push_back(k.opacity);
    return out;
}

// Puts four odd but accepted objects into one scene. The parser must settle them by its rules,
// keep all four and report no problem.
TEST(AnimationScene, KeyframeRules) {
    const QString m = QStringLiteral("1,0,0,1,0,0");
    // With no viewBox to read, the box falls back to 2000 by 2000, whatever size the drawing has.
    SampleObject noViewBox = sampleObject(QStringLiteral("ch_bez"), {keyframe(0, m, 1)});
    noViewBox.svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"9\" height=\"9\"/></svg>");
    // In the first entry the opacities start 42 characters apart, so the later 0.7 wins. In the
    // second "opacity:1;" is only 10 characters long, so the 0.3 right behind it is passed over
    // and 1 stays. In the third "none" does not read and the 1 carries over, which gives 0.7, 1,
    // 1.
    SampleObject twice = sampleObject(QStringLiteral("ch_dvichi"),
                                      {QStringLiteral("0% {opacity:0.2;transform:matrix(1,0,0,1,0,0);opacity:0.7;}"),
                                       QStringLiteral("10% {opacity:1;opacity:0.3;transform:matrix(1,0,0,1,0,0);}"),
                                       QStringLiteral("20% {transform:matrix(1,0,0,1,0,0);opacity:none;}")});
    const AnimationScene s = AnimationScene::parse(sampleScene({
        // Times never go back: 30 per cent after 50 stays at 0.5.
        sampleObject(QStringLiteral("ch_nazad"), {keyframe(0, m, 0), keyframe(50, m, 1), keyframe(30, m, 1)}),
        // A translate closes the list; what came before it stays.
        sampleObject(QStringLiteral("ch_kinec"),
                     {keyframe(0, m, 0), keyframe(40, m, 1),
                      QStringLiteral("60% {transform:translate(5px,5px);opacity:1;}"), keyframe(80, m, 0)}),
        noViewBox,
        // A second opacity 13 or more characters after the first one wins; one that does not
        // read keeps the opacity before it.
        twice,
    }));
    ASSERT_EQ(s.objects.size(), 4u) << s.problems.join('\n').toStdString();
    EXPECT_EQ(times(s.objects[0]), (std::vector<double>{0, 0.5, 0.5}));
    // The 80 per cent entry is well formed, but it comes after the translate and is dropped with
    // it.
    EXPECT_EQ(times(s.objects[1]), (std::vector<double>{0, 0.4}));
    EXPECT_EQ(s.objects[2].box, QRectF(0, 0, 2000, 2000));
    EXPECT_EQ(opacities(s.objects[3]), (std::vector<double>{0.7, 1, 1}));
    EXPECT_TRUE(s.problems.isEmpty()) << s.problems.join('\n').toStdString();
}

// A reported problem does not always stop the scene. A bad picture, starting transform or sprite
// place is logged and the scene still plays; trouble with the ids, keyframes or duration, or
// having no objects, also sets stopped.
TEST(AnimationScene, BrokenScenesShowWhatTheyCanAndSaySo) {
    const QString m = QStringLiteral("1,0,0,1,0,0");
    // A good object has three keyframes, so a 3 in the table below means its list was read whole
    // and a smaller number shows where reading ended.
    auto good = [&](const QString& id) {
        return sampleObject(id, {keyframe(0, m, 0), keyframe(50, m, 1), keyframe(100, m, 1)});
    };
    struct Case {
        const char* name;
        QString tekst;
        std::vector<size_t> keyframes; // keyframes per object read
        std::vector<bool> pictures;    // which objects got a picture
        const char* problem;           // a piece of the logged problem
        bool stopped;                  // nothing left to play: the template shows nothing
    };
    SampleObject noId = good(QStringLiteral("ch_3"));
    SampleObject unclosed = good(QStringLiteral("ch_2"));
    // ch_2 comes last in the style block, so no later rule can supply the missing brace. Its three
    // keyframes are still kept, though the scene stops.
    unclosed.closed = false;
    SampleObject badPicture = good(QStringLiteral("ch_2"));
    // The viewBox is fine and only the drawing is broken, so the object keeps its keyframes and
    // loses just its picture.
    badPicture.svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect <<</g>");
    // This object and the next two spoil the second keyframe in three places: the percentage, the
    // matrix and the opacity. Reading ends there and the first keyframe stays, hence the count of
    // 1.
    SampleObject badPercent =
        sampleObject(QStringLiteral("ch_2"),
                     {keyframe(0, m, 1), QStringLiteral("half% {transform:matrix(1,0,0,1,0,0);opacity:1;}")});
    SampleObject badMatrix =
        sampleObject(QStringLiteral("ch_2"), {keyframe(0, m, 1), keyframe(50, QStringLiteral("1,0,x,1,0,0"), 1)});
    // A missing opacity is a problem that ends the list, unlike an opacity that is present but
    // unreadable, which keeps the value before it.
    SampleObject noOpacity = sampleObject(QStringLiteral("ch_2"),
                                          {keyframe(0, m, 1), QStringLiteral("50% {transform:matrix(1,0,0,1,0,0);}")});
    SampleObject badDuration = good(QStringLiteral("ch_2"));
    // Ends in "s" as a real duration does, but what stands before it is no number.
    badDuration.duration = QStringLiteral("longs");
    SampleObject spriteWithoutPlace = good(QStringLiteral("ch_2"));
    // The first piece has both x and y and the second lacks y. One incomplete piece is enough to
    // leave both unmoved.
    spriteWithoutPlace.svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 10\"><g data-dom=\"sprite\">"
                       "<svg x=\"0\" y=\"0\" viewBox=\"0 0 10 10\"><rect width=\"9\" height=\"9\"/></svg>"
                       "<svg x=\"10\" viewBox=\"0 0 10 10\"><rect width=\"9\" height=\"9\"/></svg></g></svg>");
    SampleObject badInitial = good(QStringLiteral("ch_2"));
    // Three numbers where six are needed. The keyframes have matrices of their own and are still
    // read in full.
    badInitial.matrix = QStringLiteral("1,0,0");

    QString threeObjectsTwoIds = sampleScene({good(QStringLiteral("ch_1")), good(QStringLiteral("ch_2")), noId});
    // Changing the class hides the id of ch_3 from the count but leaves its drawing, which makes
    // two ids for three objects. With no sure way to pair them, no object gets keyframes, while
    // all three keep their pictures.
    threeObjectsTwoIds.replace(QStringLiteral("class=\"object\" id=\"ch_3\""),
                               QStringLiteral("class=\"obj\" id=\"ch_3\""));
    QString noAnimation = sampleScene({good(QStringLiteral("ch_1")), good(QStringLiteral("ch_2"))});
    // The name stands in both the animation rule and the @keyframes line, and replace changes
    // both. ch_2 is left with no animation under the expected name, and ch_1 keeps its three
    // keyframes.
    noAnimation.replace(QStringLiteral("el_id_label_allch_2"), QStringLiteral("el_id_other_ch_2"));

    // In the rows that spoil only ch_2, ch_1 still has its 3 keyframes and its picture, which
    // shows that damage to one object does not spread to its neighbour.
    const Case cases[] = {
        {"three objects, two ids",
         threeObjectsTwoIds,
         {0, 0, 0},
         {true, true, true},
         "ids != objs (2 ids, 3 objects)",
         true},
        {"keyframe list never closes",
         sampleScene({good(QStringLiteral("ch_1")), unclosed}),
         {3, 3},
         {true, true},
         "never closes",
         true},
        {"picture that does not parse",
         sampleScene({good(QStringLiteral("ch_1")), badPicture}),
         {3, 3},
         {true, false},
         "not XML",
         false},
        {"percentage that does not read",
         sampleScene({good(QStringLiteral("ch_1")), badPercent}),
         {3, 1},
         {true, true},
         "percentage",
         true},
        {"matrix piece that does not read",
         sampleScene({good(QStringLiteral("ch_1")), badMatrix}),
         {3, 1},
         {true, true},
         "not a number",
         true},
        {"keyframe without opacity",
         sampleScene({good(QStringLiteral("ch_1")), noOpacity}),
         {3, 1},
         {true, true},
         "no opacity",
         true},
        {"duration that does not read",
         sampleScene({good(QStringLiteral("ch_1")), badDuration}),
         {3, 3},
         {true, true},
         "duration",
         true},
        {"starting transform that does not read",
         sampleScene({good(QStringLiteral("ch_1")), badInitial}),
         {3, 3},
         {true, true},
         "starting transform",
         false},
        // A sprite piece without y: no piece is moved, the picture is drawn as cut.
        {"sprite piece without a place",
         sampleScene({good(QStringLiteral("ch_1")), spriteWithoutPlace}),
         {3, 3},
         {true, true},
         "sprite piece",
         false},
        {"object without an animation", noAnimation, {3, 0}, {true, true}, "no animation", true},
        {"no objects at all", QStringLiteral("<html>nothing here</html>"), {}, {}, "no animated objects", true},
        {"empty text", QString(), {}, {}, "no animated objects", true},
    };
    for (const auto& v : cases) {
        const AnimationScene s = AnimationScene::parse(v.tekst);
        // Guards the indexing below. A mismatch ends the whole test, so the rows after it are not
        // tried.
        ASSERT_EQ(s.objects.size(), v.keyframes.size()) << v.name;
        for (size_t i = 0; i < s.objects.size(); ++i) {
            EXPECT_EQ(s.objects[i].keyframes.size(), v.keyframes[i]) << v.name << " object " << i;
            EXPECT_EQ(bool(s.objects[i].picture), v.pictures[i]) << v.name << " object " << i;
        }
        // Looks for a piece of the text in all the problems joined together, so their order,
        // number and exact wording may change.
        EXPECT_TRUE(s.problems.join('\n').contains(QString::fromLatin1(v.problem)))
            << v.name << ": " << s.problems.join('\n').toStdString();
        EXPECT_EQ(s.stopped, v.stopped) << v.name;
        // The samples place objects with matrix() and contain no translate themselves, so one
        // found here was added by the parser. This is what proves that the sprite row was left as
        // cut.
        for (const AnimatedObject& o : s.objects)
            EXPECT_FALSE(o.markup.contains(QStringLiteral("translate("))) << v.name;
    }
}

} // namespace
