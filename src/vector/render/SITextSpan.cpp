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
#include "render/TextFonts.h"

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

// What a path holds: its elements, and the copy of them the raster engine keeps with the
// path once it has drawn it (a point and a type per element).
std::size_t pathBytes(const QPainterPath& p) {
    return std::size_t(p.elementCount()) * (sizeof(QPainterPath::Element) + 2 * sizeof(qreal) + sizeof(int));
}

// Bookkeeping of one entry beside its key's characters: a text of spaces has no outline
// but still takes room.
constexpr std::size_t kEntryBytes = 256;

RecentValueCache<LayoutKey, SITextSpan::Outlines, LayoutKeyHash>& outlineCache() {
    // Room for the texts of several large scenes, bounded in bytes rather than in texts:
    // a piece of text can have a thousand times the outline of another (long runs of
    // intricate glyphs, underlined), so a bound on the count let a document of many long
    // texts, or a stream of different documents, keep gigabytes here.
    static RecentValueCache<LayoutKey, SITextSpan::Outlines, LayoutKeyHash> cache(
        SITextSpan::kOutlineCacheBytes, [](const LayoutKey& k, const SITextSpan::Outlines& o) {
            return kEntryBytes + std::size_t(k.text.size()) * sizeof(QChar) + o.bytes;
        });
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

QString fontId(const QRawFont& font) {
    return font.familyName() + QLatin1Char('/') + font.styleName() + QLatin1Char('/') + QString::number(font.weight()) +
           QLatin1Char('/') + QString::number(font.pixelSize());
}

QPainterPath glyphPath(const QRawFont& font, const QString& id, quint32 glyph) {
    // Glyph outlines are not drawn themselves, so they hold no raster copy; still bounded
    // in bytes, as the outlines of one font's glyphs differ a hundredfold.
    static RecentValueCache<GlyphKey, QPainterPath, GlyphKeyHash> cache(
        SITextSpan::kGlyphCacheBytes, [](const GlyphKey& k, const QPainterPath& p) {
            return kEntryBytes + std::size_t(k.font.size()) * sizeof(QChar) +
                   std::size_t(p.elementCount()) * sizeof(QPainterPath::Element);
        });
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
        // A run without a usable font has nothing to draw. The stand-in engine Qt uses for
        // characters no font has (control characters) has no font tables and no family,
        // and asking its family name crashes.
        if (glyphs.isEmpty() || !raw.isValid() || raw.fontTable("head").isEmpty()) continue;
        // Named once per run: building the name per glyph cost more than the lookup.
        const QString id = fontId(raw);
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            QPainterPath g = glyphPath(raw, id, glyphs[i]);
            g.translate(positions[i].x(), positions[i].y() - line.ascent() + ascent);
            out.addPath(g);
        }
    }
    return out;
}

} // namespace

SITextSpan::SITextSpan(double x, double y, QString text, SITextAttributes attributes, SIPaint paint)
    : x_(x), y_(y), text_(std::move(text)), attributes_(std::move(attributes)), paint_(std::move(paint)) {}

namespace {

// Where a long run is cut: after the last space of the window when there is one in its
// last quarter, never between the halves of a surrogate pair.
qsizetype pieceEnd(const QString& text, qsizetype from) {
    const qsizetype limit = from + SITextSpan::kPieceLength;
    if (limit >= text.size()) return text.size();
    for (qsizetype i = limit; i > limit - SITextSpan::kPieceLength / 4; --i)
        if (text[i - 1] == u' ') return i;
    return text[limit - 1].isHighSurrogate() ? limit - 1 : limit;
}

} // namespace

const SITextSpan::Layout& SITextSpan::layout() const {
    if (!layout_) {
        TextFonts::ensure();
        auto made = std::make_shared<Layout>();
        const double s = attributes_.fontSize / kReferencePixels;
        const QFontMetricsF fm(referenceFont(attributes_, attributes_.textDecoration));
        made->width = fm.horizontalAdvance(text_) * s;
        made->baseline = fm.ascent() * s;
        made->height = fm.height() * s;
        if (text_.size() <= kPieceLength) {
            made->pieces.push_back({0, text_.size(), 0, made->width});
        } else {
            double x = 0;
            for (qsizetype from = 0; from < text_.size();) {
                const qsizetype end = pieceEnd(text_, from);
                const double w = fm.horizontalAdvance(text_.mid(from, end - from)) * s;
                made->pieces.push_back({from, end - from, x, w});
                x += w;
                from = end;
            }
        }
        layout_ = std::move(made);
    }
    return *layout_;
}

std::shared_ptr<const SITextSpan::Outlines> SITextSpan::outlinesOf(const QString& text,
                                                                   const SITextAttributes& attributes) {
    return outlineCache().get({text, attributes}, [&]() { return makeOutlines(text, attributes); });
}

std::shared_ptr<const SITextSpan::Outlines> SITextSpan::makeOutlines(const QString& text,
                                                                     const SITextAttributes& attributes) {
    {
        TextFonts::ensure();
        auto made = std::make_shared<Outlines>();
        const double s = attributes.fontSize / kReferencePixels;
        const QFont plain = referenceFont(attributes, SITextDecoration::none);
        const double ascent = QFontMetricsF(plain).ascent();
        const QTransform scale = QTransform::fromScale(s, s);
        QPainterPath glyphs = glyphOutline(plain, text, ascent);
        made->glyphsOnly = scale.map(glyphs);
        made->glyphsOnly.setFillRule(Qt::WindingFill);
        if (attributes.textDecoration == SITextDecoration::none) {
            made->outline = made->glyphsOnly;
        } else {
            // Decoration lines come from the font's own metrics, as addText draws them.
            QPainterPath p;
            const QFont decorated = referenceFont(attributes, attributes.textDecoration);
            p.addText(QPointF(0, QFontMetricsF(decorated).ascent()), decorated, text);
            made->outline = scale.map(p);
            made->outline.setFillRule(Qt::WindingFill);
        }
        // Without a decoration both are one shared path.
        made->bytes = pathBytes(made->glyphsOnly) +
                      (attributes.textDecoration == SITextDecoration::none ? 0 : pathBytes(made->outline));
        return std::shared_ptr<const Outlines>(std::move(made));
    }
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
    const Layout& l = layout();
    const QRectF view(p.viewport());
    for (const Piece& piece : l.pieces) {
        // Pieces off the canvas are not outlined.
        const QRectF r(origin() + QPointF(piece.x, 0), QSizeF(piece.width, l.height));
        if (l.pieces.size() > 1 &&
            !p.worldTransform().mapRect(r.adjusted(-reach, -reach, reach, reach)).intersects(view))
            continue;
        paintPiece(p, piece, textBounds, canvas.paintsOnce());
    }
}

void SITextSpan::paintPiece(QPainter& p, const Piece& piece, const QRectF& textBounds, bool once) const {
    const QString text = piece.length == text_.size() ? text_ : text_.mid(piece.from, piece.length);
    // A picture painted once keeps no outline for a later frame: the glyphs stay in the
    // glyph cache, the text's outline goes when it is drawn.
    const auto held = once ? makeOutlines(text, attributes_) : outlinesOf(text, attributes_);
    const Outlines& l = *held;
    const QPointF at = origin() + QPointF(piece.x, 0);
    p.save();
    p.translate(at);
    // Glyph outlines carry the decoration, so a gradient or the current colour
    // paints the underline exactly like the letters.
    const auto fill = SIBrush::from(paint_.fillColor, textBounds.translated(-at));
    // A gradient that covers only part of the plane (a focal circle touching the outer
    // one) clips what it paints, as it does on shapes.
    const auto clipped = [&p](const std::optional<QPainterPath>& covered, const auto& draw) {
        if (covered) {
            p.save();
            p.setClipPath(*covered, Qt::IntersectClip);
        }
        draw();
        if (covered) p.restore();
    };
    if (fill) {
        clipped(SIBrush::coverage(paint_.fillColor, textBounds.translated(-at)), [&] {
            p.setPen(Qt::NoPen);
            p.setBrush(*fill);
            p.drawPath(l.outline);
        });
    }
    if (paint_.strokeWidth > 0) {
        if (auto stroke = SIBrush::from(paint_.strokeColor, textBounds.translated(-at))) {
            const QPen pen(*stroke, paint_.strokeWidth);
            // With a fill, the decoration is already drawn by it.
            const QPainterPath& outline = fill ? l.glyphsOnly : l.outline;
            clipped(SIBrush::coverage(paint_.strokeColor, textBounds.translated(-at)), [&] {
                if (!WideStroke::draw(p, outline, pen)) {
                    p.setPen(pen);
                    p.setBrush(Qt::NoBrush);
                    p.drawPath(outline);
                }
            });
        }
    }
    p.restore();
}

} // namespace tv
