// Repainting a picture: leaves painted again at the same device transform composite
// their kept rendering, which must look like drawing them afresh.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "canvas/PaintTile.h"
#include "render/ScalableImage.h"

using namespace tv;

namespace {

// Paths with gradients, strokes and dashes, a shape used twice at whole-pixel
// offsets, text, a group with opacity and a mask: every way a leaf is reached.
const char* kScene = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="160">
<defs><linearGradient id="g" x2="1" y2="1"><stop offset="0" stop-color="#f80"/><stop offset="1" stop-color="#08f"/></linearGradient>
<mask id="m"><rect width="240" height="80" fill="#888"/></mask>
<g id="leaf"><path d="M0 0 C10 -20 30 -20 40 0 Q20 30 0 0Z" fill="url(#g)" stroke="#222" stroke-width="1.5"/></g></defs>
<rect x="3.3" y="4.7" width="100" height="60" rx="9" fill="#ddd" stroke="#333" stroke-dasharray="7 3"/>
<use href="#leaf" x="20" y="100"/><use href="#leaf" x="80" y="110"/>
<text x="120" y="40" font-size="17" fill="url(#g)" text-decoration="underline">Tovika</text>
<g opacity="0.6"><circle cx="180" cy="110" r="30" fill="#3a3" stroke="#030" stroke-width="4"/><circle cx="200" cy="120" r="20" fill="#a33"/></g>
<g mask="url(#m)"><ellipse cx="150" cy="70" rx="60" ry="25" fill="#00f"/></g>
</svg>)~";

QImage paint(const ScalableImage& si, QPointF offset) {
    QImage img(260, 180, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(offset);
    p.scale(1.07, 1.07);
    si.paint(p);
    return img;
}

int maxDifference(const QImage& a, const QImage& b, QPoint shift = {}) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QPoint q(x + shift.x(), y + shift.y());
            if (!b.rect().contains(q)) continue;
            const QRgb p = a.pixel(x, y), r = b.pixel(q);
            worst = std::max({worst, std::abs(qRed(p) - qRed(r)), std::abs(qGreen(p) - qGreen(r)),
                              std::abs(qBlue(p) - qBlue(r)), std::abs(qAlpha(p) - qAlpha(r))});
        }
    return worst;
}

TEST(Repaint, KeptRenderingsLookLikeFreshDrawing) {
    const qint64 before = PaintTile::bytesInUse();
    {
        const auto si = ScalableImage::fromSvgString(QString::fromUtf8(kScene), {});
        const QPointF at(4.25, 3.5);
        const QImage fresh = paint(*si, at); // every leaf drawn directly
        paint(*si, at);                      // leaves seen twice make their tiles
        EXPECT_GT(PaintTile::bytesInUse(), before) << "repaints at one transform keep renderings";
        const QImage kept = paint(*si, at);
        EXPECT_LE(maxDifference(fresh, kept), 2);

        // Moved by whole pixels, the kept renderings are reused where they land.
        const QImage moved = paint(*si, at + QPointF(7, 2));
        EXPECT_LE(maxDifference(fresh, moved, QPoint(7, 2)), 2);

        // Under a painter opacity the kept renderings do not apply: drawn afresh, and
        // faded, not composited at full strength.
        QImage other(260, 180, QImage::Format_ARGB32_Premultiplied);
        other.fill(Qt::white);
        {
            QPainter p(&other);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(at);
            p.scale(1.07, 1.07);
            p.setOpacity(0.5); // not source-over at full opacity: drawn directly
            si->paint(p);
        }
        EXPECT_GT(maxDifference(fresh, other), 20);
    }
    EXPECT_EQ(PaintTile::bytesInUse(), before) << "renderings die with their picture";
}

} // namespace
