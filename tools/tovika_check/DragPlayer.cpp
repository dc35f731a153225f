// Plays the drag-and-drop templates through their state, headless. The moves come from the
// markup: in sorting, each right object onto the first field that accepts its group, in the
// step list's order; in arranging, the objects of the first solution into the fields, then a
// press and release on the check element.
#include "DragPlayer.h"

#include <QCoreApplication>
#include <map>
#include <pugixml.hpp>

#include "gra/Scena.h"
#include "ui/ekrany/shablony/ekran_tyagny_kydai/EkranTyagnyKydaiState.h"

namespace tovika::check {

namespace {

// A missing attribute or a null node reads as an empty string, since pugixml returns "" for both,
// so callers compare without testing for presence first.
QString attr(pugi::xml_node el, const char* name) {
    return QString::fromUtf8(el.attribute(name).value());
}
bool isTrue(pugi::xml_node el, const char* name) {
    return std::string_view(el.attribute(name).value()) == "true";
}
QString at(QPointF p) {
    return QStringLiteral("(%1, %2)").arg(qRound(p.x())).arg(qRound(p.y()));
}

// Turns gestures into calls on the template state and records each one in the step outcome, as a
// replayable path entry and as a readable line. It holds references only, so the state, the scene
// data and the outcome must outlive it. Errors and completion don't come back through its return
// values: they reach the outcome through the signals that play() connects.
class Drags {
public:
    Drags(EkranTyagnyKydaiState& state, ScenaDani& scene, StepOutcome& out) : state_(state), scene_(scene), out_(out) {}

    pugi::xml_node root() const { return scene_.dokument->document_element(); }
    QRectF bounds(const QString& id) const { return state_.lookup()->bounds(id); }
    bool drawn(const QString& id) const { return !bounds(id).isEmpty(); }

    // A point on the object where it is the topmost draggable object: a press there takes it.
    std::optional<QPointF> grip(const QString& id) const {
        const QRectF b = bounds(id);
        if (b.isEmpty()) return std::nullopt;
        // The centre is tried first, then a 7 by 7 grid of inner points, which finds a free spot
        // when another object covers the centre. With left 10 and width 80 the columns run from 20
        // to 80, so the edges are never tried.
        std::vector<QPointF> candidates{b.center()};
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 8; ++j)
                candidates.emplace_back(b.left() + b.width() * i / 8, b.top() + b.height() * j / 8);
        for (QPointF p : candidates) {
            QString top;
            // A later hit overwrites an earlier one, so the list is read as running from bottom to
            // top. Fields are passed over, because an object lying on a field can still be taken.
            for (const QString& h : state_.lookup()->hits(p)) {
                const pugi::xml_node el = scene_.element(h);
                if (el && el.attribute("data-active") && attr(el, "data-obj_type") != QLatin1String("field")) top = h;
            }
            if (top == id) return p;
        }
        return std::nullopt;
    }

    // Press on the object, move in two steps, release on the target. False when it can't be held.
    bool drag(const QString& id, QPointF to) {
        // The grip is looked up anew for each drag, since earlier drops may have moved or covered
        // the object. On failure nothing is sent to the state and nothing is recorded except the
        // problem.
        const auto from = grip(id);
        if (!from) {
            out_.problem = QStringLiteral("the object %1 is not drawn where it can be taken").arg(id);
            return false;
        }
        state_.natysnuty(*from);
        // The halfway point gives the state a real movement before the target: from (10, 20) to
        // (110, 60) it passes (60, 40).
        state_.pereity((*from + to) / 2);
        state_.pereity(to);
        state_.vidpustyty(to);
        out_.path.push_back({Move::Kind::Drag, *from, to});
        // Lets posted events run before the caller looks at the error count, the done flag or the
        // new bounds.
        QCoreApplication::processEvents();
        out_.moves << QStringLiteral("drag %1 from %2 to %3").arg(id, at(*from), at(to));
        return true;
    }

    void pressCheck(const QString& id) {
        const QPointF c = bounds(id).center();
        state_.natysnuty(c);
        state_.vidpustyty(c);
        out_.path.push_back({Move::Kind::Press, c, c});
        QCoreApplication::processEvents();
        out_.moves << QStringLiteral("press and release the check %1 at %2").arg(id, at(c));
    }

private:
    EkranTyagnyKydaiState& state_;
    ScenaDani& scene_;
    StepOutcome& out_;
};

// "A,B" gives A and B, without trimming spaces. A field with no such attribute gives one empty
// entry, not an empty list. Sorting reads the entries as the groups a field accepts; arranging
// reads entry i as the field's group in solution i.
QStringList groupsOf(pugi::xml_node field) {
    return attr(field, "data-group_id").split(QLatin1Char(','));
}

// Looks at direct children only and keeps document order, which fixes both the field numbering in
// arrange() and the choice of the first accepting field in sort().
std::vector<pugi::xml_node> children(pugi::xml_node root, const char* type) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node el = root.first_child(); el; el = el.next_sibling())
        if (attr(el, "data-obj_type") == QLatin1String(type)) out.push_back(el);
    return out;
}

std::size_t sceneSize(pugi::xml_node root) {
    return std::size_t(std::distance(root.begin(), root.end()));
}

// Optionally makes one wrong move, then drops right objects until the state reports the step done,
// no drop is possible or the move limit is reached.
void sort(Drags& d, const std::optional<QStringList>& steps, bool wrongFirst, StepOutcome& out,
          EkranTyagnyKydaiState& s) {
    const auto fields = children(d.root(), "field");
    if (wrongFirst) {
        // A wrong object on a field, else a right one on a field that does not take it.
        QString id;
        QPointF to;
        // The first pass takes objects not marked correct, for which any field will do. The second
        // takes correct objects and needs a field without their group. Once an id is found, the
        // loop conditions stop further searching.
        for (const bool wrongObject : {true, false}) {
            for (pugi::xml_node el = d.root().first_child(); el && id.isEmpty(); el = el.next_sibling()) {
                if (!el.attribute("data-active") || attr(el, "data-obj_type") == QLatin1String("field") ||
                    attr(el, "data-obj_type") == QLatin1String("end") || !d.drawn(attr(el, "id")) ||
                    isTrue(el, "data-correct") == wrongObject)
                    continue;
                for (pugi::xml_node f : fields) {
                    if (wrongObject || !groupsOf(f).contains(attr(el, "data-group_id"))) {
                        id = attr(el, "id");
                        to = d.bounds(attr(f, "id")).center();
                        break;
                    }
                }
            }
        }
        if (!id.isEmpty()) {
            d.drag(id, to);
            out.wrongMove = QStringLiteral("a drop of %1 on a field that does not take it").arg(id);
        } else {
            s.clickOsnovHelper();
            out.path.push_back({Move::Kind::Hint, {}, {}});
            out.wrongMove = QStringLiteral("a hint from the helper figure (no drop can be wrong here)");
        }
    }
    QStringList kroky = steps.value_or(QStringList());
    // Bounds the loop in case the state never reports the end: a scene with 10 top-level nodes
    // gets 24 moves. If the limit runs out with no other problem, play() reports that the step did
    // not end.
    const int limit = 2 * int(sceneSize(d.root())) + 4;
    for (int move = 0; move < limit && !out.done; ++move) {
        // The group is the second character of the step label, so "a3" asks for group 3. With no
        // steps left, or a label too short, the group is empty and any right object qualifies.
        const QString group = kroky.isEmpty() ? QString() : kroky.front().mid(1, 1);
        pugi::xml_node target;
        // The search restarts from the first child on every move and keeps no list of dropped
        // objects. An object is passed over only once the scene no longer shows it as active,
        // correct and drawn.
        for (pugi::xml_node el = d.root().first_child(); el && !target; el = el.next_sibling())
            if (isTrue(el, "data-correct") && el.attribute("data-active") && d.drawn(attr(el, "id")) &&
                attr(el, "data-obj_type") != QLatin1String("field") &&
                attr(el, "data-obj_type") != QLatin1String("end") &&
                (group.isEmpty() || attr(el, "data-group_id") == group))
                target = el;
        if (!target) {
            out.problem = QStringLiteral("no right drop is left, but the template has not reported the step done");
            return;
        }
        pugi::xml_node field;
        for (pugi::xml_node f : fields)
            if (!field && groupsOf(f).contains(attr(target, "data-group_id"))) field = f;
        if (!field) {
            out.problem = QStringLiteral("the right object %1 has no field of its group").arg(attr(target, "id"));
            return;
        }
        // Compared with a snapshot, not with zero, because the deliberate wrong move may already
        // have raised the count.
        const int errors = out.errors;
        if (!d.drag(attr(target, "id"), d.bounds(attr(field, "id")).center())) return;
        if (out.errors != errors) {
            out.problem = QStringLiteral("the right drop of %1 on %2 was judged an error")
                              .arg(attr(target, "id"), attr(field, "id"));
            return;
        }
        // A step is used up only after its drop was accepted.
        if (!kroky.isEmpty()) kroky.removeFirst();
    }
}

// The object of the palette for a group: its id's part after the first "_".
QString groupOfId(const QString& id) {
    // For example, "obj_3_7" gives "3".
    return id.section(QLatin1Char('_'), 1, 1);
}

void arrange(Drags& d, const QString& scenario, bool wrongFirst, StepOutcome& out, EkranTyagnyKydaiState& s) {
    const auto fields = children(d.root(), "field");
    const auto ends = children(d.root(), "end");
    if (fields.empty() || ends.empty()) {
        out.problem = QStringLiteral("no field or no check element");
        return;
    }
    const QString check = attr(ends.front(), "id");
    const bool copy = scenario == QLatin1String("copy");
    // The palette as the scene begins: draggable objects that are not copies.
    std::map<QString, QStringList> palette; // group -> object ids
    // Collected once, before the first drag, so objects that appear during play don't enter the
    // palette. Ids without "_" carry no group and are left out.
    for (pugi::xml_node el = d.root().first_child(); el; el = el.next_sibling())
        if (el.attribute("data-active") && attr(el, "data-obj_type") != QLatin1String("field") &&
            attr(el, "data-obj_type") != QLatin1String("end") && attr(el, "id").contains(QLatin1Char('_')))
            palette[groupOfId(attr(el, "id"))] << attr(el, "id");

    // Lays out an arrangement: field i gets an object of groups[i]. With "move" an object
    // already in a field is exchanged into place.
    const auto layOut = [&](const QStringList& groups) -> bool {
        // Counts the objects taken per group within one layout. For groups A B A, "move" needs two
        // different A objects, while "copy" drags the first A twice. A group absent from the
        // palette gets an empty list and so ends in the problem below.
        std::map<QString, int> used;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const QString group = groups.value(int(i));
            const QStringList& ids = palette[group];
            const int k = copy ? 0 : used[group]++;
            if (k >= ids.size()) {
                out.problem = QStringLiteral("the palette has no object left for group \"%1\"").arg(group);
                return false;
            }
            if (!d.drag(ids[k], d.bounds(attr(fields[i], "id")).center())) return false;
        }
        return true;
    };
    // The first solution: fields "A,B" and "B,A" give A B.
    QStringList right;
    for (pugi::xml_node f : fields) right << groupsOf(f).value(0);

    if (wrongFirst) {
        // A wrong arrangement: every field with the first field's group (copies allow it),
        // else the first solution turned by one field; a hint when both are solutions.
        const auto isSolution = [&](const QStringList& groups) {
            for (int i = 0; i < groupsOf(fields.front()).size(); ++i) {
                bool all = true;
                for (std::size_t f = 0; f < fields.size(); ++f)
                    if (groupsOf(fields[f]).value(i) != groups.value(int(f))) all = false;
                if (all) return true;
            }
            return false;
        };
        QStringList same, turned = right;
        for (int i = 0; i < right.size(); ++i) same << right.front();
        // A B C becomes B C A. The turn needs the same objects as the solution, so "move" can lay
        // it out from the same palette. With a single field it stays equal to the solution, which
        // leads to the hint.
        if (turned.size() > 1) turned.move(0, turned.size() - 1);
        std::optional<QStringList> wrong;
        if (copy && !isSolution(same))
            wrong = same;
        else if (!isSolution(turned))
            wrong = turned;
        if (wrong) {
            // With "move", laying out the right one afterwards exchanges the objects into place.
            if (!layOut(*wrong)) return;
            d.pressCheck(check);
            out.wrongMove =
                QStringLiteral("the arrangement %1 released on the check").arg(wrong->join(QLatin1Char(' ')));
        } else {
            s.clickOsnovHelper();
            out.path.push_back({Move::Kind::Hint, {}, {}});
            out.wrongMove = QStringLiteral("a hint from the helper figure (no arrangement can be wrong here)");
        }
    }
    if (!layOut(right)) return;
    // Tested only after every field is filled, so a check element that appears late is still
    // accepted.
    if (!d.drawn(check)) {
        out.problem = QStringLiteral("every field holds an object, but the check %1 is not shown").arg(check);
        return;
    }
    const int errors = out.errors;
    d.pressCheck(check);
    if (out.errors != errors) out.problem = QStringLiteral("the right arrangement was judged an error");
}

} // namespace

StepOutcome DragPlayer::play(const Step& step, const QString& text, bool wrongFirst) {
    StepOutcome out;
    auto prepared = pidgotuiScenu(text, ZapytSceny{false, step.scenario, step.firstScene});
    if (!prepared) {
        out.problem = prepared.error();
        return out;
    }
    auto dani = prepared.value();
    Scena scena(dani);
    // Declared after the scene, so it is destroyed first, while the scene it was given still
    // exists.
    EkranTyagnyKydaiState state;
    // Both signals are connected before the scene is set, so anything emitted during setup is
    // counted too. The lambdas write to the local outcome, which is declared before the state and
    // outlives it.
    QObject::connect(&state, &TemplateState::gotovo, [&] { out.done = true; });
    QObject::connect(&state, &TemplateState::pomylka, [&](bool) { ++out.errors; });
    state.setShablon(step.templateName);
    state.setHeadless(true);
    state.setScena(&scena);
    QCoreApplication::processEvents();
    Drags d(state, *dani, out);
    if (step.kind == TemplateKind::DragSort) {
        sort(d, dani->kroky, wrongFirst && !out.done, out, state);
    } else {
        arrange(d, step.scenario.value_or(QString()), wrongFirst && !out.done, out, state);
    }
    // Keeps a more specific problem found earlier.
    if (!out.done && out.problem.isEmpty()) out.problem = QStringLiteral("the step did not end");
    return out;
}

} // namespace tovika::check
