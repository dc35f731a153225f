/*
 * Checks how a transform attribute becomes one matrix, and what is reported when part of the text
 * can't be used. The tests pass text to getTransform on a parser whose warnings are collected in a
 * list, then compare the matrix within a small tolerance and the warnings by text. Expected
 * matrices are composed from single steps in the order in which the text lists them. The later
 * tests cover combining with an existing matrix, results that reduce to no transform, and broken
 * argument lists.
 */
#include "parse/GenericParser.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tv;

namespace {
// The callback captures this, so a copied or moved Recorder would still append to the list of the
// first one. Warnings pile up, so a case that checks them needs its own Recorder.
struct Recorder {
    QStringList warnings;
    GenericParser parser{[this](const QString& w) { warnings.append(w); }};
};

// Compares the two rows of three entries with a tolerance, since sines and cosines of converted
// angles aren't exact. The ASSERT leaves this helper alone; the calling test goes on.
void expectNear(const std::optional<MutableAffine>& got, const MutableAffine& want, const char* what) {
    ASSERT_TRUE(got.has_value()) << what;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got->get(r, c), want.get(r, c), 1e-9) << what << " (" << r << "," << c << ")";
}

// Starts from the identity and multiplies in list order, so the last matrix acts on a point first.
// With translation(10, 0) and scale(2, 2), the point (1, 0) becomes (2, 0) and then (12, 0).
MutableAffine product(std::initializer_list<MutableAffine> list) {
    MutableAffine m;
    for (const auto& a : list) m.multiplyBy(a);
    return m;
}
} // namespace

TEST(TransformList, Functions) {
    // The transform text gives angles in degrees, while the factory functions take radians.
    const double d = M_PI / 180.0;
    struct Case {
        const char* text;
        MutableAffine expected;
        QStringList warnings;
    } cases[] = {
        {"translate(10)", MutableAffine::translation(10, 0), {}},
        {"translate(10, 20)", MutableAffine::translation(10, 20), {}},
        {"scale(2)", MutableAffine::scale(2, 2), {}},
        {"scale(2 3)", MutableAffine::scale(2, 3), {}},
        {"rotate(90)", MutableAffine::rotation(90 * d), {}},
        {"rotate(90 10 10)",
         product({MutableAffine::translation(10, 10), MutableAffine::rotation(90 * d),
                  MutableAffine::translation(-10, -10)}),
         {}},
        {"skewX(45)", MutableAffine::skewX(45 * d), {}},
        {"skewY(30)", MutableAffine::skewY(30 * d), {}},
        {"matrix(1 2 3 4 5 6)", MutableAffine::fromSvg(1, 2, 3, 4, 5, 6), {}},
        {"MATRIX(1,2,3,4,5,6)", MutableAffine::fromSvg(1, 2, 3, 4, 5, 6), {}},
        {"translate(10,0) scale(2)", product({MutableAffine::translation(10, 0), MutableAffine::scale(2, 2)}), {}},
        {"translate(10,0),scale(2)", product({MutableAffine::translation(10, 0), MutableAffine::scale(2, 2)}), {}},
        {"rotate(90 10 10) foo(1)",
         product({MutableAffine::translation(10, 10), MutableAffine::rotation(90 * d),
                  MutableAffine::translation(-10, -10)}),
         {"    Unrecognized transform foo"}},
        {"scale(2) translate(1 2 3)", MutableAffine::scale(2, 2), {"    Unrecognized transform translate"}},
        {"scale(2) matrix(1 2 3)", MutableAffine::scale(2, 2), {"    Unrecognized transform matrix"}},
        {"scale(2) rotate(1 2)", MutableAffine::scale(2, 2), {"    Unrecognized transform rotate"}},
        {"translate(5 px)",
         MutableAffine::translation(5, 0),
         {"    Unrecognized text at end of transform args:  \"5 px\""}},
        {"scale(2) 7", MutableAffine::scale(2, 2), {"    Unexpected characters at end of transform:  \"scale(2) 7\""}},
        {"translate(1in)", MutableAffine::translation(96, 0), {}},
    };
    // A wrong number of arguments is reported as an unrecognized transform and that step is left
    // out, while earlier steps stay: "scale(2) rotate(1 2)" yields the plain scale.
    for (const auto& c : cases) {
        Recorder r;
        expectNear(r.parser.getTransform(std::nullopt, QString::fromUtf8(c.text)), c.expected, c.text);
        EXPECT_EQ(r.warnings, c.warnings) << c.text;
    }
}

TEST(TransformList, RotationAboutCentreKeepsCentre) {
    Recorder r;
    const auto m = r.parser.getTransform(std::nullopt, QStringLiteral("rotate(90 10 10)"));
    ASSERT_TRUE(m);
    const QPointF c = m->transformed(10, 10);
    EXPECT_NEAR(c.x(), 10, 1e-12);
    EXPECT_NEAR(c.y(), 10, 1e-12);
    // This point lies 10 to the right of the centre, and a quarter turn takes it to 10 further
    // along y, giving (10, 20). The centre alone would also pass with the opposite direction of
    // rotation.
    const QPointF p = m->transformed(20, 10);
    EXPECT_NEAR(p.x(), 10, 1e-12);
    EXPECT_NEAR(p.y(), 20, 1e-12);
}

TEST(TransformList, ExistingAndIdentity) {
    Recorder r;
    const auto existing = std::optional<MutableAffine>(MutableAffine::translation(5, 5));
    // Missing text leaves the existing matrix as it was.
    EXPECT_EQ(r.parser.getTransform(existing, std::nullopt), existing);
    EXPECT_EQ(r.parser.getTransform(std::nullopt, std::nullopt), std::nullopt);
    // The new step is multiplied on the right of the existing one, so (1, 1) is scaled to (2, 2)
    // and then moved to (7, 7).
    expectNear(r.parser.getTransform(existing, QStringLiteral("scale(2)")),
               product({MutableAffine::translation(5, 5), MutableAffine::scale(2, 2)}), "existing then scale");
    // A result equal to the identity is returned as no value, also when steps cancel out as in the
    // next check.
    EXPECT_EQ(r.parser.getTransform(std::nullopt, QStringLiteral("scale(1)")), std::nullopt);
    EXPECT_EQ(r.parser.getTransform(std::nullopt, QStringLiteral("translate(3) translate(-3)")), std::nullopt);
    EXPECT_EQ(r.parser.getTransform(std::nullopt, QStringLiteral("")), std::nullopt);
    EXPECT_TRUE(r.warnings.isEmpty());
}

TEST(TransformList, ArgumentErrorsAreWarnedAndSkipped) {
    Recorder r;
    const auto m = r.parser.getTransform(std::nullopt, QStringLiteral("scale(2) rotate 45"));
    expectNear(m, MutableAffine::scale(2, 2), "missing parenthesis");
    ASSERT_EQ(r.warnings.size(), 2);
    // The position counts the character just read: 16 characters precede the 4, which makes it the
    // 17th.
    EXPECT_TRUE(r.warnings[0].startsWith(QStringLiteral("ParseError(Expected \"(\", got 4 at character position 17")))
        << r.warnings[0].toStdString();
    EXPECT_EQ(r.warnings[1], QStringLiteral("    Unexpected characters at end of transform:  \"scale(2) rotate 45\""));

    // A fresh Recorder keeps the two warnings above out of the count below.
    Recorder u;
    const auto n = u.parser.getTransform(std::nullopt, QStringLiteral("scale(2) translate(1"));
    expectNear(n, MutableAffine::scale(2, 2), "unclosed");
    ASSERT_EQ(u.warnings.size(), 1);
    EXPECT_TRUE(u.warnings[0].startsWith(QStringLiteral("ParseError(Unexpected EOF at character position 20")))
        << u.warnings[0].toStdString();
}
