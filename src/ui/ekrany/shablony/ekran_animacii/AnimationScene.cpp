#include "AnimationScene.h"

#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <atomic>
#include <cmath>
#include <iterator>
#include <map>
#include <pugixml.hpp>

#include "syntax/ParseError.h"

Q_LOGGING_CATEGORY(lcAnimationParse, "tovika.animation.parse")

namespace {

// Counts over all scenes in the process; atomic, so that parses on different threads would not
// lose a count.
std::atomic<long long> pictureParses{0};

// Reading a keyframe list stops after this many entries, so that text that never closes
// the list cannot keep the screen busy.
constexpr int kMaxKeyframes = 20000;

// Must stay the same text as the end of the object pattern in parse, which cuts this many
// characters off each match.
const QString kObjectEnd = QStringLiteral("</div></div>");

// Six decimals are written first, so the zeros stripped stand behind the point: 120 becomes
// 120.000000 and then 120, never 12. A tiny negative number would end as -0 and is turned into 0.
QString plainNumber(double v) {
    QString s = QString::number(v, 'f', 6);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// Pieces of a space-separated list of numbers; nullopt when one of the first `n` does not read.
std::optional<std::vector<double>> numbers(const QString& text, qsizetype n) {
    // The split is on single spaces, so a doubled space gives an empty piece that does not read.
    // Pieces after the first `n` are ignored.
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
    // The fragment starts with "transform-origin:", so this finds the end of that word, and the
    // value runs to the first semicolon: "50% 25%;" gives (50, 25). A single value serves as both
    // x and y, being the first and the last piece.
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
    // Finds the tail of "matrix(" and reads up to the next ");". A missing transform quietly means
    // identity; one that is there but does not read also gives identity, with a problem noted.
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
    // A trailing closing g goes together with the one character before it. The chop below then
    // expects the text to end in the outer svg's closing tag, by then rewritten to four
    // characters.
    const qsizetype end = m.endsWith(QLatin1String("</g>")) ? m.size() - 5 : m.size();
    QString pic = svg >= 0 && end > svg ? m.mid(svg, end - svg) : QString();
    // Nested svg elements (sprites and pieces) become groups; only the outer one stays an svg.
    pic.replace(QLatin1String("<svg "), QLatin1String("<g ")).replace(QLatin1String("</svg>"), QLatin1String("</g>"));
    const qsizetype g = pic.indexOf(QLatin1String("<g "));
    if (g >= 0) pic.replace(g, 3, QStringLiteral("<svg "));
    // Swaps the last closing g for the closing svg that matches the opening tag restored above.
    // When no svg was found, a lone closing tag is left, and boxAndSprites reports it as not XML.
    pic.chop(4);
    pic += QLatin1String("</svg>");
    // Text is placed by its x and y in the page; the picture places it by a transform.
    static const QRegularExpression textMatrix(QStringLiteral("data-dom=\"text-matrix\" x=\"(.*?)\" y=\"(.*?)\""));
    // An x of 10 and a y of 20 become translate(10,20); the marker attribute is replaced along
    // with them.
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
    // A missing view box takes the default without a note; an unreadable one takes the same
    // default with a problem.
    const auto v = numbers(vb ? QString::fromUtf8(vb.value()) : QStringLiteral("0 0 2000 2000"), 4);
    if (v) {
        o.box = QRectF((*v)[0], (*v)[1], std::max((*v)[2], 0.0), std::max((*v)[3], 0.0));
    } else {
        o.box = QRectF(0, 0, 2000, 2000);
        problems << QStringLiteral("%1: view box does not read; taken as 0 0 2000 2000").arg(o.id);
    }

    const pugi::xml_node sprite = root.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    // Only the first child element is looked at. In a picture without a sprite strip the markup
    // stays as pictureMarkup made it.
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
        // The pieces were nested svg elements and are now groups, where x, y and the view box have
        // no effect, so a translate takes over: x 100 with a view box starting at 20 gives 80.
        transforms.emplace_back(
            c, QStringLiteral("translate(%1,%2)").arg(plainNumber(*xv - (*cv)[0]), plainNumber(*yv - (*cv)[1])));
    }
    for (auto& [c, t] : transforms) {
        // A transform the piece already had is replaced, not combined with the new one.
        pugi::xml_attribute a = c.attribute("transform");
        if (!a) a = c.append_attribute("transform");
        a.set_value(t.toUtf8().constData());
    }
    struct Writer : pugi::xml_writer {
        std::string out;
        void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
    } writer;
    // Raw format adds no indentation or line breaks, which could matter inside text.
    root.print(writer, "", pugi::format_raw);
    o.markup = QString::fromStdString(writer.out);
}

void buildPicture(AnimatedObject& o, QStringList& problems) {
    // The engine's notes on what it skipped (attributes a nested piece carried, say) are
    // logged; they do not make the scene broken.
    auto warn = [&o](const QString& w) { qCDebug(lcAnimationParse).noquote() << o.id << w; };
    try {
        // Counted before the build, so a failed attempt counts too. After a failure the picture
        // stays null and the object is kept.
        ++pictureParses;
        o.picture = tv::ScalableImage::fromSvgString(o.markup, warn);
    } catch (const tv::ParseError& e) {
        problems << QStringLiteral("%1: picture does not parse: %2").arg(o.id, e.toString());
    } catch (const std::exception& e) {
        problems << QStringLiteral("%1: picture does not build: %2").arg(o.id, QString::fromUtf8(e.what()));
    }
}

// The first `c` at or after a position, with every answer kept: the objects' timelines are
// looked up in any order, and no stretch of the page is searched again once it is known.
class NextChar {
public:
    NextChar(const QString& t, QChar c) : t_(t), c_(c) {}
    qsizetype operator()(qsizetype p) {
        auto after = known_.upper_bound(p);
        if (after != known_.begin()) {
            const auto before = std::prev(after);
            if (before->second < 0 || before->second >= p) return before->second;
        }
        // Up to the next position already asked about; from there the answer is known.
        const qsizetype limit = after == known_.end() ? t_.size() : after->first;
        const qsizetype i = QStringView(t_).mid(p, limit - p).indexOf(c_);
        const qsizetype r = i >= 0 ? p + i : after == known_.end() ? -1 : after->second;
        known_[p] = r;
        return r;
    }

private:
    const QString& t_;
    QChar c_;
    std::map<qsizetype, qsizetype> known_; // position asked about -> answer (-1: none after it)
};

struct TimelineSearch {
    NextChar s, brace;
};

void readTimeline(const QString& t, qsizetype p, TimelineSearch& find, AnimatedObject& o, QStringList& problems) {
    if (p < 0) {
        problems << QStringLiteral("%1: no animation in the scene; shown still").arg(o.id);
        return;
    }
    const qsizetype s = find.s(p);
    const QStringList pieces = t.mid(p, s < 0 ? -1 : s - p).split(QLatin1Char(' '));
    const auto d = pieces.size() > 1 ? readNumber(pieces[1]) : std::nullopt;
    if (d && std::isfinite(*d) && *d >= 0) {
        o.duration = *d;
    } else {
        problems << QStringLiteral("%1: duration does not read").arg(o.id);
    }

    const qsizetype brace = find.brace(p);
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
    // The C locale keeps the point as the decimal sign whatever language the system uses.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return v;
}

// "1,2,3,4,5,6" gives the rows (1, -2, 0, 5) and (-3, 4, 0, 6). For a plain rotation, where c is
// -b, this equals the usual CSS matrix; with a skew the two differ, so the signs and places must
// not be swapped for the CSS ones. Pieces after the sixth are ignored, and one value that is not
// finite fails the whole matrix.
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

namespace {

// The objects' markups: from each "transform-origin:" to the first "<svg" after it and on to
// the first "g></div></div>" after that, as the lazy pattern would cut them, found by plain
// searches that never look at a byte twice.
QStringList cutObjects(const QString& t, qsizetype maxObjects, bool& more) {
    static const QString start = QStringLiteral("transform-origin:");
    static const QString svg = QStringLiteral("<svg");
    static const QString end = QStringLiteral("g></div></div>");
    QStringList out;
    for (qsizetype p = t.indexOf(start); p >= 0; p = t.indexOf(start, p)) {
        const qsizetype s = t.indexOf(svg, p + start.size());
        const qsizetype e = s < 0 ? -1 : t.indexOf(end, s + svg.size());
        if (e < 0) break; // no later start can close either
        if (out.size() == maxObjects) {
            more = true;
            break;
        }
        out << t.mid(p, e + end.size() - p);
        p = e + end.size();
    }
    return out;
}

// The objects' ids: after each class="object", the first "ch on the same line, and the run
// of characters up to a quote or blank. The positions of the next quote-ch and line end are
// kept, so a page of many objects on one line is still read in one pass.
QStringList cutIds(const QString& t, qsizetype maxIds) {
    static const QString mark = QStringLiteral("class=\"object\"");
    static const QString ch = QStringLiteral("\"ch");
    QStringList out;
    qsizetype nextCh = -2, nextLine = -2;
    for (qsizetype p = t.indexOf(mark); p >= 0 && out.size() <= maxIds;) {
        const qsizetype from = p + mark.size();
        if (nextCh != -1 && nextCh < from) nextCh = t.indexOf(ch, from);
        if (nextCh < 0) break;
        if (nextLine != -1 && nextLine < from) nextLine = t.indexOf(QLatin1Char('\n'), from);
        if (nextLine >= 0 && nextLine < nextCh) {
            p = t.indexOf(mark, p + 1);
            continue;
        }
        qsizetype e = nextCh + 1;
        while (e < t.size() && t[e] != QLatin1Char('"') && !t[e].isSpace()) ++e;
        out << t.mid(nextCh + 1, e - nextCh - 1);
        p = t.indexOf(mark, e);
    }
    return out;
}

// Where each object's timeline starts: the first "el_id_label_all" followed by its id. The
// page is read once and every occurrence indexed by the name written after it; an id the
// index does not hold (one only a longer name begins with) is searched for directly, a few
// times at most, so that no scene makes this quadratic.
class Timelines {
public:
    explicit Timelines(const QString& t) : t_(t) {
        for (qsizetype p = t.indexOf(kMark); p >= 0; p = t.indexOf(kMark, p + kMark.size())) {
            qsizetype e = p + kMark.size();
            while (e < t.size() && !t[e].isSpace() && t[e] != QLatin1Char('{')) ++e;
            const QString name = t.mid(p + kMark.size(), e - p - kMark.size());
            if (!first_.contains(name)) first_.insert(name, p);
        }
    }
    qsizetype find(const QString& id) {
        if (const auto it = first_.constFind(id); it != first_.cend()) return *it;
        if (searches_ >= kMaxSearches) return -1;
        ++searches_;
        return t_.indexOf(kMark + id);
    }

private:
    static constexpr int kMaxSearches = 16;
    inline static const QString kMark = QStringLiteral("el_id_label_all");
    const QString& t_;
    QHash<QString, qsizetype> first_;
    int searches_ = 0;
};

} // namespace

AnimationScene AnimationScene::parse(const QString& t) {
    AnimationScene scene;
    bool more = false;
    const QStringList markups = cutObjects(t, kMaxObjects, more);
    const QStringList ids = cutIds(t, kMaxObjects);
    if (more) {
        scene.problems << QStringLiteral("more than %1 objects; the first %1 are shown").arg(kMaxObjects);
    } else if (ids.size() != markups.size()) {
        // Which id belongs to which object is then unknown: the objects are shown still, each
        // with the id it would have had, and nothing of the animation is trusted.
        scene.problems << QStringLiteral("ids != objs (%1 ids, %2 objects)").arg(ids.size()).arg(markups.size());
    }
    const bool paired = !more && ids.size() == markups.size();
    if (!paired) scene.stopped = true;

    Timelines timelines(t);
    TimelineSearch search{NextChar(t, QLatin1Char('s')), NextChar(t, QLatin1Char('{'))};
    QHash<qsizetype, std::pair<double, std::vector<Keyframe>>> read;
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
        if (paired) {
            // Objects that share an id share its timeline: it is read once.
            const qsizetype p = timelines.find(o.id);
            if (const auto it = read.constFind(p); p >= 0 && it != read.cend()) {
                o.duration = it->first;
                o.keyframes = it->second;
            } else {
                readTimeline(t, p, search, o, scene.problems);
                read.insert(p, {o.duration, o.keyframes});
            }
        }
        if (scene.problems.size() > before) scene.stopped = true;
        scene.objects.push_back(std::move(o));
    }
    if (markups.isEmpty()) {
        scene.problems << QStringLiteral("no animated objects in the scene");
        scene.stopped = true; // no first object gives the timeline its length
    }
    return scene;
}
