#include "AnimationScene.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <atomic>
#include <cmath>
#include <pugixml.hpp>

#include "syntax/ParseError.h"

Q_LOGGING_CATEGORY(lcAnimationParse, "tovika.animation.parse")

namespace {

std::atomic<long long> pictureParses{0};

// Reading a keyframe list stops after this many entries, so that text that never closes
// the list cannot keep the screen busy.
constexpr int kMaxKeyframes = 20000;

const QString kObjectEnd = QStringLiteral("</div></div>");

QString plainNumber(double v) {
    QString s = QString::number(v, 'f', 6);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// Pieces of a space-separated list of numbers; nullopt when one of the first `n` does not read.
std::optional<std::vector<double>> numbers(const QString& text, qsizetype n) {
    const QStringList pieces = text.split(QLatin1Char(' '));
    if (pieces.size() < n) return std::nullopt;
    std::vector<double> out;
    for (qsizetype i = 0; i < n; ++i) {
        const auto v = readNumber(pieces[i]);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

QPointF readOrigin(const QString& m, QStringList& problems, const QString& id) {
    const qsizetype in = m.indexOf(QLatin1String("in:"));
    const qsizetype semi = m.indexOf(QLatin1Char(';'));
    if (in < 0 || semi < in + 3) {
        problems << QStringLiteral("%1: no transform origin; taken as 0 0").arg(id);
        return {};
    }
    const QStringList pieces = m.mid(in + 3, semi - in - 3).remove(QLatin1Char('%')).split(QLatin1Char(' '));
    const auto x = readNumber(pieces.first());
    const auto y = readNumber(pieces.last());
    if (!x || !y) problems << QStringLiteral("%1: transform origin does not read; taken as 0").arg(id);
    auto orZero = [](std::optional<double> v) { return v && !std::isnan(*v) ? *v : 0.0; };
    return {orZero(x), orZero(y)};
}

QMatrix4x4 initialMatrix(const QString& m, QStringList& problems, const QString& id) {
    const qsizetype x = m.indexOf(QLatin1String("x("));
    const qsizetype end = x >= 0 ? m.indexOf(QLatin1String(");"), x) : -1;
    const QString text = x >= 0 && end >= 0 ? m.mid(x + 2, end - x - 2) : QStringLiteral("1,0,0,1,0,0");
    auto matrix = daiMatrix4(text);
    if (matrix) return matrix.value();
    problems << QStringLiteral("%1: starting transform does not read (%2); identity").arg(id, matrix.error());
    return {};
}

QString pictureMarkup(const QString& m) {
    const qsizetype svg = m.indexOf(QLatin1String("<svg"));
    const qsizetype end = m.endsWith(QLatin1String("</g>")) ? m.size() - 5 : m.size();
    QString pic = svg >= 0 && end > svg ? m.mid(svg, end - svg) : QString();
    // Nested svg elements (sprites and pieces) become groups; only the outer one stays an svg.
    pic.replace(QLatin1String("<svg "), QLatin1String("<g ")).replace(QLatin1String("</svg>"), QLatin1String("</g>"));
    const qsizetype g = pic.indexOf(QLatin1String("<g "));
    if (g >= 0) pic.replace(g, 3, QStringLiteral("<svg "));
    pic.chop(4);
    pic += QLatin1String("</svg>");
    // Text is placed by its x and y in the page; the picture places it by a transform.
    static const QRegularExpression textMatrix(QStringLiteral("data-dom=\"text-matrix\" x=\"(.*?)\" y=\"(.*?)\""));
    pic.replace(textMatrix, QStringLiteral("transform=\"translate(\\1,\\2)\""));
    return pic;
}

// The view box and, for a sprite strip, each piece moved to its place.
void boxAndSprites(AnimatedObject& o, QStringList& problems) {
    pugi::xml_document doc;
    const QByteArray utf8 = o.markup.toUtf8();
    if (!doc.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8)) {
        o.box = QRectF(1, 1, 1, 1);
        problems << QStringLiteral("%1: picture markup is not XML").arg(o.id);
        return;
    }
    const pugi::xml_node root = doc.document_element();
    const pugi::xml_attribute vb = root.attribute("viewBox");
    const auto v = numbers(vb ? QString::fromUtf8(vb.value()) : QStringLiteral("0 0 2000 2000"), 4);
    if (v) {
        o.box = QRectF((*v)[0], (*v)[1], std::max((*v)[2], 0.0), std::max((*v)[3], 0.0));
    } else {
        o.box = QRectF(0, 0, 2000, 2000);
        problems << QStringLiteral("%1: view box does not read; taken as 0 0 2000 2000").arg(o.id);
    }

    const pugi::xml_node sprite = root.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    if (!sprite || std::string_view(sprite.attribute("data-dom").value()) != "sprite") return;
    std::vector<std::pair<pugi::xml_node, QString>> transforms;
    for (pugi::xml_node c : sprite.children()) {
        if (c.type() != pugi::node_element) continue;
        const pugi::xml_attribute cvb = c.attribute("viewBox");
        const auto cv = numbers(cvb ? QString::fromUtf8(cvb.value()) : QStringLiteral("0 0 0 0"), 2);
        const pugi::xml_attribute x = c.attribute("x");
        const pugi::xml_attribute y = c.attribute("y");
        const auto xv = x ? readNumber(QString::fromUtf8(x.value())) : std::nullopt;
        const auto yv = y ? readNumber(QString::fromUtf8(y.value())) : std::nullopt;
        if (!cv || !xv || !yv) {
            problems << QStringLiteral("%1: a sprite piece has no readable place; pieces left as drawn").arg(o.id);
            return; // all or nothing: the markup as cut stays in use
        }
        transforms.emplace_back(
            c, QStringLiteral("translate(%1,%2)").arg(plainNumber(*xv - (*cv)[0]), plainNumber(*yv - (*cv)[1])));
    }
    for (auto& [c, t] : transforms) {
        pugi::xml_attribute a = c.attribute("transform");
        if (!a) a = c.append_attribute("transform");
        a.set_value(t.toUtf8().constData());
    }
    struct Writer : pugi::xml_writer {
        std::string out;
        void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
    } writer;
    root.print(writer, "", pugi::format_raw);
    o.markup = QString::fromStdString(writer.out);
}

void buildPicture(AnimatedObject& o, QStringList& problems) {
    // The engine's notes on what it skipped (attributes a nested piece carried, say) are
    // logged; they do not make the scene broken.
    auto warn = [&o](const QString& w) { qCDebug(lcAnimationParse).noquote() << o.id << w; };
    try {
        ++pictureParses;
        o.picture = tv::ScalableImage::fromSvgString(o.markup, warn);
    } catch (const tv::ParseError& e) {
        problems << QStringLiteral("%1: picture does not parse: %2").arg(o.id, e.toString());
    } catch (const std::exception& e) {
        problems << QStringLiteral("%1: picture does not build: %2").arg(o.id, QString::fromUtf8(e.what()));
    }
}

void readTimeline(const QString& t, AnimatedObject& o, QStringList& problems) {
    const qsizetype p = t.indexOf(QLatin1String("el_id_label_all") + o.id);
    if (p < 0) {
        problems << QStringLiteral("%1: no animation in the scene; shown still").arg(o.id);
        return;
    }
    const qsizetype s = t.indexOf(QLatin1Char('s'), p);
    const QStringList pieces = t.mid(p, s < 0 ? -1 : s - p).split(QLatin1Char(' '));
    const auto d = pieces.size() > 1 ? readNumber(pieces[1]) : std::nullopt;
    if (d && std::isfinite(*d) && *d >= 0) {
        o.duration = *d;
    } else {
        problems << QStringLiteral("%1: duration does not read").arg(o.id);
    }

    const qsizetype brace = t.indexOf(QLatin1Char('{'), p);
    if (brace < 0) {
        problems << QStringLiteral("%1: no keyframe list").arg(o.id);
        return;
    }
    qsizetype pos = brace + 2;
    for (int n = 0;; ++n) {
        const qsizetype close = n < kMaxKeyframes ? t.indexOf(QLatin1Char('}'), pos) : -1;
        if (close < 0) {
            problems << QStringLiteral("%1: keyframe list never closes; %2 keyframe(s) kept")
                            .arg(o.id)
                            .arg(o.keyframes.size());
            return;
        }
        const QString entry = t.mid(pos, close + 2 - pos).trimmed();
        if (entry == QLatin1String("}")) return;
        auto stopList = [&](const QString& what) {
            problems << QStringLiteral("%1: keyframe %2: %3; %4 keyframe(s) kept")
                            .arg(o.id)
                            .arg(o.keyframes.size() + 1)
                            .arg(what)
                            .arg(o.keyframes.size());
        };
        const qsizetype pct = entry.indexOf(QLatin1Char('%'));
        const auto percent = pct >= 0 ? readNumber(QStringView(entry).left(pct)) : std::nullopt;
        if (!percent || !std::isfinite(*percent)) return stopList(QStringLiteral("percentage does not read"));
        const qsizetype mi = entry.indexOf(QLatin1String("matrix("));
        const qsizetype from = mi >= 0 ? mi + 7 : 6;
        const qsizetype to = entry.indexOf(QLatin1Char(')'));
        if (to < from) return stopList(QStringLiteral("no transform"));
        const QString matrixText = entry.mid(from, to - from);
        // The exporter writes a translate only after the last real keyframe.
        if (matrixText.contains(QLatin1String("translate"))) return;
        auto matrix = daiMatrix4(matrixText);
        if (!matrix) return stopList(matrix.error());

        const qsizetype first = entry.indexOf(QLatin1String("opacity:"));
        if (first < 0) return stopList(QStringLiteral("no opacity"));
        // A second opacity well after the first overrides it (the exporter repeats it).
        const qsizetype second = entry.indexOf(QLatin1String("opacity:"), first + 13);
        const qsizetype vs = (second >= 0 ? second : first) + 8;
        const qsizetype ve = entry.indexOf(QLatin1Char(';'), vs);
        if (ve < 0) return stopList(QStringLiteral("opacity does not end"));
        const double previous = o.keyframes.empty() ? 0.0 : o.keyframes.back().opacity;
        const auto op = readNumber(QStringView(entry).mid(vs, ve - vs));
        const double opacity = op && !std::isnan(*op) ? std::clamp(*op, 0.0, 1.0) : previous;

        double time = *percent / 100;
        if (!o.keyframes.empty() && time < o.keyframes.back().time) time = o.keyframes.back().time;
        o.keyframes.push_back({matrix.value(), opacity, time});
        pos = close + 2;
    }
}

} // namespace

std::optional<double> readNumber(QStringView text) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return v;
}

Result<QMatrix4x4> daiMatrix4(QStringView text) {
    const auto pieces = text.split(QLatin1Char(','));
    if (pieces.size() < 6) return fail(QStringLiteral("a matrix needs six numbers: %1").arg(text));
    double v[6];
    for (int i = 0; i < 6; ++i) {
        const auto n = readNumber(pieces[i]);
        if (!n || !std::isfinite(*n)) return fail(QStringLiteral("not a number in a matrix: %1").arg(pieces[i]));
        v[i] = *n;
    }
    // Rows as the exporter means them: b and c change sign and place.
    return QMatrix4x4(float(v[0]), float(-v[1]), 0, float(v[4]), //
                      float(-v[2]), float(v[3]), 0, float(v[5]), //
                      0, 0, 1, 0,                                //
                      0, 0, 0, 1);
}

long long pictureParseCount() {
    return pictureParses.load();
}

AnimationScene AnimationScene::parse(const QString& t) {
    AnimationScene scene;
    static const QRegularExpression objectsRe(QStringLiteral("transform-origin:.*?<svg.*?g></div></div>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression idsRe(QStringLiteral("class=\"object\".*?\"ch[^\"\\s]*"));

    QStringList markups;
    for (auto it = objectsRe.globalMatch(t); it.hasNext();) markups << it.next().captured();
    QStringList ids;
    for (auto it = idsRe.globalMatch(t); it.hasNext();)
        ids << it.next().captured().mid(1).split(QLatin1Char('"')).last();

    if (ids.size() != markups.size()) {
        // Which id belongs to which object is then unknown: the objects are shown still, each
        // with the id it would have had, and nothing of the animation is trusted.
        scene.problems << QStringLiteral("ids != objs (%1 ids, %2 objects)").arg(ids.size()).arg(markups.size());
    }
    const bool paired = ids.size() == markups.size();
    if (!paired) scene.stopped = true;

    for (qsizetype i = 0; i < markups.size(); ++i) {
        AnimatedObject o;
        o.id = i < ids.size() ? ids[i] : QStringLiteral("#%1").arg(i + 1);
        const QString m = markups[i].chopped(kObjectEnd.size());
        // An origin or a timeline that does not read stops the scene; the rest of what does
        // not read has a stand-in (the identity, a blank picture, the drawn sprite).
        qsizetype before = scene.problems.size();
        o.origin = readOrigin(m, scene.problems, o.id);
        if (scene.problems.size() > before) scene.stopped = true;
        o.initial = initialMatrix(m, scene.problems, o.id);
        o.markup = pictureMarkup(m);
        boxAndSprites(o, scene.problems);
        buildPicture(o, scene.problems);
        before = scene.problems.size();
        if (paired) readTimeline(t, o, scene.problems);
        if (scene.problems.size() > before) scene.stopped = true;
        scene.objects.push_back(std::move(o));
    }
    if (markups.isEmpty()) {
        scene.problems << QStringLiteral("no animated objects in the scene");
        scene.stopped = true; // no first object gives the timeline its length
    }
    return scene;
}
