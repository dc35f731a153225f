#include "render/SITextSpan.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include "util/RecentValueCache.h"
#include "canvas/LayerCanvas.h"
#include "canvas/WideStroke.h"
#include "render/SIBrush.h"

namespace tv {

namespace {

// Glyphs are laid out once at this pixel size and scaled to the run's size, so
// fractional sizes are exact and metrics do not depend on the device.
constexpr int kReferencePixels = 256;

QFont referenceFont(const SITextAttributes& a, SITextDecoration decoration) {
    QFont f;
    if (a.fontFamily && !a.fontFamily->isEmpty()) f.setFamilies(*a.fontFamily);
    f.setPixelSize(kReferencePixels);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    f.setItalic(a.fontStyle == SIFontStyle::italic);
    f.setWeight(QFont::Weight(100 * (int(a.fontWeight) + 1)));
    f.setUnderline(decoration == SITextDecoration::underline);
    f.setOverline(decoration == SITextDecoration::overline);
    f.setStrikeOut(decoration == SITextDecoration::lineThrough);
    return f;
}

// Laying out glyph outlines is the dearest part of a text; a rebuilt picture makes new runs
// for unchanged texts, which find the layout of the picture before them here.
struct LayoutKey {
    QString text;
    SITextAttributes attributes;
    bool operator==(const LayoutKey& o) const = default;
};

struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey& k) const {
        std::size_t h = hashMix(qHash(k.text), hashDouble(k.attributes.fontSize));
        h = hashMix(h, std::size_t(k.attributes.fontWeight) * 31 + std::size_t(k.attributes.fontStyle));
        h = hashMix(h, std::size_t(k.attributes.textDecoration));
        if (k.attributes.fontFamily)
            for (const auto& f : *k.attributes.fontFamily) h = hashMix(h, qHash(f));
        return h;
    }
};

RecentValueCache<LayoutKey, SITextSpan::Layout, LayoutKeyHash>& layouts() {
    // Room for the texts of several large scenes.
    static RecentValueCache<LayoutKey, SITextSpan::Layout, LayoutKeyHash> cache(8192);
    return cache;
}

} // namespace

SITextSpan::SITextSpan(double x, double y, QString text, SITextAttributes attributes, SIPaint paint)
    : x_(x), y_(y), text_(std::move(text)), attributes_(std::move(attributes)), paint_(std::move(paint)) {}

const SITextSpan::Layout& SITextSpan::layout() const {
    if (!layout_) {
        layout_ = layouts().get({text_, attributes_}, [this]() {
            auto made = std::make_shared<Layout>();
            const double s = attributes_.fontSize / kReferencePixels;
            const QFont font = referenceFont(attributes_, attributes_.textDecoration);
            const QFontMetricsF fm(font);
            made->width = fm.horizontalAdvance(text_) * s;
            made->baseline = fm.ascent() * s;
            made->height = fm.height() * s;
            QPainterPath p;
            p.addText(QPointF(0, fm.ascent()), font, text_);
            QPainterPath g;
            g.addText(QPointF(0, fm.ascent()), referenceFont(attributes_, SITextDecoration::none), text_);
            const QTransform scale = QTransform::fromScale(s, s);
            made->outline = scale.map(p);
            made->glyphsOnly = scale.map(g);
            made->outline.setFillRule(Qt::WindingFill);
            made->glyphsOnly.setFillRule(Qt::WindingFill);
            return std::shared_ptr<const Layout>(std::move(made));
        });
    }
    return *layout_;
}

QPointF SITextSpan::origin() const {
    const Layout& l = layout();
    double offset = 0;
    if (attributes_.textAnchor == SITextAnchor::end)
        offset = -l.width;
    else if (attributes_.textAnchor == SITextAnchor::middle)
        offset = -l.width / 2;
    return {x_ + offset, y_ - l.baseline};
}

QRectF SITextSpan::bounds() const {
    const Layout& l = layout();
    return QRectF(origin(), QSizeF(l.width, l.height));
}

void SITextSpan::paint(LayerCanvas& canvas, const QRectF& textBounds) const {
    const Layout& l = layout();
    QPainter& p = canvas.painter();
    p.save();
    p.translate(origin());
    // Glyph outlines carry the decoration, so a gradient or the current colour
    // paints the underline exactly like the letters.
    const auto fill = SIBrush::from(paint_.fillColor, textBounds.translated(-origin()));
    if (fill) {
        p.setPen(Qt::NoPen);
        p.setBrush(*fill);
        p.drawPath(l.outline);
    }
    if (paint_.strokeWidth > 0) {
        if (auto stroke = SIBrush::from(paint_.strokeColor, textBounds.translated(-origin()))) {
            const QPen pen(*stroke, paint_.strokeWidth);
            // With a fill, the decoration is already drawn by it.
            const QPainterPath& outline = fill ? l.glyphsOnly : l.outline;
            if (!WideStroke::draw(p, outline, pen)) {
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawPath(outline);
            }
        }
    }
    p.restore();
}

} // namespace tv
