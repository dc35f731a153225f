#include "render/SITextSpan.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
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
// Runs up to this length are set from cached glyph outlines.
constexpr qsizetype kGlyphCacheRun = 256;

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
// for unchanged texts, which find the outlines of the picture before them here.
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

RecentValueCache<LayoutKey, SITextSpan::Outlines, LayoutKeyHash>& outlineCache() {
    // Room for the texts of several large scenes.
    static RecentValueCache<LayoutKey, SITextSpan::Outlines, LayoutKeyHash> cache(8192);
    return cache;
}

// The outline of one glyph of one font, made once: loading a glyph through the font
// library (hinting program included) costs far more than copying its path, and texts
// repeat glyphs all the time.
struct GlyphKey {
    QString font; // family, style, weight and size
    quint32 glyph;
    bool operator==(const GlyphKey& o) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const { return hashMix(qHash(k.font), k.glyph); }
};

QPainterPath glyphPath(const QRawFont& font, quint32 glyph) {
    static RecentValueCache<GlyphKey, QPainterPath, GlyphKeyHash> cache(4096);
    const QString id = font.familyName() + QLatin1Char('/') + font.styleName() + QLatin1Char('/') +
                       QString::number(font.weight()) + QLatin1Char('/') + QString::number(font.pixelSize());
    return *cache.get({id, glyph}, [&] { return std::make_shared<const QPainterPath>(font.pathForGlyph(glyph)); });
}

// The glyphs of text set on one line with its baseline at y = ascent, as
// QPainterPath::addText sets them.
QPainterPath glyphOutline(const QFont& font, const QString& text, double ascent) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e9);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    QPainterPath out;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            QPainterPath g = glyphPath(raw, glyphs[i]);
            g.translate(positions[i].x(), positions[i].y() - line.ascent() + ascent);
            out.addPath(g);
        }
    }
    return out;
}

} // namespace

SITextSpan::SITextSpan(double x, double y, QString text, SITextAttributes attributes, SIPaint paint)
    : x_(x), y_(y), text_(std::move(text)), attributes_(std::move(attributes)), paint_(std::move(paint)) {}

const SITextSpan::Layout& SITextSpan::layout() const {
    if (!layout_) {
        auto made = std::make_shared<Layout>();
        const double s = attributes_.fontSize / kReferencePixels;
        const QFontMetricsF fm(referenceFont(attributes_, attributes_.textDecoration));
        made->width = fm.horizontalAdvance(text_) * s;
        made->baseline = fm.ascent() * s;
        made->height = fm.height() * s;
        layout_ = std::move(made);
    }
    return *layout_;
}

std::shared_ptr<const SITextSpan::Outlines> SITextSpan::outlines() const {
    return outlineCache().get({text_, attributes_}, [this]() {
        auto made = std::make_shared<Outlines>();
        const double s = attributes_.fontSize / kReferencePixels;
        const QFont plain = referenceFont(attributes_, SITextDecoration::none);
        const double ascent = QFontMetricsF(plain).ascent();
        const QTransform scale = QTransform::fromScale(s, s);
        // Long runs repeat few glyphs over many positions; they are set by the font
        // engine in one go, which keeps the outline's building linear.
        QPainterPath glyphs;
        if (text_.size() <= kGlyphCacheRun)
            glyphs = glyphOutline(plain, text_, ascent);
        else
            glyphs.addText(QPointF(0, ascent), plain, text_);
        made->glyphsOnly = scale.map(glyphs);
        made->glyphsOnly.setFillRule(Qt::WindingFill);
        if (attributes_.textDecoration == SITextDecoration::none) {
            made->outline = made->glyphsOnly;
        } else {
            // Decoration lines come from the font's own metrics, as addText draws them.
            QPainterPath p;
            const QFont decorated = referenceFont(attributes_, attributes_.textDecoration);
            p.addText(QPointF(0, QFontMetricsF(decorated).ascent()), decorated, text_);
            made->outline = scale.map(p);
            made->outline.setFillRule(Qt::WindingFill);
        }
        return std::shared_ptr<const Outlines>(std::move(made));
    });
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
    // A run of no size draws nothing, not even the dots its stroke would make.
    if (!(attributes_.fontSize > 0)) return;
    QPainter& p = canvas.painter();
    // A run wholly off the canvas needs no outline at all.
    const double reach = attributes_.fontSize + (paint_.strokeWidth > 0 ? paint_.strokeWidth * 4 : 0.0);
    const QRectF device = p.worldTransform().mapRect(bounds().adjusted(-reach, -reach, reach, reach));
    if (!device.intersects(QRectF(p.viewport()))) return;
    const auto held = outlines();
    const Outlines& l = *held;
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
