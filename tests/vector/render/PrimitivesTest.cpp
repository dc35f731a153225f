// Geometry and compositing building blocks of the painter: dashes, path metrics,
// endpoint arcs, fitting into a box, the offscreen layer stack and the cache of values
// kept for later pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <string>

#include "canvas/Dasher.h"
#include "canvas/LayerCanvas.h"
#include "canvas/PathMetrics.h"
#include "canvas/ScalingTransform.h"
#include "render/SvgArc.h"
#include "util/RecentValueCache.h"

using namespace tv;

namespace {

using Intervals = std::vector<std::pair<double, double>>;

// Each expected pair holds the start and end of one drawn piece, as distances along the contour;
// the gaps are whatever lies between the pairs.
struct DashCase {
    const char* name;
    double length;
    std::vector<double> dashes;
    double offset;
    Intervals expected;
};

TEST(Dasher, PatternIntervalsAlongOneContour) {
    // In the first case an offset of 12 lies 2 units into the gap of the 15-unit cycle, so 3 units
    // of gap remain: pieces run 3 to 13, 18 to 28 and 33 to 43, the last cut at the contour's end,
    // 40. A negative offset wraps the same way: -5 in a cycle of 20 is 15, again inside the gap
    // with 5 left. The single entry {5} behaves as {5, 5}.
    const DashCase cases[] = {
        {"offset starts inside a gap", 40, {10, 5}, 12, {{3, 13}, {18, 28}, {33, 40}}},
        {"no offset", 30, {10, 5}, 0, {{0, 10}, {15, 25}}},
        {"odd list swaps roles each cycle", 30, {5}, 0, {{0, 5}, {10, 15}, {20, 25}}},
        {"offset larger than the sum wraps", 20, {10, 10}, 25, {{0, 5}, {15, 20}}},
        {"negative offset wraps forward", 20, {10, 10}, -5, {{5, 15}}},
        {"zero sum draws the whole contour", 20, {0, 0}, 0, {{0, 20}}},
        {"negative entry draws the whole contour", 20, {5, -1}, 0, {{0, 20}}},
    };
    for (const auto& c : cases) {
        const Intervals got = Dasher::intervals(c.length, c.dashes, c.offset);
        // The count has to match before the loop, which indexes both lists by the same i.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-9) << c.name;
            EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-9) << c.name;
        }
    }
}

TEST(Dasher, TinyDashesOnAHugeContourStayBounded) {
    // Followed literally, this pattern would need 1e12 / 2e-6 = 5e17 cycles, so the number of
    // intervals has to be limited however long the contour is.
    const Intervals got = Dasher::intervals(1e12, {1e-6, 1e-6}, 0);
    EXPECT_LT(got.size(), 200000u);
    EXPECT_DOUBLE_EQ(got.back().second, 1e12); // the rest is drawn as one piece
}

TEST(Dasher, EachContourRestartsThePattern) {
    QPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(40, 0);
    p.moveTo(0, 10);
    p.lineTo(40, 10);
    // Offset 12 puts pieces at 3 to 13, 18 to 28 and 33 to 40 on either line. If the pattern ran
    // on from the first line, the second would start at phase 52 mod 15 = 7, inside a dash, and
    // its first piece would begin at x = 0 instead of 3.
    const QPainterPath d = Dasher::dash(p, {10, 5}, 12);
    // Three pieces per line, each a move and a line.
    int moves = 0;
    for (int i = 0; i < d.elementCount(); ++i)
        if (d.elementAt(i).isMoveTo()) ++moves;
    EXPECT_EQ(moves, 6);
    EXPECT_EQ(d.elementAt(0).x, 3);
    // A piece of a straight line takes two elements, so the three pieces of the first line fill 0
    // to 5 and element 6 opens the second line.
    EXPECT_EQ(d.elementAt(6).y, 10);
    EXPECT_EQ(d.elementAt(6).x, 3);
}

TEST(PathMetrics, ClosedContourCountsTheClosingEdgeAndCurvesAreMeasured) {
    QPainterPath square;
    square.addRect(0, 0, 10, 10);
    // Four sides of 10 give 40; leaving out the edge back to the start would give 30.
    EXPECT_NEAR(PathMetrics(square).contours().at(0).length(), 40, 1e-9);

    QPainterPath circle;
    circle.addEllipse(QPointF(0, 0), 50, 50);
    // The circumference is about 314.2. Chords between the four quarter points would add up to
    // only about 282.8, far outside the tolerance.
    EXPECT_NEAR(PathMetrics(circle).contours().at(0).length(), 2 * M_PI * 50, 0.5);
}

struct ArcCase {
    const char* name;
    QPointF to, radius;
    double rotation;
    bool large, clockwise;
    QPointF probe; // a point the arc must pass near
};

TEST(SvgArc, EndpointArcsIncludingDegenerateRadii) {
    // The y axis points down, so a clockwise arc from (0,0) to (20,0) passes through negative y.
    // Radius 1 cannot span a chord of 20 and grows to 10. For radius 20 the centre lies sqrt(400 -
    // 100) = sqrt(300) from the chord, so the far side of the large arc is at y = -20 - sqrt(300).
    // Rotation is in radians: a quarter turn stands the 20-unit radius upright, which puts the top
    // at y = -20.
    const ArcCase cases[] = {
        {"half circle clockwise passes above", {20, 0}, {10, 10}, 0, false, true, {10, -10}},
        {"half circle counter-clockwise", {20, 0}, {10, 10}, 0, false, false, {10, 10}},
        {"radius too small is scaled up", {20, 0}, {1, 1}, 0, false, true, {10, -10}},
        {"negative radius counts positive", {20, 0}, {-10, -10}, 0, false, true, {10, -10}},
        {"large arc of a bigger circle", {20, 0}, {20, 20}, 0, true, true, {10, -20 - std::sqrt(300.0)}},
        {"rotated ellipse", {20, 0}, {20, 10}, M_PI / 2, false, true, {10, -20}},
    };
    for (const auto& c : cases) {
        QPainterPath p;
        p.moveTo(0, 0);
        SvgArc::append(p, c.to, c.radius, c.rotation, c.large, c.clockwise);
        // Whatever is appended next starts at the current position, so the arc must end at the
        // requested point even when its radii were adjusted.
        EXPECT_EQ(p.currentPosition(), c.to) << c.name;
        double best = 1e9;
        // The longest arc here is about 105 units, so a thousand steps lie roughly 0.1 apart and
        // the nearest sample is about 0.05 from the probe at worst, within the 0.1 allowed below.
        for (double t = 0; t <= 1.0; t += 0.001) {
            const QPointF q = p.pointAtPercent(t) - c.probe;
            best = std::min(best, std::hypot(q.x(), q.y()));
        }
        EXPECT_LT(best, 0.1) << c.name;
    }
}

TEST(SvgArc, ZeroRadiusIsALineAndEqualEndsAreNothing) {
    QPainterPath p;
    p.moveTo(0, 0);
    // One zero radius is enough to turn the arc into a straight line, although the other is 10.
    SvgArc::append(p, {10, 5}, {0, 10}, 0, false, true);
    ASSERT_EQ(p.elementCount(), 2);
    EXPECT_TRUE(p.elementAt(1).isLineTo());
    // The path already ends at (10, 5), so start and end coincide and no element may be added, not
    // even a line of no length.
    SvgArc::append(p, {10, 5}, {10, 10}, 0, false, true);
    EXPECT_EQ(p.elementCount(), 2);
}

struct FitCase {
    const char* name;
    BoxFit fit;
    QSizeF box;
    QRectF viewport;
    QPointF alignment;
    double sx, sy, tx, ty;
};

TEST(ScalingTransform, EveryFit) {
    const QRectF vp(0, 0, 100, 50);
    // Alignment runs from -1 (start) through 0 (centre) to 1 (end) and shares out the space left
    // over. Contain takes the smaller ratio, min(300/100, 300/50) = 3, leaving 300 - 150 = 150
    // vertically, or 75 when centred. Cover takes the larger, 6, so the width of 600 overhangs by
    // 300 and the shift is -150. ScaleDown is contain capped at 1: the 300 box keeps scale 1, the
    // 50 box gives 0.5.
    const FitCase cases[] = {
        {"contain centred", BoxFit::contain, {300, 300}, vp, {0, 0}, 3, 3, 0, 75},
        {"contain at the end", BoxFit::contain, {300, 300}, vp, {1, 1}, 3, 3, 0, 150},
        {"fill", BoxFit::fill, {300, 300}, vp, {0, 0}, 3, 6, 0, 0},
        {"cover", BoxFit::cover, {300, 300}, vp, {0, 0}, 6, 6, -150, 0},
        {"fitWidth", BoxFit::fitWidth, {200, 300}, vp, {-1, -1}, 2, 2, 0, 0},
        {"fitHeight", BoxFit::fitHeight, {200, 300}, vp, {-1, -1}, 6, 6, 0, 0},
        {"none", BoxFit::none, {200, 300}, vp, {0, 0}, 1, 1, 50, 125},
        {"scaleDown into a larger box", BoxFit::scaleDown, {300, 300}, vp, {-1, -1}, 1, 1, 0, 0},
        {"scaleDown into a smaller box", BoxFit::scaleDown, {50, 50}, vp, {0, 0}, 0.5, 0.5, 0, 12.5},
    };
    for (const auto& c : cases) {
        const ScalingTransform st(c.alignment, c.box, c.fit, c.viewport);
        EXPECT_DOUBLE_EQ(st.scaleX(), c.sx) << c.name;
        EXPECT_DOUBLE_EQ(st.scaleY(), c.sy) << c.name;
        EXPECT_DOUBLE_EQ(st.translateX(), c.tx) << c.name;
        EXPECT_DOUBLE_EQ(st.translateY(), c.ty) << c.name;
    }
    const ScalingTransform st({0, 0}, {300, 300}, BoxFit::contain, QRectF(10, 20, 100, 50));
    // The inverse mapping must add the viewport's origin back: x = 30 / 3 + 10 = 20 and y = (90 -
    // 75) / 3 + 20 = 25.
    EXPECT_EQ(st.toSICoordinate({30, 90}), QPointF(20, 25));
    EXPECT_EQ(boxFitFromName("scaleDown"), BoxFit::scaleDown);
    EXPECT_FALSE(boxFitFromName("stretch").has_value());
}

QImage canvasImage(QColor fill = Qt::white) {
    QImage img(20, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

TEST(LayerCanvas, GroupAlphaBlendAndSourceInMask) {
    { // Two overlapping opaque squares in a half-transparent layer blend as one.
        QImage img = canvasImage();
        QPainter p(&img);
        LayerCanvas c(p);
        c.saveLayer(std::nullopt, {LayerOp::SourceOver, 128, false});
        c.painter().fillRect(QRectF(0, 0, 10, 10), Qt::black);
        c.painter().fillRect(QRectF(5, 5, 10, 10), Qt::black);
        c.restore();
        p.end();
        // Alpha 128 over white leaves 255 - 128 = 127, in the overlap as well as outside it. Had
        // each square been faded by itself, the overlap would have dropped to about 63.
        EXPECT_NEAR(qRed(img.pixel(7, 7)), 127, 1);
        EXPECT_NEAR(qRed(img.pixel(2, 2)), 127, 1);
        EXPECT_EQ(qRed(img.pixel(18, 18)), 255);
    }
    { // Mask: left half opaque, the child only survives there.
        QImage img = canvasImage();
        QPainter p(&img);
        LayerCanvas c(p);
        // The mask is drawn first, into a layer of its own, and the child follows in a source-in
        // layer that keeps only what the mask's alpha covers. Without the enclosing layer the
        // child would be masked by the opaque page and survive everywhere.
        c.saveLayer(std::nullopt, {});
        c.painter().fillRect(QRectF(0, 0, 10, 20), Qt::white);
        c.saveLayer(std::nullopt, {LayerOp::SourceIn, 255, false});
        c.painter().fillRect(QRectF(0, 0, 20, 20), Qt::red);
        c.restore();
        c.restore();
        p.end();
        EXPECT_EQ(img.pixel(5, 5), qRgb(255, 0, 0));
        EXPECT_EQ(img.pixel(15, 5), qRgb(255, 255, 255));
    }
    { // Luminance mask: mid grey keeps about half of the child.
        QImage img = canvasImage();
        QPainter p(&img);
        LayerCanvas c(p);
        c.saveLayer(std::nullopt, {});
        c.painter().fillRect(QRectF(0, 0, 20, 20), QColor(128, 128, 128));
        // The layer below is already opaque, so source-in leaves only the brightness of this
        // drawing to decide: grey 128 becomes alpha 128. The black child then takes that alpha,
        // and over white the result is 255 - 128 = 127.
        c.saveLayer(std::nullopt, {LayerOp::SourceIn, 255, true});
        c.painter().fillRect(QRectF(0, 0, 20, 20), QColor(128, 128, 128));
        c.restore();
        c.saveLayer(std::nullopt, {LayerOp::SourceIn, 255, false});
        c.painter().fillRect(QRectF(0, 0, 20, 20), Qt::black);
        c.restore();
        c.restore();
        p.end();
        EXPECT_NEAR(qRed(img.pixel(5, 5)), 127, 2);
    }
}

struct BlendCase {
    const char* name;
    LayerOp op;
    QRgb below, above, expected;
};

TEST(LayerCanvas, BlendModesOnOpaqueColours) {
    // The last case, worked out: red has luminosity 0.3 * 255 = 76.5 and the grey 128, so 51.5 is
    // added to each channel, giving (306.5, 51.5, 51.5). That is out of range, so the distances
    // from 128 shrink by 127 / 178.5, which gives (255, 74, 74). In the saturation case red loses
    // all colour and keeps its luminosity, 76.5, rounded to 77.
    const BlendCase cases[] = {
        {"multiply", LayerOp::Multiply, qRgb(255, 128, 0), qRgb(128, 255, 255), qRgb(128, 128, 0)},
        {"screen", LayerOp::Screen, qRgb(0, 0, 0), qRgb(10, 20, 30), qRgb(10, 20, 30)},
        {"difference", LayerOp::Difference, qRgb(200, 100, 0), qRgb(50, 100, 255), qRgb(150, 0, 255)},
        // Non-separable: luminosity of pure green on red keeps red's hue.
        {"luminosity of white on red", LayerOp::Luminosity, qRgb(255, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255)},
        {"color of grey over grey stays grey", LayerOp::Color, qRgb(100, 100, 100), qRgb(200, 200, 200),
         qRgb(100, 100, 100)},
        {"hue of blue on grey is grey", LayerOp::Hue, qRgb(128, 128, 128), qRgb(0, 0, 255), qRgb(128, 128, 128)},
        {"saturation of grey on red removes colour", LayerOp::Saturation, qRgb(255, 0, 0), qRgb(128, 128, 128),
         qRgb(77, 77, 77)},
        {"color of red on mid grey", LayerOp::Color, qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(255, 74, 74)},
    };
    for (const auto& c : cases) {
        QImage img = canvasImage(QColor(c.below));
        QPainter p(&img);
        LayerCanvas canvas(p);
        canvas.saveLayer(QRectF(0, 0, 10, 10), {c.op, 255, false});
        canvas.painter().fillRect(QRectF(0, 0, 10, 10), QColor(c.above));
        canvas.restore();
        p.end();
        const QRgb got = img.pixel(5, 5);
        EXPECT_NEAR(qRed(got), qRed(c.expected), 2) << c.name;
        EXPECT_NEAR(qGreen(got), qGreen(c.expected), 2) << c.name;
        EXPECT_NEAR(qBlue(got), qBlue(c.expected), 2) << c.name;
        EXPECT_EQ(img.pixel(15, 15), c.below) << c.name << ": outside the layer untouched";
    }
}

TEST(LayerCanvas, LayersAreBoundedAndCappedAndUnwoundOnDestruction) {
    QImage img = canvasImage();
    QPainter p(&img);
    {
        LayerCanvas c(p);
        // Saves beyond the cap still count in depth(), so restores stay paired with saves, but
        // they add no live layer.
        for (int i = 0; i < LayerCanvas::kMaxLiveLayers + 10; ++i) c.saveLayer(std::nullopt, {});
        EXPECT_EQ(c.liveLayers(), LayerCanvas::kMaxLiveLayers);
        EXPECT_EQ(c.depth(), LayerCanvas::kMaxLiveLayers + 10);
        // This is painted with the cap exceeded and no restore() follows, so the blue reaches the
        // image only if the destructor unwinds every open level.
        c.painter().fillRect(QRectF(0, 0, 5, 5), Qt::blue);
    }
    // The painter may end only after the canvas is gone, because unwinding still composites the
    // layers through it.
    p.end();
    EXPECT_EQ(img.pixel(2, 2), qRgb(0, 0, 255));
}

TEST(LayerCanvas, LayerPixelsAreCountedAcrossTheCanvasesOfAThread) {
    // An embedded document paints on a canvas of its own inside the outer one's layers:
    // the bound on layer pixels must see both.
    QImage outerImage = canvasImage(), innerImage(10, 10, QImage::Format_ARGB32_Premultiplied);
    innerImage.fill(Qt::transparent);
    QPainter outerPainter(&outerImage), innerPainter(&innerImage);
    // The counter belongs to the thread, not to this test, so the checks measure growth from its
    // starting value.
    const qint64 before = LayerCanvas::threadLayerBytes();
    {
        LayerCanvas outer(outerPainter);
        // The rectangle covers pixels 5 to 8; one more on each side makes 4 to 9, which is 6 by 6
        // pixels of 4 bytes, or 144 bytes.
        outer.saveLayer(QRectF(5, 5, 4, 4), {}); // and a pixel around for antialiasing
        EXPECT_EQ(LayerCanvas::threadLayerBytes() - before, 6 * 6 * 4);
        LayerCanvas inner(innerPainter);
        // With no bounds given the layer takes the whole 10 by 10 image, adding 400 bytes to the
        // outer 144.
        inner.saveLayer(std::nullopt, {});
        EXPECT_EQ(LayerCanvas::threadLayerBytes() - before, (6 * 6 + 10 * 10) * 4);
        inner.restore();
        EXPECT_EQ(LayerCanvas::threadLayerBytes() - before, 6 * 6 * 4);
    } // the outer layer is given back when its canvas ends
    EXPECT_EQ(LayerCanvas::threadLayerBytes(), before);
}

TEST(LayerCanvas, LuminanceMaskInPlaceMatchesTheFilteredLayer) {
    // The mask layer filtered in place must give exactly what drawing the mask a
    // second time through a luminance-filtered source-in layer gives.
    const QColor masks[] = {QColor(128, 128, 128),    QColor(255, 0, 0, 200), QColor(10, 200, 90, 77),
                            QColor(255, 255, 255, 1), QColor(0, 0, 0, 255),   QColor(40, 60, 250, 128)};
    for (const QColor& m : masks) {
        auto draw = [&m](bool inPlace) {
            QImage img = canvasImage(Qt::white);
            QPainter p(&img);
            LayerCanvas c(p);
            c.saveLayer(std::nullopt, {});
            c.painter().fillRect(QRectF(0, 0, 20, 20), m);
            // A false result means the layer was not filtered, and the caller must then apply the
            // luminance itself by drawing the mask a second time.
            if (!inPlace || !c.lumaMaskTopLayer()) {
                c.saveLayer(std::nullopt, {LayerOp::SourceIn, 255, true});
                c.painter().fillRect(QRectF(0, 0, 20, 20), m);
                c.restore();
            }
            c.saveLayer(std::nullopt, {LayerOp::SourceIn, 255, false});
            c.painter().fillRect(QRectF(0, 0, 20, 20), QColor(0, 0, 200));
            c.restore();
            c.restore();
            p.end();
            return img.pixel(5, 5);
        };
        EXPECT_EQ(draw(true), draw(false)) << qPrintable(m.name(QColor::HexArgb));
    }
}

TEST(Dasher, DashesOfCurvesAreSubCurvesOnTheOriginal) {
    // Pieces of a circle stay on the circle (no chords), are drawn as a few cubics
    // each, and keep the measured lengths.
    QPainterPath circle;
    circle.addEllipse(QPointF(0, 0), 50, 50);
    const QPainterPath d = Dasher::dash(circle, {30, 10}, 0);
    int moves = 0, lines = 0;
    // A cubic occupies three path elements, of which only the first is marked as a curve, so a
    // move and two cubics make the seven allowed per dash. Quarter arcs are about 78.5 long, so a
    // 30-unit dash can cross one joint at most.
    for (int i = 0; i < d.elementCount(); ++i) {
        if (d.elementAt(i).isMoveTo()) ++moves;
        if (d.elementAt(i).isLineTo()) ++lines;
    }
    // Dashes start every 40 units, at 0, 40 and so on up to 280, which still lies within the
    // circumference of about 314.2.
    EXPECT_EQ(moves, 8); // 314 units: 7 whole dashes and a last piece
    EXPECT_EQ(lines, 0);
    // A move and at most two cubics (a dash spans at most two quarter arcs).
    EXPECT_LE(d.elementCount(), moves * 7);
    // The radius error of Qt's curves is at most about 0.0135 here, below the tolerance of 0.02,
    // while a chord across a 30-unit dash would sag inwards by about 2.2.
    for (int k = 0; k <= 1000; ++k) {
        const QPointF q = d.pointAtPercent(k / 1000.0);
        // Qt's cubic quarter circles are off by up to 0.027 % of the radius.
        ASSERT_NEAR(std::hypot(q.x(), q.y()), 50, 0.02) << k;
    }
    const auto pieces = PathMetrics(d).contours();
    ASSERT_EQ(pieces.size(), 8u);
    // The last piece is left out, since the end of the contour may cut it short.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_NEAR(pieces[i].length(), 30, 0.05) << i;

    // A dash across the joint of a line and a curve keeps both.
    QPainterPath mixed;
    mixed.moveTo(0, 0);
    mixed.lineTo(10, 0);
    mixed.cubicTo(20, 0, 30, 10, 30, 20);
    // Offset -5 leaves 5 units of gap at the start, so the dash runs from 5 to 20: 5 units of the
    // line, then 10 of the curve. The joint at (10, 0) must remain an element of its own.
    const QPainterPath m = Dasher::dash(mixed, {15, 100}, -5);
    ASSERT_GE(m.elementCount(), 3);
    EXPECT_EQ(QPointF(m.elementAt(0).x, m.elementAt(0).y), QPointF(5, 0));
    EXPECT_TRUE(m.elementAt(1).isLineTo());
    EXPECT_EQ(QPointF(m.elementAt(1).x, m.elementAt(1).y), QPointF(10, 0));
    EXPECT_TRUE(m.elementAt(2).isCurveTo());
    EXPECT_NEAR(PathMetrics(m).contours().at(0).length(), 15, 0.05);
}

} // namespace

namespace {

using SizedCache = RecentValueCache<int, std::string, std::hash<int>>;

// The length n doubles as the cost in the test that supplies a cost function.
std::shared_ptr<const std::string> sized(std::size_t n) {
    return std::make_shared<const std::string>(n, 'x');
}

} // namespace

TEST(RecentValueCache, HeldCostStaysWithinCapacityHoweverLargeTheValues) {
    // Values of very different sizes, as text outlines are: the bound is on their sum.
    SizedCache cache(1000, [](const int&, const std::string& v) { return v.size(); });
    int made = 0;
    for (int i = 0; i < 2000; ++i) {
        // Every seventh value costs 400 and the others 0 to 12, so large values keep arriving
        // among small ones and some cost nothing at all.
        const std::size_t n = std::size_t(i % 7 == 0 ? 400 : i % 13);
        (void)cache.get(i, [&] {
            ++made;
            return sized(n);
        });
        // Checked after each insertion, because an overshoot that a later value corrects would not
        // show at the end.
        ASSERT_LE(cache.heldCost(), 1002u) << "after value " << i;
    }
    EXPECT_EQ(made, 2000);
    // A value larger than a generation is handed back every time and never kept.
    for (int round = 0; round < 2; ++round) {
        // Key -1 was not used above, so the first round has to make the value; the second makes it
        // again because it was not kept, hence 2002.
        const auto big = cache.get(-1, [&] {
            ++made;
            return sized(600);
        });
        EXPECT_EQ(big->size(), 600u);
    }
    EXPECT_EQ(made, 2002);
    EXPECT_LE(cache.heldCost(), 1002u);
}

TEST(RecentValueCache, ValuesInUseSurviveWhileOthersAreDropped) {
    SizedCache counted(10); // without a cost function each value counts one
    int made = 0;
    auto get = [&](int key) {
        return counted.get(key, [&] {
            ++made;
            return sized(1);
        });
    };
    // Holding this pointer keeps the string alive, so a remade value would have another address
    // and the comparison in the loop would notice it.
    const auto first = get(0);
    for (int i = 1; i < 100; ++i) {
        (void)get(i);
        EXPECT_EQ(get(0), first) << "the value asked for in every round is made once";
    }
    // Key 0 once and keys 1 to 99 once each: the repeated requests for key 0 made nothing.
    EXPECT_EQ(made, 100);
    EXPECT_LE(counted.heldCost(), 12u);
    (void)get(1); // long dropped: made again
    EXPECT_EQ(made, 101);
}
