/*
 * Checks 2D affine matrices through their text form, element access, factories, products and
 * exports to other layouts. Reads cover a 3 by 3 matrix, but only the upper two rows can be set;
 * the last one reads 0 0 1. A MutableAffine is built and changed in place, then copied or frozen
 * into an Affine, and the two kinds compare by value.
 */
#include "syntax/Affine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace tv;

TEST(Affine, IdentityTextForm) {
    EXPECT_EQ(Affine().toString(), QStringLiteral("Affine:\n\t1.0\t0.0\t0.0\n\t0.0\t1.0\t0.0\n\t0.0\t0.0\t1.0\n"));
}

TEST(Affine, TextFormOfFractionsAndLargeValues) {
    // The arguments run down the columns, while the text runs along the rows: 0.5 and -2 are the
    // first column, so the first printed row is 0.5, 1e+21, 3.0.
    const auto m = MutableAffine::fromSvg(0.5, -2, 1e21, 1.25, 3, -0.001);
    EXPECT_EQ(m.toString(), QStringLiteral("Affine:\n\t0.5\t1e+21\t3.0\n\t-2.0\t1.25\t-0.001\n\t0.0\t0.0\t1.0\n"));
}

// Whole numbers get a trailing ".0". Plain digits are kept up to 1e20 and down to 0.000001; 1e21
// and 1.5e-7 switch to an exponent.
TEST(Affine, FormatDouble) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {1.0, "1.0"},
        {0.1, "0.1"},
        {-3.0, "-3.0"},
        {123456789.0, "123456789.0"},
        {1e21, "1e+21"},
        {1.5e-7, "1.5e-7"},
        {0.000001, "0.000001"},
        {1e20, "100000000000000000000.0"},
        {NAN, "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
        {0.0, "0.0"},
        {37.79527559055118, "37.79527559055118"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatDouble(c.v), QString::fromLatin1(c.text)) << c.text;
}

TEST(Affine, GetOutOfRange) {
    const Affine a;
    struct Case {
        int row, column;
    } bad[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {3, 3}, {100, 1}};
    for (const auto& c : bad) {
        try {
            (void)a.get(c.row, c.column);
            FAIL() << c.row << "," << c.column;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Index out of range");
        }
    }
    EXPECT_EQ(a.get(2, 0), 0.0);
    EXPECT_EQ(a.get(2, 1), 0.0);
    EXPECT_EQ(a.get(2, 2), 1.0);
}

TEST(Affine, SetAndGet) {
    MutableAffine m;
    m.set(0, 2, 15);
    m.set(1, 2, -7);
    EXPECT_EQ(m.get(0, 2), 15);
    EXPECT_EQ(m.get(1, 2), -7);
    // The last column is added to the point: (1 + 15, 1 - 7) = (16, -6).
    EXPECT_EQ(m.transformed(1, 1), QPointF(16, -6));
    // Row 2 can be read but not set, so the matrix stays affine.
    EXPECT_THROW(m.set(2, 0, 1), std::out_of_range);
    EXPECT_THROW(m.set(0, 3, 1), std::out_of_range);
    EXPECT_THROW(m.set(-1, 0, 1), std::out_of_range);
}

TEST(Affine, Constructors) {
    struct Case {
        const char* name;
        MutableAffine m;
        double e[6]; // m00 m01 m02 m10 m11 m12
    } cases[] = {
        {"identity", MutableAffine(), {1, 0, 0, 0, 1, 0}},
        {"translation", MutableAffine::translation(3, 4), {1, 0, 3, 0, 1, 4}},
        {"scale", MutableAffine::scale(2, 5), {2, 0, 0, 0, 5, 0}},
        {"svg matrix", MutableAffine::fromSvg(1, 2, 3, 4, 5, 6), {1, 3, 5, 2, 4, 6}},
        {"skewX", MutableAffine::skewX(std::atan(0.5)), {1, 0.5, 0, 0, 1, 0}},
        {"skewY", MutableAffine::skewY(std::atan(0.25)), {1, 0, 0, 0.25, 1, 0}},
    };
    // Entry i is at row i / 3, column i % 3, so entry 5 is the vertical translation. The skews
    // take radians, and atan(0.5) yields the entry 0.5.
    for (const auto& c : cases)
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(c.m.get(i / 3, i % 3), c.e[i], 1e-12) << c.name << " entry " << i;
    // The cosine of a rounded pi / 2 is not exactly zero, hence the tolerance. A positive angle
    // turns the x axis towards y.
    const auto r = MutableAffine::rotation(std::numbers::pi / 2);
    EXPECT_NEAR(r.get(0, 0), 0, 1e-15);
    EXPECT_NEAR(r.get(0, 1), -1, 1e-15);
    EXPECT_NEAR(r.get(1, 0), 1, 1e-15);
    EXPECT_NEAR(r.get(1, 1), 0, 1e-15);
    const QPointF p = r.transformed(1, 0);
    EXPECT_NEAR(p.x(), 0, 1e-15);
    EXPECT_NEAR(p.y(), 1, 1e-15);
}

TEST(Affine, MultiplyOrderAppliesRightHandFirst) {
    // translate(10, 0) then scale(2): a point is scaled first, then translated.
    auto m = MutableAffine::translation(10, 0);
    m.multiplyBy(MutableAffine::scale(2, 2));
    EXPECT_EQ(m.transformed(1, 1), QPointF(12, 2));
    auto n = MutableAffine::scale(2, 2);
    n.multiplyBy(MutableAffine::translation(10, 0));
    // Translation comes first here: (1 + 10) * 2 = 22.
    EXPECT_EQ(n.transformed(1, 1), QPointF(22, 2));
}

TEST(Affine, ForCanvasLayout) {
    const auto m = MutableAffine::fromSvg(1, 2, 3, 4, 5, 6); // [1 3 5; 2 4 6]
    // The 4 by 4 matrix is stored column by column, which puts the translation at indexes 12 and
    // 13. The z row and column are those of the identity.
    const std::array<double, 16> expected = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    EXPECT_EQ(m.forCanvas(), expected);
}

TEST(Affine, DeterminantIdentityEqualityAndCopies) {
    const auto m = MutableAffine::fromSvg(2, 0, 0, 3, 7, 8);
    EXPECT_EQ(m.determinant(), 6);
    EXPECT_EQ(MutableAffine::scale(0, 1).determinant(), 0);
    EXPECT_TRUE(Affine().isIdentity());
    EXPECT_FALSE(m.isIdentity());
    MutableAffine c = m.mutableCopy();
    EXPECT_EQ(c, m);
    c.set(0, 0, 9);
    EXPECT_NE(c, m);
    // Changing the copy must not reach back into m.
    EXPECT_EQ(m.get(0, 0), 2);
    const Affine frozen = c.toAffine();
    EXPECT_EQ(frozen, c);
    // Equal values must hash alike, or hash lookups would miss them.
    EXPECT_EQ(qHash(frozen), qHash(Affine(c)));
    EXPECT_EQ(MutableAffine::translation(0, 0), Affine());
}

TEST(Affine, ToQTransformMapsLikeTransformed) {
    // QTransform multiplies row vectors, so its matrix is the transpose of this one. Both ways
    // must send (7, 11) to (7 + 33 + 5, 14 + 44 + 6) = (45, 64).
    const auto m = MutableAffine::fromSvg(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(m.toQTransform().map(QPointF(7, 11)), m.transformed(7, 11));
}
