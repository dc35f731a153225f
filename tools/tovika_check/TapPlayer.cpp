// Plays the tapping templates through their states.
#include "TapPlayer.h"

#include <QCoreApplication>
#include <QSet>
#include <pugixml.hpp>

#include "canvas/ScalingTransform.h"
#include "gra/Scena.h"
#include "ui/ekrany/shablony/EkranBagatoDotykivState.h"
#include "ui/ekrany/shablony/EkranVybirPravilnoState.h"
#include "ui/ekrany/shablony/ekran_animacii/AnimationScene.h"

namespace tovika::check {

namespace {

// Plays a step without a window by driving the app's own template state. TapPlayer prepares the
// scene, hands it to the state and taps points computed from the drawn bounds, while signals from
// the state update the outcome. Stage stands in for the view: it tells the lookup where each new
// picture lies, which the bounds and hit tests depend on. Events are processed after each move so
// that queued reactions arrive before the result is read. AnimationPlayer makes no moves and only
// confirms that the scene can be cut into objects.
bool isTrue(pugi::xml_node el, const char* name) {
    return std::string_view(el.attribute(name).value()) == "true";
}
QString attr(pugi::xml_node el, const char* name) {
    return QString::fromUtf8(el.attribute(name).value());
}

// The scene view's part: after every new picture the lookup learns that it was painted on the
// 1366 by 768 stage, contained and centred, as the template's view paints it.
class Stage {
public:
    // The connection captures this object, so a Stage must stay where it was built and must not be
    // copied while the state can still emit.
    explicit Stage(TemplateState& state) : state_(state) {
        QObject::connect(&state, &TemplateState::siChanged, &state, [this] { paint(); });
    }
    void paint() {
        const auto si = state_.si().get();
        if (!si) return;
        // Rebuilt for each picture, because the scale and offset depend on its viewport.
        transform_.emplace(QPointF(0, 0), QSizeF(1366, 768), tv::BoxFit::contain, si->viewport());
        state_.lookup()->lookup()->painted(si, *transform_);
    }
    // An object's drawn bounds on the stage.
    QRectF bounds(const QString& id) const {
        if (!transform_) return {};
        for (const tv::ExportedID& e : state_.lookup()->lookup()->exportedIDs()) {
            if (e.id != id) continue;
            // Scales first, then shifts. A 683 by 384 viewport is contained at scale 2 without
            // offset, so bounds at (100, 50) of size 40 by 20 become (200, 100) and 80 by 40.
            const auto& t = *transform_;
            return {e.bounds.x() * t.scaleX() + t.translateX(), e.bounds.y() * t.scaleY() + t.translateY(),
                    e.bounds.width() * t.scaleX(), e.bounds.height() * t.scaleY()};
        }
        // An id absent from the picture gives an empty rectangle, which callers read as "not
        // drawn".
        return {};
    }

private:
    TemplateState& state_;
    std::optional<tv::ScalingTransform> transform_;
};

// The objects a tap would meet, of those that react (active).
QStringList activeHits(TemplateState& state, const ScenaDani& scene, QPointF p) {
    QStringList out;
    for (const QString& id : state.lookup()->hits(p)) {
        const pugi::xml_node el = scene.element(id);
        if (el && isTrue(el, "data-active")) out << id;
    }
    return out;
}

// A point that meets the object and no other active one: the template then judges exactly
// that object. Falls back to the centre when the object is covered everywhere.
std::optional<QPointF> pointOn(TemplateState& state, const Stage& stage, const ScenaDani& scene, const QString& id) {
    const QRectF b = stage.bounds(id);
    if (b.isEmpty()) return std::nullopt;
    // The centre goes first, then 49 points at the eighths inside the bounds, edges left out. For
    // a width of 80 starting at 200 the columns run from 210 to 270.
    std::vector<QPointF> candidates{b.center()};
    for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 8; ++j) candidates.emplace_back(b.left() + b.width() * i / 8, b.top() + b.height() * j / 8);
    for (QPointF p : candidates)
        if (activeHits(state, scene, p) == QStringList{id}) return p;
    return b.center();
}

QString at(QPointF p) {
    return QStringLiteral("(%1, %2)").arg(qRound(p.x())).arg(qRound(p.y()));
}

} // namespace

bool TapPlayer::plays(TemplateKind kind) const {
    return kind == TemplateKind::Choose || kind == TemplateKind::Touches;
}

StepOutcome TapPlayer::play(const Step& step, const QString& text, bool wrongFirst) {
    StepOutcome out;
    auto prepared = pidgotuiScenu(text, ZapytSceny{false, step.scenario, step.firstScene});
    if (!prepared) {
        out.problem = prepared.error();
        return out;
    }
    auto dani = prepared.value();
    Scena scena(dani);
    std::unique_ptr<TemplateState> state;
    // Points to the same object that state owns. It gives access to potochnaGrupa() and, being
    // null for the other template, also tells the two apart below.
    EkranBagatoDotykivState* touches = nullptr;
    if (step.kind == TemplateKind::Touches) {
        touches = new EkranBagatoDotykivState;
        state.reset(touches);
    } else {
        state = std::make_unique<EkranVybirPravilnoState>();
    }
    int rights = 0;
    // Connected before the scene is set, so that signals sent while it loads are counted too.
    QObject::connect(state.get(), &TemplateState::gotovo, [&] { out.done = true; });
    QObject::connect(state.get(), &TemplateState::pomylka, [&](bool) { ++out.errors; });
    QObject::connect(state.get(), &TemplateState::pravylno, [&](const QString&) { ++rights; });
    Stage stage(*state);
    state->setScena(&scena);
    stage.paint();
    QCoreApplication::processEvents(); // a scene with nothing to do ends on the next turn

    const pugi::xml_node root = dani->dokument->document_element();
    // The step list as the template keeps it: a right move takes its first step.
    QStringList kroky = dani->kroky.value_or(QStringList());

    if (wrongFirst && !out.done) {
        QString wrong;
        // A wrong object is active, carries no data-correct at all and is drawn. The last
        // condition also guarantees that pointOn() returns a value, which is dereferenced without
        // a test below.
        for (pugi::xml_node el = root.first_child(); el && wrong.isEmpty(); el = el.next_sibling())
            if (isTrue(el, "data-active") && !el.attribute("data-correct") && !stage.bounds(attr(el, "id")).isEmpty())
                wrong = attr(el, "id");
        if (!wrong.isEmpty()) {
            const QPointF p = *pointOn(*state, stage, *dani, wrong);
            state->tap(p);
            out.path.push_back({Move::Kind::Tap, p, p});
            out.wrongMove = QStringLiteral("a tap on the wrong object %1 at %2").arg(wrong, at(p));
        } else {
            state->clickOsnovHelper();
            out.path.push_back({Move::Kind::Hint, {}, {}});
            out.wrongMove = QStringLiteral("a hint from the helper figure (the scene has no wrong object)");
        }
        out.moves << out.wrongMove;
        QCoreApplication::processEvents();
    }

    // A ceiling against a template that never finishes: a scene with 10 mapped ids allows 44
    // moves.
    const int limit = 4 * int(dani->xmlMapId.size()) + 4;
    QString last;
    for (int move = 0; move < limit && !out.done; ++move) {
        const QString group = touches ? touches->potochnaGrupa() : QString();
        const QString step0 = kroky.isEmpty() ? QString() : kroky.front();
        pugi::xml_node target;
        for (pugi::xml_node el = root.first_child(); el; el = el.next_sibling()) {
            // The state marks taken objects in this same document, so starting the search from the
            // first child on each round finds the next one left.
            if (!isTrue(el, "data-correct") || !isTrue(el, "data-active") || el.attribute("data-clicked")) continue;
            // Once a group is under way only its objects are right. An empty group leaves the
            // choice open.
            if (touches && !group.isEmpty() && attr(el, "data-group_id") != group) continue;
            // The first remaining step decides: "g2" allows only objects of group "2".
            if (!touches && !step0.isEmpty() && attr(el, "data-group_id") != step0.mid(1, 1)) continue;
            target = el;
            break;
        }
        if (!target) {
            out.problem = QStringLiteral("no right move is left, but the template has not reported the step done");
            break;
        }
        const QString id = attr(target, "id");
        const auto p = pointOn(*state, stage, *dani, id);
        if (!p) {
            out.problem = QStringLiteral("the right object %1 is not drawn, so it can't be tapped").arg(id);
            break;
        }
        // Getting the same object twice running means that the last tap did not mark it as
        // clicked. Stopping here names the object instead of repeating the tap up to the limit.
        if (id == last && !target.attribute("data-clicked")) {
            out.problem = QStringLiteral("a tap on the right object %1 at %2 changes nothing").arg(id, at(*p));
            break;
        }
        last = id;
        // Remembered so that the effect of this one tap can be told from earlier ones, including a
        // deliberate wrong move.
        const int errorsBefore = out.errors, rightsBefore = rights;
        state->tap(*p);
        out.path.push_back({Move::Kind::Tap, *p, *p});
        QCoreApplication::processEvents();
        out.moves << QStringLiteral("tap %1 at %2").arg(id, at(*p));
        if (out.errors != errorsBefore) {
            out.problem = QStringLiteral("the right tap on %1 at %2 was judged an error").arg(id, at(*p));
            break;
        }
        // Keeps the local list in step with the template: a tap that brought neither a right
        // answer nor the end uses up no step.
        if ((rights != rightsBefore || out.done) && !kroky.isEmpty()) kroky.removeFirst();
    }
    if (!out.done && out.problem.isEmpty())
        out.problem = QStringLiteral("the step did not end after %1 moves").arg(limit);
    return out;
}

// The timeline isn't run: a clean cut counts as done, with no errors. The request for a wrong move
// is ignored, as there is nothing to tap.
StepOutcome AnimationPlayer::play(const Step& step, const QString& text, bool) {
    StepOutcome out;
    auto prepared = pidgotuiScenu(text, ZapytSceny{true, step.scenario, step.firstScene});
    if (!prepared) {
        out.problem = prepared.error();
        return out;
    }
    const AnimationScene scene = AnimationScene::parse(prepared.value()->tekst);
    if (!scene.problems.isEmpty()) {
        out.problem = scene.problems.join(QStringLiteral("; "));
        return out;
    }
    out.done = true;
    out.moves << QStringLiteral("watch %1 objects to the end of the timeline").arg(scene.objects.size());
    return out;
}

} // namespace tovika::check
