// Pictures made from SVG text end to end (parse, resolve, build, paint): the edge
// cases that decide what a scene looks like, hostile documents that must end with a
// warning, and the freeing of very deep render graphs.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>

#include "render/EmbeddedImage.h"
#include "render/SIGroup.h"
#include "render/SIPath.h"
#include "render/ScalableImage.h"
#include "render/TextFonts.h"
#include "syntax/ParseError.h"

using namespace tv;

namespace {

// A built picture together with the warnings raised while it was made, in the order they came.
struct Picture {
    ScalableImagePtr si;
    QStringList warnings;
};

// Both values go in with one arg() call, which does not look for markers in the inserted text;
// with chained calls, a percent sign and digit inside the first value could be replaced by the
// second. An empty `size` gives a document without width and height.
Picture picture(const QString& body, const QString& size = QStringLiteral(R"~(width="200" height="200")~"),
                const QStringList& exported = {}) {
    Picture p;
    const QString svg = QStringLiteral(R"~(<svg xmlns="http://www.w3.org/2000/svg" %1>%2</svg>)~").arg(size, body);
    // The callback refers to the local p, so it may run only while fromSvgString() does.
    p.si = ScalableImage::fromSvgString(
        svg, [&p](const QString& w) { p.warnings << w; }, exported);
    return p;
}

// Paints at the given scale onto transparent pixels.
QImage paint(const ScalableImage& si, double scale = 1) {
    // Adding 0.5 rounds to the nearest pixel: a 200-unit viewport at scale 0.2 gives 40 pixels. In
    // this premultiplied format QImage::pixel() returns the stored value, so the tests expect
    // premultiplied colours.
    const QRectF vp = si.viewport();
    QImage img(int(vp.width() * scale + 0.5), int(vp.height() * scale + 0.5), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    si.paint(p);
    return img;
}

// Checks how markup maps to nodes: the resolver may drop a group that adds nothing, but must keep
// one that carries a transform. Each document has to give exactly one top-level node of the stated
// kind.
TEST(Picture, GraphShapeOfSmallDocuments) {
    struct Case {
        const char* name;
        const char* body;
        SIRenderable::Kind topKind;
        std::size_t topCount;
    };
    const Case cases[] = {
        {"a group with one child adds no group", R"~(<g><rect width="10" height="10"/></g>)~", SIRenderable::Kind::path,
         1},
        {"a group with a transform is kept", R"~(<g transform="translate(5 0)"><rect width="10" height="10"/></g>)~",
         SIRenderable::Kind::group, 1},
        {"a mask made of white shapes gives a masked node",
         R"~(<mask id="m"><rect width="5" height="5" fill="white"/></mask><rect width="10" height="10" mask="url(#m)"/>)~",
         SIRenderable::Kind::masked, 1},
    };
    for (const Case& c : cases) {
        const Picture p = picture(QString::fromUtf8(c.body));
        // Has to be an ASSERT, as the next line indexes the first node.
        ASSERT_EQ(p.si->renderables().size(), c.topCount) << c.name;
        EXPECT_EQ(p.si->renderables()[0]->kind(), c.topKind) << c.name;
    }
}

// Sharing has two levels. The two red rectangles are equal in shape and paint, so they are one
// node listed twice; the blue one needs a node of its own but still uses the same path object. The
// comparisons are on addresses, since equal copies would look the same when painted.
TEST(Picture, EqualShapesShareOnePathAndOneNode) {
    const Picture p =
        picture(QStringLiteral(R"~(<rect width="10" height="10" fill="red"/><rect width="10" height="10" fill="red"/>)~"
                               R"~(<rect width="10" height="10" fill="blue"/>)~"));
    ASSERT_EQ(p.si->renderables().size(), 1u);
    // The cast is unchecked: it relies on the three shapes being wrapped in a single group, which
    // the count above suggests but does not prove by kind.
    const auto& g = static_cast<const SIGroup&>(*p.si->renderables()[0]);
    ASSERT_EQ(g.children().size(), 3u);
    EXPECT_EQ(g.children()[0].get(), g.children()[1].get());
    // Different paint must keep the nodes apart; merging them would draw the third rectangle in
    // red.
    EXPECT_NE(g.children()[0].get(), g.children()[2].get());
    EXPECT_EQ(static_cast<const SIPath&>(*g.children()[0]).path().get(),
              static_cast<const SIPath&>(*g.children()[2]).path().get());
}

TEST(Picture, PaintedPixels) {
    struct Probe {
        const char* name;
        const char* body;
        int x, y;
        QRgb expected; // premultiplied ARGB
    };
    // 0x40 = round(0.25 x 255): the opacity replaces the colour's own alpha (0x80).
    const Probe probes[] = {
        {"fill-opacity replaces the colour's alpha",
         R"~(<rect width="200" height="200" fill="#80FF0000" fill-opacity="0.25"/>)~", 100, 100,
         qRgba(0x40, 0, 0, 0x40)},
        {"a value colour without opacity keeps its alpha", R"~(<rect width="200" height="200" fill="#80FF0000"/>)~",
         100, 100, qRgba(0x80, 0, 0, 0x80)},
        {"group opacity composites the group once",
         R"~(<g opacity="0.5"><rect width="150" height="150" fill="#000"/><rect x="50" y="50" width="150" height="150" fill="#000"/></g>)~",
         100, 100, qRgba(0, 0, 0, 0x80)},
        {"a clip path cuts with its shapes' geometry",
         R"~(<clipPath id="c"><rect width="100" height="200" fill="none"/></clipPath><rect width="200" height="200" fill="#00f" clip-path="url(#c)"/>)~",
         150, 100, qRgba(0, 0, 0, 0)},
        // Grey is 0x80 of 0xff: the mask's channel values scale the child, no gamma.
        {"a grey mask halves the child",
         R"~(<mask id="m"><rect width="200" height="200" fill="#808080"/></mask><rect width="200" height="200" fill="#fff" mask="url(#m)"/>)~",
         100, 100, qRgba(0x80, 0x80, 0x80, 0x80)},
        // Paint fallbacks: the colour after url() paints when the gradient is missing or
        // has no stops (its own stops, or through its href chain).
        {"a missing gradient paints the fallback", R"~(<rect width="200" height="200" fill="url(#nope) #00f"/>)~", 100,
         100, qRgba(0, 0, 0xff, 0xff)},
        {"a fallback of none paints nothing", R"~(<rect width="200" height="200" fill="url(#nope) none"/>)~", 100, 100,
         qRgba(0, 0, 0, 0)},
        {"a gradient without stops paints the fallback",
         R"~(<linearGradient id="g"/><rect width="200" height="200" fill="url(#g) #0f0"/>)~", 100, 100,
         qRgba(0, 0xff, 0, 0xff)},
        {"a gradient with stops ignores the fallback",
         R"~(<linearGradient id="g"><stop stop-color="#f00"/></linearGradient><rect width="200" height="200" fill="url(#g) #0f0"/>)~",
         100, 100, qRgba(0xff, 0, 0, 0xff)},
        {"stops taken through href are stops",
         R"~(<linearGradient id="a"><stop stop-color="#f00"/></linearGradient><linearGradient id="g" href="#a"/><rect width="200" height="200" fill="url(#g) #0f0"/>)~",
         100, 100, qRgba(0xff, 0, 0, 0xff)},
        {"the fallback takes the fill opacity",
         R"~(<rect width="200" height="200" fill="url(#nope) #00f" fill-opacity="0.5"/>)~", 100, 100,
         qRgba(0, 0, 0x80, 0x80)},
        // !important: a style attribute's replaces the presentation attribute; a rule's
        // replaces the element's own value; among important rules the usual order holds.
        {"an important style attribute beats the attribute",
         R"~(<rect width="200" height="200" fill="#f00" style="fill:#00f !important"/>)~", 100, 100,
         qRgba(0, 0, 0xff, 0xff)},
        {"a plain style attribute still loses to the attribute",
         R"~(<rect width="200" height="200" fill="#f00" style="fill:#00f"/>)~", 100, 100, qRgba(0xff, 0, 0, 0xff)},
        {"an important rule beats the attribute",
         R"~(<style>.a{fill:#00f!important;stroke:#0f0}</style><rect class="a" width="200" height="200" fill="#f00"/>)~",
         100, 100, qRgba(0, 0, 0xff, 0xff)},
        {"a plain rule loses to the attribute",
         R"~(<style>.a{fill:#00f}</style><rect class="a" width="200" height="200" fill="#f00"/>)~", 100, 100,
         qRgba(0xff, 0, 0, 0xff)},
        {"an important element rule beats a plain class rule",
         R"~(<style>.a{fill:#f00} rect{fill:#0f0 ! important}</style><rect class="a" width="200" height="200"/>)~", 100,
         100, qRgba(0, 0xff, 0, 0xff)},
        {"the first important rule in merging order wins",
         R"~(<style>rect{fill:#0f0 !important} .a{fill:#00f !important}</style><rect class="a" width="200" height="200"/>)~",
         100, 100, qRgba(0, 0, 0xff, 0xff)},
        {"an important style attribute beats an important rule",
         R"~(<style>rect{fill:#0f0 !important}</style><rect width="200" height="200" style="fill:#00f !important"/>)~",
         100, 100, qRgba(0, 0, 0xff, 0xff)},
        {"an important rule beats a plain style attribute",
         R"~(<style>rect{fill:#0f0 !important}</style><rect width="200" height="200" style="fill:#00f"/>)~", 100, 100,
         qRgba(0, 0xff, 0, 0xff)},
        {"an important style attribute on a text span",
         R"~(<style>tspan{fill:#0f0 !important}</style><text y="150" font-size="200"><tspan style="fill:#00f !important">&#x2588;</tspan></text>)~",
         100, 100, qRgba(0, 0, 0xff, 0xff)},
        {"an important opacity in a rule",
         R"~(<style>rect{opacity:0.5 !important}</style><rect width="200" height="200" fill="#000" opacity="1"/>)~",
         100, 100, qRgba(0, 0, 0, 0x80)},
        {"an important opacity of 1 in a rule replaces a lower one",
         R"~(<style>rect{opacity:1 !important}</style><rect width="200" height="200" fill="#000" opacity="0.5"/>)~",
         100, 100, qRgba(0, 0, 0, 0xff)},
        {"a plain opacity of 1 in a rule changes nothing",
         R"~(<style>rect{opacity:1}</style><rect width="200" height="200" fill="#000" opacity="0.5"/>)~", 100, 100,
         qRgba(0, 0, 0, 0x80)},
        {"an important opacity in a style attribute beats an important rule",
         R"~(<style>rect{opacity:0.5 !important}</style><rect width="200" height="200" fill="#000" style="opacity:0.25 !important"/>)~",
         100, 100, qRgba(0, 0, 0, 0x40)},
        {"an important opacity of 1 in a style attribute beats an important rule",
         R"~(<style>rect{opacity:0.5 !important}</style><rect width="200" height="200" fill="#000" style="opacity:1 !important"/>)~",
         100, 100, qRgba(0, 0, 0, 0xff)},
        // Multiply of blue over red gives black; the normal mode keeps the blue.
        {"an important blend mode in a style attribute beats an important rule",
         R"~(<style>.b{mix-blend-mode:multiply !important}</style><rect width="200" height="200" fill="#f00"/><rect class="b" width="200" height="200" fill="#00f" style="mix-blend-mode:normal !important"/>)~",
         100, 100, qRgba(0, 0, 0xff, 0xff)},
        {"an important blend mode in a rule",
         R"~(<style>.b{mix-blend-mode:multiply !important}</style><rect width="200" height="200" fill="#f00"/><rect class="b" width="200" height="200" fill="#00f" style="mix-blend-mode:normal"/>)~",
         100, 100, qRgba(0, 0, 0, 0xff)},
        // Colours design tools export.
        {"hsl()", R"~(<rect width="200" height="200" fill="hsl(240, 100%, 50%)"/>)~", 100, 100,
         qRgba(0, 0, 0xff, 0xff)},
        {"transparent paints nothing", R"~(<rect width="200" height="200" fill="transparent"/>)~", 100, 100,
         qRgba(0, 0, 0, 0)},
        {"ex is half the em", R"~(<rect width="10ex" height="200" fill="#000"/>)~", 79, 100, qRgba(0, 0, 0, 0xff)},
        {"ex is half the em, past it", R"~(<rect width="10ex" height="200" fill="#000"/>)~", 81, 100,
         qRgba(0, 0, 0, 0)},
        // Clip and mask content in bounding-box units: the unit square is the masked
        // shape's box (here x 100..200), in the shape's own coordinates.
        {"a bounding-box clip keeps the left half of its shape",
         R"~(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="0.5" height="1"/></clipPath><rect x="100" width="100" height="200" fill="#00f" clip-path="url(#c)"/>)~",
         120, 100, qRgba(0, 0, 0xff, 0xff)},
        {"a bounding-box clip cuts the right half",
         R"~(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="0.5" height="1"/></clipPath><rect x="100" width="100" height="200" fill="#00f" clip-path="url(#c)"/>)~",
         180, 100, qRgba(0, 0, 0, 0)},
        {"the box is taken before the shape's transform",
         R"~(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="0.5" height="1"/></clipPath><rect width="50" height="100" fill="#00f" transform="translate(100 0) scale(2)" clip-path="url(#c)"/>)~",
         180, 100, qRgba(0, 0, 0, 0)},
        {"a user-space clip stays in user space",
         R"~(<clipPath id="c" clipPathUnits="userSpaceOnUse"><rect width="150" height="200"/></clipPath><rect x="100" width="100" height="200" fill="#00f" clip-path="url(#c)"/>)~",
         120, 100, qRgba(0, 0, 0xff, 0xff)},
        {"a bounding-box clip on a shape without height cuts it all",
         R"~(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect x="-1" y="-1" width="3" height="3"/></clipPath><path d="M0 100 H200" stroke="#000" stroke-width="20" clip-path="url(#c)"/>)~",
         100, 100, qRgba(0, 0, 0, 0)},
        {"a bounding-box mask shows the left half",
         R"~(<mask id="m" maskContentUnits="objectBoundingBox"><rect width="0.5" height="1" fill="#fff"/></mask><rect x="100" width="100" height="200" fill="#0f0" mask="url(#m)"/>)~",
         120, 100, qRgba(0, 0xff, 0, 0xff)},
        {"a bounding-box mask hides the right half",
         R"~(<mask id="m" maskContentUnits="objectBoundingBox"><rect width="0.5" height="1" fill="#fff"/></mask><rect x="100" width="100" height="200" fill="#0f0" mask="url(#m)"/>)~",
         180, 100, qRgba(0, 0, 0, 0)},
        // A stop in the current colour, where the current colour is the gradient itself,
        // once recursed without end; it takes the picture's current colour, black.
        {"a stop whose current colour is its own gradient",
         R"~(<linearGradient id="g"><stop stop-color="currentColor"/></linearGradient><rect width="200" height="200" color="url(#g)" fill="url(#g)"/>)~",
         100, 100, qRgba(0, 0, 0, 0xff)},
        // The box of a group is that of what it draws: a child with display none takes
        // no room; a hidden one keeps its place (as in standard SVG), so it widens the box.
        {"a child with display none leaves the box",
         R"~(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="1" height="1"/></clipPath><g clip-path="url(#c)"><rect width="100" height="200" fill="#00f"/><rect x="100" width="100" height="200" fill="#f00" display="none"/></g><rect x="100" width="100" height="200" fill="#0f0" mask="url(#m)"/><mask id="m" maskContentUnits="objectBoundingBox"><g><rect width="1" height="1" fill="#fff"/><rect x="-9" width="1" height="1" display="none"/></g></mask>)~",
         150, 100, qRgba(0, 0xff, 0, 0xff)},
        {"a hidden child keeps its room in the box",
         R"~(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect x="0.5" width="0.5" height="1"/></clipPath><g clip-path="url(#c)"><rect width="100" height="200" fill="#00f"/><rect x="100" width="100" height="200" fill="#f00" visibility="hidden"/></g>)~",
         50, 100, qRgba(0, 0, 0, 0)},
        // A clip path's own transform works in the box: translate(0.5) moves its unit
        // square to the right half of the shape's box.
        {"a clip path's transform applies inside the box",
         R"~(<clipPath id="c" clipPathUnits="objectBoundingBox" transform="translate(0.5 0)"><rect width="0.5" height="1"/></clipPath><rect x="100" width="100" height="200" fill="#00f" clip-path="url(#c)"/>)~",
         180, 100, qRgba(0, 0, 0xff, 0xff)},
        {"a clip path's transform applies inside the box, the other half",
         R"~(<clipPath id="c" clipPathUnits="objectBoundingBox" transform="translate(0.5 0)"><rect width="0.5" height="1"/></clipPath><rect x="100" width="100" height="200" fill="#00f" clip-path="url(#c)"/>)~",
         120, 100, qRgba(0, 0, 0, 0)},
        // The box of a text is its laid-out line, glyphs above the baseline included.
        {"a bounding-box clip on text keeps the glyphs",
         R"~(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="1" height="1"/></clipPath><text y="180" font-size="200" clip-path="url(#c)">&#x2588;</text>)~",
         60, 100, qRgba(0, 0, 0, 0xff)},
        {"a transformed bounding-box clip on text",
         R"~(<clipPath id="c" clipPathUnits="objectBoundingBox" transform="translate(0.5 0)"><rect width="1" height="1"/></clipPath><text y="180" font-size="200" clip-path="url(#c)">&#x2588;</text>)~",
         20, 100, qRgba(0, 0, 0, 0)},
        // An ICC colour after an sRGB one is ignored, in fills, strokes and stops.
        {"an ICC colour falls back to the sRGB one",
         R"~(<rect width="200" height="200" fill="#00f icc-color(acmecmyk, 0.1, 0.5, 0.8, 0)"/>)~", 100, 100,
         qRgba(0, 0, 0xff, 0xff)},
        {"an ICC colour in a stop falls back to the sRGB one",
         R"~(<linearGradient id="g"><stop stop-color="#0f0 icc-color(x, 1)"/></linearGradient><rect width="200" height="200" fill="url(#g)"/>)~",
         100, 100, qRgba(0, 0xff, 0, 0xff)},
        {"an ICC colour of a stroke",
         R"~(<path d="M0 100 H200" stroke="#f00  icc-color(x,1,0,0)" stroke-width="20"/>)~", 100, 100,
         qRgba(0xff, 0, 0, 0xff)},
        // Sub-paths without length draw their caps: a round one a dot, a square one a
        // square along the x axis; butt caps nothing, and a lone move nothing.
        {"a closed point with a round cap",
         R"~(<path d="M 100 100 z" stroke="#000" stroke-width="40" stroke-linecap="round"/>)~", 100, 85,
         qRgba(0, 0, 0, 0xff)},
        {"repeated lines to the point with a square cap, at the corner",
         R"~(<path d="M 100 100 L 100 100 L 100 100" stroke="#000" stroke-width="40" stroke-linecap="square"/>)~", 83,
         83, qRgba(0, 0, 0, 0xff)},
        {"two closed points with square caps, the second",
         R"~(<path d="M 20 100 z M 100 100 z" stroke="#000" stroke-width="40" stroke-linecap="square"/>)~", 117, 117,
         qRgba(0, 0, 0, 0xff)},
        {"a still curve with a round cap",
         R"~(<path d="M 100 100 c 0 0 0 0 0 0" stroke="#000" stroke-width="40" stroke-linecap="round"/>)~", 115, 100,
         qRgba(0, 0, 0, 0xff)},
        {"a closed point with a butt cap draws nothing",
         R"~(<path d="M 100 100 z" stroke="#000" stroke-width="40" stroke-linecap="butt"/>)~", 100, 100,
         qRgba(0, 0, 0, 0)},
        {"a lone move draws nothing",
         R"~(<path d="M 100 100" stroke="#000" stroke-width="40" stroke-linecap="round"/>)~", 100, 100,
         qRgba(0, 0, 0, 0)},
        {"a line after a closed point starts from it",
         R"~(<path d="M 20 100 z l 160 0" stroke="#000" stroke-width="20" stroke-linecap="butt"/>)~", 100, 100,
         qRgba(0, 0, 0, 0xff)},
        {"mask bounds are a hard edge",
         R"~(<mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="200"><rect width="200" height="200" fill="#fff"/></mask><rect width="200" height="200" fill="#0f0" mask="url(#m)"/>)~",
         100, 100, qRgba(0, 0, 0, 0)},
    };
    for (const Probe& c : probes) {
        const QImage img = paint(*picture(QString::fromUtf8(c.body)).si);
        const QRgb got = img.pixel(c.x, c.y);
        for (int shift : {0, 8, 16, 24})
            EXPECT_NEAR(int((got >> shift) & 0xff), int((c.expected >> shift) & 0xff), 3)
                << c.name << ": got " << std::hex << got;
    }
}

// Every kind of paint is thinned by every kind of opacity, and the kinds multiply: a
// gradient's stops by the fill or stroke opacity on top of their own. Opaque red paints
// a 20 x 20 picture; its centre pixel shows the alpha that reaches it.
TEST(Picture, EveryOpacityThinsEveryPaintKind) {
    struct PaintKind {
        const char* name;
        const char* defs; // %1 stands for the stops' own attributes
        const char* paint;
        bool hasStops;
    };
    const PaintKind paints[] = {
        {"colour", "", "#f00", false},
        {"linear gradient",
         R"~(<linearGradient id="p"><stop offset="0" stop-color="#f00" %1/><stop offset="1" stop-color="#f00" %1/></linearGradient>)~",
         "url(#p)", true},
        {"radial gradient",
         R"~(<radialGradient id="p"><stop offset="0" stop-color="#f00" %1/><stop offset="1" stop-color="#f00" %1/></radialGradient>)~",
         "url(#p)", true},
        {"stop in the current colour",
         R"~(<linearGradient id="p"><stop offset="0" stop-color="currentColor" %1/></linearGradient>)~", "url(#p)",
         true},
        {"fallback of a missing gradient", "", "url(#missing) #f00", false},
        {"fallback of a gradient without stops", R"~(<linearGradient id="p"/>)~", "url(#p) #f00", false},
    };
    struct OpacityKind {
        const char* name;
        const char* shape; // %1 stands for the paint
        const char* group;
        const char* stops;
        double shapeAlpha, groupAlpha, stopAlpha;
    };
    const OpacityKind opacities[] = {
        {"none", R"~(fill="%1")~", "", "", 1, 1, 1},
        {"fill-opacity", R"~(fill="%1" fill-opacity="0.5")~", "", "", 0.5, 1, 1},
        {"stroke-opacity", R"~(fill="none" stroke="%1" stroke-width="20" stroke-opacity="0.5")~", "", "", 0.5, 1, 1},
        {"group opacity", R"~(fill="%1")~", R"~(opacity="0.5")~", "", 1, 0.5, 1},
        {"stop-opacity", R"~(fill="%1")~", "", R"~(stop-opacity="0.5")~", 1, 1, 0.5},
        {"fill-opacity and stop-opacity", R"~(fill="%1" fill-opacity="0.5")~", "", R"~(stop-opacity="0.5")~", 0.5, 1,
         0.5},
        {"stroke-opacity, stop-opacity and group opacity",
         R"~(fill="none" stroke="%1" stroke-width="20" stroke-opacity="0.5")~", R"~(opacity="0.5")~",
         R"~(stop-opacity="0.5")~", 0.5, 0.5, 0.5},
    };
    for (const PaintKind& k : paints) {
        for (const OpacityKind& o : opacities) {
            const QString defs = QString::fromUtf8(k.defs).arg(QString::fromUtf8(o.stops));
            const QString shape = QString::fromUtf8(o.shape).arg(QString::fromUtf8(k.paint));
            const QString body =
                QStringLiteral(R"~(%1<g color="#f00"><g %2><rect x="5" y="5" width="10" height="10" %3/></g></g>)~")
                    .arg(defs, QString::fromUtf8(o.group), shape);
            const Picture p = picture(body, QStringLiteral(R"~(width="20" height="20")~"));
            const double alpha = o.shapeAlpha * o.groupAlpha * (k.hasStops ? o.stopAlpha : 1);
            const QRgb got = paint(*p.si).pixel(10, 10);
            EXPECT_NEAR(qAlpha(got), 255 * alpha, 2) << k.name << " with " << o.name << ": got " << std::hex << got;
            EXPECT_NEAR(qRed(got), 255 * alpha, 2) << k.name << " with " << o.name << " (premultiplied red)";
            EXPECT_EQ(qGreen(got) + qBlue(got), 0) << k.name << " with " << o.name;
        }
    }
}

// The focal circle (fr): inside it the first stop's colour, between it and the outer
// circle the stops spread over the band. Red at offset 0, blue at 1, circles centred at
// (100, 100) with r 100 (so 0.5 in bounding-box units of the 200 x 200 rect).
TEST(Picture, RadialFocalRadius) {
    struct Probe {
        const char* name;
        const char* gradient; // the gradient's own attributes
        const char* extra;    // more definitions (an href target)
        int x;                // probed on y = 100
        QRgb expected;
    };
    const char* const none = "";
    const Probe probes[] = {
        {"inside the focal circle is the first stop", R"~(fr="0.25")~", none, 140, qRgba(0xff, 0, 0, 0xff)},
        {"halfway across the band", R"~(fr="0.25")~", none, 175, qRgba(0x80, 0, 0x7f, 0xff)},
        {"without fr the stops start at the centre", "", none, 140, qRgba(0x99, 0, 0x66, 0xff)},
        {"a percentage of the bounding box", R"~(fr="25%")~", none, 140, qRgba(0xff, 0, 0, 0xff)},
        {"a user-space length", R"~(gradientUnits="userSpaceOnUse" cx="100" cy="100" r="100" fr="50")~", none, 140,
         qRgba(0xff, 0, 0, 0xff)},
        // 25% of the diagonal of the 200 x 200 document, about 70.7.
        {"a user-space percentage is taken of the diagonal",
         R"~(gradientUnits="userSpaceOnUse" cx="100" cy="100" r="100" fr="25%")~", none, 165, qRgba(0xff, 0, 0, 0xff)},
        {"taken through href", R"~(href="#base")~", R"~(<radialGradient id="base" fr="0.25"/>)~", 140,
         qRgba(0xff, 0, 0, 0xff)},
        {"the own value beats the href's", R"~(href="#base" fr="0")~", R"~(<radialGradient id="base" fr="0.25"/>)~",
         140, qRgba(0x99, 0, 0x66, 0xff)},
        {"not taken from a linear gradient", R"~(href="#base")~", R"~(<linearGradient id="base" fr="0.25"/>)~", 140,
         qRgba(0x99, 0, 0x66, 0xff)},
        {"a negative fr counts as none", R"~(fr="-0.25")~", none, 140, qRgba(0x99, 0, 0x66, 0xff)},
        // Circles from the focal circle to the outer one: when both are the same circle
        // there is no band at all and nothing is painted.
        {"a focal circle equal to the circle paints nothing", R"~(fr="0.5")~", none, 100, qRgba(0, 0, 0, 0)},
        // A focal circle around the outer one: the band runs from the outside in.
        {"a focal circle around the circle, inside it", R"~(r="0.25" fr="0.5")~", none, 120, qRgba(0, 0, 0xff, 0xff)},
        {"a focal circle around the circle, in the band", R"~(r="0.25" fr="0.5")~", none, 175,
         qRgba(0x80, 0, 0x7f, 0xff)},
        // A focal circle outside makes a cone from it to the outer circle; the outer
        // circle is the cone's last circle, so on the near side the last stop shows.
        {"a focal point outside, far side", R"~(fr="0.1" fx="2")~", none, 2, qRgba(4, 0, 0xfb, 0xff)},
        {"a focal point outside, near side", R"~(fr="0.1" fx="2")~", none, 185, qRgba(0, 0, 0xff, 0xff)},
    };
    for (const Probe& c : probes) {
        const QString body =
            QStringLiteral(
                R"~(%1<radialGradient id="g" %2><stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#00f"/></radialGradient><rect width="200" height="200" fill="url(#g)"/>)~")
                .arg(QString::fromUtf8(c.extra), QString::fromUtf8(c.gradient));
        const Picture p = picture(body);
        const QRgb got = paint(*p.si).pixel(c.x, 100);
        for (int shift : {0, 8, 16, 24})
            EXPECT_NEAR(int((got >> shift) & 0xff), int((c.expected >> shift) & 0xff), 4)
                << c.name << ": got " << std::hex << got;
    }
}

// WebP images come through Qt's optional image plugin; the picture is written here from
// a QImage, so the test carries no binary file.
// Fonts are set up the first time a text run is measured or drawn, and only then: text
// that is never drawn costs a program without fonts nothing.
TEST(Picture, FontsAreSetUpOnlyWhenTextIsDrawn) {
    int setUps = 0;
    TextFonts::setPreparer([&setUps] { ++setUps; });
    const Picture unused = picture(QStringLiteral(
        R"~(<defs><text id="t" y="20">in defs</text></defs><text display="none" y="40">not shown</text><rect width="20" height="20"/>)~"));
    paint(*unused.si);
    EXPECT_EQ(setUps, 0) << "no text reached the canvas";
    const Picture drawn = picture(QStringLiteral(R"~(<text y="20">shown</text><text y="60">twice</text>)~"));
    paint(*drawn.si);
    paint(*drawn.si);
    EXPECT_EQ(setUps, 1) << "set up once, at the first run drawn";
    TextFonts::setPreparer({});
}

// A picture painted once keeps nothing for later frames, and draws the same pixels as one
// painted for repaints: paths drawn from their own copies, texts without cached outlines.
TEST(Picture, PaintingOnceDrawsWhatPaintingDraws) {
    const char* const bodies[] = {
        R"~(<linearGradient id="g"><stop stop-color="#f00"/><stop offset="1" stop-color="#00f"/></linearGradient><path d="M10 10 L190 30 L100 190 z" fill="url(#g)" fill-rule="evenodd" stroke="#000" stroke-width="6" stroke-dasharray="10 5"/>)~",
        R"~(<text x="10" y="100" font-size="40" fill="#080" stroke="#f80" text-decoration="underline">Once</text>)~",
        R"~(<mask id="m"><circle cx="100" cy="100" r="80" fill="#888"/></mask><g mask="url(#m)" opacity="0.7"><rect width="200" height="200" fill="#08f"/><path d="M 50 50 z" stroke="#000" stroke-width="30" stroke-linecap="round"/></g>)~",
    };
    for (const char* body : bodies) {
        const Picture p = picture(QString::fromUtf8(body));
        const QImage repaintable = paint(*p.si);
        QImage once(repaintable.size(), QImage::Format_ARGB32_Premultiplied);
        once.fill(Qt::transparent);
        QPainter painter(&once);
        painter.setRenderHint(QPainter::Antialiasing);
        p.si->paintOnce(painter);
        painter.end();
        EXPECT_EQ(once, repaintable) << body;
    }
}

// WebP images come through Qt's optional image plugin; the picture is written here from
// a QImage, so the test carries no binary file.
TEST(Picture, WebPImageIsDrawn) {
    // Without the plugin no WebP file can be written, so the test is skipped rather than failed.
    if (!QImageWriter::supportedImageFormats().contains("webp")) GTEST_SKIP() << "no WebP plugin here";
    QImage source(4, 4, QImage::Format_ARGB32);
    source.fill(qRgba(0, 0, 0xff, 0xff));
    // The two left columns become red and the two right ones stay blue, so a picture that is
    // mirrored or drawn in one colour is noticed.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) source.setPixel(x, y, qRgba(0xff, 0, 0, 0xff));
    QByteArray bytes;
    {
        // The block ends the writer and closes the buffer before the bytes are read below.
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        QImageWriter writer(&buffer, "webp");
        writer.setQuality(100); // lossless, so the colours are exact
        ASSERT_TRUE(writer.write(source)) << writer.errorString().toStdString();
    }
    // Asserted first: if the format were not recognised or had no reader, the pixel checks below
    // would fail without telling why.
    ASSERT_EQ(EmbeddedImage::sniff(bytes), EmbeddedImageFormat::webp);
    ASSERT_TRUE(EmbeddedImage::hasRasterReader(EmbeddedImageFormat::webp));

    // Any media type: the bytes alone decide the reader.
    for (const char* mediaType : {"image/webp", "image/png"}) {
        // The second round labels the WebP bytes as PNG and must draw the same picture without a
        // warning.
        SCOPED_TRACE(mediaType);
        const Picture p = picture(QStringLiteral(R"~(<image width="200" height="200" href="data:%1;base64,%2"/>)~")
                                      .arg(QLatin1String(mediaType), QString::fromLatin1(bytes.toBase64())));
        EXPECT_TRUE(p.warnings.isEmpty()) << p.warnings.join('\n').toStdString();
        const QImage img = paint(*p.si);
        // Each of the four source columns covers 50 pixels. The probes at 20 and 180 lie in the
        // first and last, away from the colour change at 100, where scaling may blend the two.
        EXPECT_EQ(img.pixel(20, 100), qRgba(0xff, 0, 0, 0xff));
        EXPECT_EQ(img.pixel(180, 100), qRgba(0, 0, 0xff, 0xff));
    }

    // Bytes that only claim to be WebP draw nothing and end quietly.
    const QByteArray fake = QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) + QByteArray(8, '\xff');
    // The header alone is enough for sniff() to say WebP, so the data does reach the WebP path and
    // fails there, rather than being rejected as an unknown format. The explicit length of 16
    // keeps the zero bytes of the header, at which a C string would end.
    ASSERT_EQ(EmbeddedImage::sniff(fake), EmbeddedImageFormat::webp);
    const Picture broken =
        picture(QStringLiteral(R"~(<image width="200" height="200" href="data:image/webp;base64,%1"/>)~")
                    .arg(QString::fromLatin1(fake.toBase64())));
    // An alpha of 0 shows that neither a part of the image nor a placeholder was painted.
    EXPECT_EQ(qAlpha(paint(*broken.si).pixel(100, 100)), 0);
}

TEST(Picture, DashesFollowTheOffsetAcrossTheLine) {
    // Dashes 10,5 offset 12 on a 40-unit line: 3..13, 18..28, 33..40 (the line starts
    // 3 units before the end of a gap). Drawn 4 pixels per unit.
    const Picture p = picture(
        QStringLiteral(
            R"~(<path d="M0 5 H40" stroke="#000" stroke-width="4" stroke-dasharray="10 5" stroke-dashoffset="12"/>)~"),
        QStringLiteral(R"~(width="40" height="10")~"));
    // At scale 4 the 40 by 10 document becomes 160 by 40 pixels, so each dash edge falls on a
    // whole pixel.
    const QImage img = paint(*p.si, 4);
    // Row 20 is the middle of the line, which runs at y = 5 units. An alpha above 128 counts as
    // covered.
    auto inked = [&img](double unit) { return qAlpha(img.pixel(int(unit * 4), 20)) > 128; };
    // All probes stay at least half a unit, or two pixels, away from a dash edge, so antialiasing
    // cannot decide the result. The last one, 39.5, checks the dash that the end of the line cuts
    // short.
    for (double u : {4.0, 12.0, 19.0, 27.0, 34.0, 39.5}) EXPECT_TRUE(inked(u)) << "unit " << u;
    for (double u : {1.0, 2.5, 14.0, 17.0, 29.0, 32.0}) EXPECT_FALSE(inked(u)) << "unit " << u;
}

// Dashes are drawn solid where they cannot be seen or would cost the filler far more
// than the pixels they cover: a pattern that repeats within a device pixel, or pieces
// whose summed on-screen width passes the bound.
TEST(Picture, DashesTooFineOrTooCostlyAreDrawnSolid) {
    // Each shape is painted twice, with and without a dash pattern. Identical images mean that the
    // dashes were dropped, so no pixel values need to be known for either result.
    struct Case {
        const char* name;
        const char* shape; // %1 stands for the dash attribute
        // The pattern "2 2" repeats every 4 units: 4 pixels at scale 1, but 0.8 of a pixel at
        // scale 0.2, which is under the limit for being visible.
        double scale;
        // The two circles differ only in stroke width. Their circumference of about 628 units
        // holds 157 dashes; at width 100 these add up to about 15,700 pixels of width, at 2000 to
        // about 314,000, and only the second is past the bound.
        bool solid;
    };
    const Case cases[] = {
        {"a visible pattern is dashed", R"~(<path d="M0 100 H200" stroke="#000" stroke-width="20" %1/>)~", 1, false},
        {"the same pattern under a pixel at a small scale",
         R"~(<path d="M0 100 H200" stroke="#000" stroke-width="20" %1/>)~", 0.2, true},
        {"a wide dashed circle within the bound",
         R"~(<circle cx="100" cy="100" r="100" fill="none" stroke="#000" stroke-width="100" %1/>)~", 1, false},
        {"a dashed circle wider than the canvas past the bound",
         R"~(<circle cx="100" cy="100" r="100" fill="none" stroke="#000" stroke-width="2000" %1/>)~", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shape = QString::fromUtf8(c.shape);
        const QImage dashed = paint(*picture(shape.arg(QStringLiteral(R"~(stroke-dasharray="2 2")~"))).si, c.scale);
        // An empty argument removes the marker, leaving the same shape with a plain stroke.
        const QImage solid = paint(*picture(shape.arg(QString())).si, c.scale);
        // QImage compares pixel by pixel, so a single differing pixel makes the images unequal.
        // Both have to be painted at the same scale.
        EXPECT_EQ(dashed == solid, c.solid);
    }
}
TEST(Picture, TextAnchorsPlaceTheRunAroundX) {
    struct Case {
        const char* anchor;
        // With "start" the run begins at x, so its centre lies half a width to the right, hence
        // 0.5; "end" mirrors that, and "middle" puts the centre on x.
        double expectedCentreOffset; // of the run's width, from x
    };
    for (const Case& c : {Case{"start", 0.5}, Case{"middle", 0.0}, Case{"end", -0.5}}) {
        const Picture p =
            picture(QStringLiteral(R"~(<text x="50" y="50" font-size="20" text-anchor="%1">Wide text</text>)~")
                        .arg(QLatin1String(c.anchor)),
                    QString());
        const QRectF b = p.si->viewport(); // no size: the bounds of what is drawn
        // Guards the next check: for "middle" an empty box whose centre happened to fall near x
        // would otherwise pass. It also shows that a font was found.
        ASSERT_GT(b.width(), 10) << c.anchor;
        // Half a unit is allowed because the bounds of the drawn glyphs need not match the advance
        // width by which the run is placed.
        EXPECT_NEAR(b.center().x(), 50 + c.expectedCentreOffset * b.width(), 0.5) << c.anchor;
    }
}

// A long run is outlined piece by piece, only where it reaches the canvas; what shows must
// not change. The end of each long run is compared with a short run of the same end
// anchored at the same point.
TEST(Picture, LongRunsDrawTheirVisibleEndAsShortRunsDo) {
    struct Case {
        const char* name;
        QString longText;
    };
    // Shared by all texts, so the end of every run looks the same whatever stands before it.
    const QString tail = QStringLiteral(" qux XYZ");
    const Case cases[] = {
        {"one word of a thousand letters", QString(1000, u'a') + tail},
        {"words: cut at spaces", QStringLiteral(" abc").repeated(300) + tail},
        {"letters outside the basic plane", QString::fromUtf16(u"\U0001D400").repeated(700) + tail},
    };
    // End-anchored at x = 195 on a canvas 200 wide, so a long run reaches far out on the left and
    // only its tail is visible.
    auto draw = [](const QString& text) {
        return paint(
            *picture(QStringLiteral(R"~(<text x="195" y="30" font-size="16" text-anchor="end">%1</text>)~").arg(text),
                     QStringLiteral(R"~(width="200" height="40")~"))
                 .si);
    };
    // The reference is short enough to need no cutting. Its four letters stand in for the long
    // beginnings, which also join the tail with a space.
    const QImage expected = draw(QStringLiteral("aaaa") + tail);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage got = draw(c.longText);
        // Only columns from 140 on are compared, as further left the runs show different letters.
        // `worst` keeps the largest alpha difference, and `inked` counts the clearly covered
        // pixels of the long run.
        int worst = 0, inked = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 140; x < 200; ++x) {
                worst = std::max(worst, std::abs(qAlpha(got.pixel(x, y)) - qAlpha(expected.pixel(x, y))));
                if (qAlpha(got.pixel(x, y)) > 128) ++inked;
            }
        // Without this, two blank canvases would agree perfectly and the test would pass with no
        // text drawn.
        EXPECT_GT(inked, 50);
        // The two runs may start at different fractions of a pixel, so their antialiased edges can
        // differ slightly; a missing or shifted letter would differ by far more than 24.
        EXPECT_LE(worst, 24);
    }
}

TEST(Picture, SizesViewportAndExportedIds) {
    { // No size: width and height stay unset, the viewport is what is drawn.
        const Picture p = picture(QStringLiteral(R"~(<rect x="10" y="20" width="30" height="40"/>)~"), QString());
        // The width stays unset instead of taking the drawn width, so a caller can tell a stated
        // size from a computed one.
        EXPECT_FALSE(p.si->width());
        EXPECT_EQ(p.si->viewport(), QRectF(10, 20, 30, 40));
    }
    { // Exported ids report bounds in picture coordinates, translation included.
        // Three rectangles carry an id but only two are asked for: "other" must not appear, which
        // the count below checks.
        const Picture p = picture(
            QStringLiteral(
                R"~(<g transform="translate(50 20)"><rect id="door" width="10" height="10"/>)~"
                R"~(<rect id="roof" y="20" width="5" height="5"/><rect id="other" width="1" height="1"/></g>)~"),
            QStringLiteral(R"~(width="100" height="100")~"), {QStringLiteral("door"), QStringLiteral("roof")});
        const auto& ids = p.si->exportedIDs();
        // Has to stop the test on failure, because both entries are indexed next.
        ASSERT_EQ(ids.size(), 2u);
        EXPECT_EQ(ids[0].id, "door");
        EXPECT_EQ(ids[0].bounds, QRectF(50, 20, 10, 10));
        EXPECT_EQ(ids[1].id, "roof");
        // The roof's own y of 20 plus the group's 20 gives 40; the x of 50 comes from the group
        // alone.
        EXPECT_EQ(ids[1].bounds, QRectF(50, 40, 5, 5));
    }
    { // Without an svg element the document cannot be read.
        // A missing root is an error and not a warning: there is no picture to return, so the
        // caller gets an exception.
        EXPECT_THROW(ScalableImage::fromSvgString(QStringLiteral("<g/>"), [](const QString&) {}), ParseError);
    }
}

// Reserving up front builds the path of nearly 50 million characters in one allocation, without
// repeated growth and copying.
QString repeated(const QString& s, int n) {
    QString out;
    out.reserve(s.size() * n);
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Reaching the end of this test is itself a result: every document must be resolved and painted
// without hanging or crashing, and must name its problem in a warning. The documents reach this in
// different ways, through reference loops, multiplication, depth and sheer length.
TEST(Picture, HostileDocumentsEndWithAWarning) {
    QString fanOut = QStringLiteral(R"~(<defs><rect id="l0" width="1" height="1"/>)~");
    // Every level uses the one below ten times, so 17 levels of 170 uses in all stand for 10^17
    // rectangles. Nothing here is circular, so a check for loops does not stop it; only a bound on
    // the amount drawn does.
    for (int level = 1; level <= 17; ++level) {
        fanOut += QStringLiteral(R"~(<g id="l%1">)~").arg(level);
        for (int i = 0; i < 10; ++i) fanOut += QStringLiteral(R"~(<use href="#l%1" x="%2"/>)~").arg(level - 1).arg(i);
        fanOut += QStringLiteral("</g>");
    }
    // The levels sit in defs and draw nothing by themselves; this one use sets off the whole
    // expansion.
    fanOut += QStringLiteral(R"~(</defs><use href="#l17"/>)~");
    // About 50 MB of path data.
    const QString hugePath = QStringLiteral(R"~(<path d="M0 0)~") +
                             repeated(QStringLiteral(" L10 20 L30 5 L7 33"), 2'500'000) +
                             QStringLiteral(R"~(" stroke="#000"/>)~");
    struct Case {
        const char* name;
        QString body;
        // A part of the message only, so that the numbers a warning may carry can change without
        // breaking the test.
        const char* warning;
    };
    const Case cases[] = {
        {"use of itself", QStringLiteral(R"~(<use id="u" href="#u"/>)~"), "Ignoring <use> that refers to itself."},
        {"use of its ancestor",
         QStringLiteral(R"~(<g id="a"><rect width="5" height="5"/><g><use href="#a"/></g></g>)~"),
         "Ignoring <use> that refers to itself."},
        {"mutual uses", QStringLiteral(R"~(<g id="a"><use href="#b"/></g><g id="b"><use href="#a"/></g>)~"),
         "Ignoring <use> that refers to itself."},
        {"fan-out of 10^17 shapes", fanOut, "Drawing stopped after"},
        {"gradient parent loop",
         QStringLiteral(
             R"~(<linearGradient id="a" href="#b"/><linearGradient id="b" href="#a"/><rect width="9" height="9" fill="url(#a)"/>)~"),
         "Gradient references itself"},
        {"groups nested 100,000 deep",
         repeated(QStringLiteral("<g>"), 100'000) + QStringLiteral(R"~(<rect width="9" height="9"/>)~") +
             repeated(QStringLiteral("</g>"), 100'000),
         "nested more than"},
        {"a 50 MB path", hugePath, "Path data too long"},
    };
    for (const Case& c : cases) {
        // The small canvas keeps the painting itself cheap, so the time goes into the document.
        const Picture p = picture(c.body, QStringLiteral(R"~(width="40" height="40")~"));
        // All warnings are joined before the search, because a document may raise others besides
        // the expected one, in any order.
        EXPECT_TRUE(p.warnings.join(QLatin1Char('|')).contains(QLatin1String(c.warning)))
            << c.name << ": " << p.warnings.join(QLatin1Char('|')).left(300).toStdString();
        // The image is dropped: what was cut short has no defined look, but it must still be
        // paintable.
        paint(*p.si); // painting ends too
    }
}

// A mask or clip path whose content leads back to itself, directly or through other
// masks, clip paths and uses: the reference that closes the ring is ignored with a
// warning, so the shape is drawn unmasked there instead of vanishing. Each document
// draws a 200 x 200 green shape; the probe is at its centre.
TEST(Picture, MaskAndClipRingsAreCutWithAWarning) {
    struct Case {
        const char* name;
        // Null marks the one document that is generated below instead of written out.
        const char* body;
        const char* warning;
    };
    const Case cases[] = {
        {"a mask's grandchild masked by the mask",
         R"~(<mask id="m"><g><rect width="200" height="200" fill="#fff" mask="url(#m)"/></g></mask><rect width="200" height="200" fill="#0f0" mask="url(#m)"/>)~",
         "Ignoring mask that refers to itself."},
        {"a clip path's child clipped by the clip path",
         R"~(<clipPath id="c"><rect width="200" height="200" clip-path="url(#c)"/></clipPath><rect width="200" height="200" fill="#0f0" clip-path="url(#c)"/>)~",
         "Ignoring clip path that refers to itself."},
        {"two masks through their children",
         R"~(<mask id="a"><rect width="200" height="200" fill="#fff" mask="url(#b)"/></mask><mask id="b"><rect width="200" height="200" fill="#fff" mask="url(#a)"/></mask><rect width="200" height="200" fill="#0f0" mask="url(#a)"/>)~",
         "Ignoring mask that refers to itself."},
        {"the second mask of the ring used first",
         R"~(<mask id="a"><rect width="200" height="200" fill="#fff" mask="url(#b)"/></mask><mask id="b"><rect width="200" height="200" fill="#fff" mask="url(#a)"/></mask><rect width="200" height="200" fill="#0f0" mask="url(#b)"/>)~",
         "Ignoring mask that refers to itself."},
        {"a clip path and a mask through their children",
         R"~(<clipPath id="c"><rect width="200" height="200" mask="url(#m)"/></clipPath><mask id="m"><rect width="200" height="200" fill="#fff" clip-path="url(#c)"/></mask><rect width="200" height="200" fill="#0f0" clip-path="url(#c)"/>)~",
         "Ignoring clip path that refers to itself."},
        {"a clip path that uses the clipped group",
         R"~(<g id="g" clip-path="url(#c)"><rect width="200" height="200" fill="#0f0"/></g><clipPath id="c"><use href="#g"/></clipPath>)~",
         "Ignoring clip path that refers to itself."},
        {"a mask that uses the masked group, defined first",
         R"~(<mask id="m"><use href="#g"/><rect width="200" height="200" fill="#fff"/></mask><g id="g" mask="url(#m)"><rect width="200" height="200" fill="#0f0"/></g>)~",
         "Ignoring mask that refers to itself."},
        // Deeper than the resolver follows: the ring is cut by the depth bound instead.
        {"a ring of a thousand masks", nullptr, "Nesting deeper than"},
    };
    // Mask i is masked by mask i + 1, and the remainder sends mask 999 back to mask 0, which
    // closes the ring.
    QString longRing;
    for (int i = 0; i < 1000; ++i)
        longRing +=
            QStringLiteral(R"~(<mask id="m%1"><rect width="200" height="200" fill="#fff" mask="url(#m%2)"/></mask>)~")
                .arg(i)
                .arg((i + 1) % 1000);
    // The visible shape enters the ring at m0. Without a shape that uses them, the masks might
    // never be resolved.
    longRing += QStringLiteral(R"~(<rect width="200" height="200" fill="#0f0" mask="url(#m0)"/>)~");
    for (const Case& c : cases) {
        const Picture p = picture(c.body ? QString::fromUtf8(c.body) : longRing);
        const QString warnings = p.warnings.join(QLatin1Char('|'));
        // Compared as a part of the joined text, since the same ring may be reported along with
        // other messages.
        EXPECT_TRUE(warnings.contains(QLatin1String(c.warning))) << c.name << ": " << warnings.left(300).toStdString();
        const QImage img = paint(*p.si);
        // For the long ring only the warning and the end of painting are checked: it is cut by
        // depth and not where it closes, so its colour is left open.
        if (c.body) {
            // Full green proves that only the closing reference was dropped: the white mask
            // content, or the clip shape, covers the whole canvas and lets the shape through.
            // Dropping the content as well would leave the pixel empty.
            EXPECT_EQ(img.pixel(100, 100), qRgba(0, 0xff, 0, 0xff)) << c.name;
        }
    }
}

TEST(Picture, VeryDeepRenderGraphsAreFreedWithoutRecursion) {
    // A million nested groups: freeing them recursively would overflow the stack.
    SIRenderablePtr node =
        std::make_shared<SIGroup>(std::vector<SIRenderablePtr>{}, std::nullopt, std::nullopt, std::nullopt);
    // A second owner of the innermost group, next to the group that will wrap it, so that freeing
    // the chain must stop there.
    const SIRenderablePtr shared = node; // a node held elsewhere survives
    // Each round puts the current node into a new group and then lets go of it, so every group but
    // the innermost has its parent as its only owner. Were the handles kept, the reset below would
    // free just the outermost group.
    for (int i = 0; i < 1'000'000; ++i)
        node = std::make_shared<SIGroup>(std::vector<SIRenderablePtr>{node}, std::nullopt, std::nullopt, std::nullopt);
    // Drops the last reference to the outermost group, and with it the whole chain at once.
    node.reset();
    // A count of 1 shows both that the chain was really freed down to its last group, which held
    // the other reference, and that the shared node itself was left alive.
    EXPECT_EQ(shared.use_count(), 1);
}

} // namespace
