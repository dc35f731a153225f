// TemplateState: what the tapping templates share.
#include "ui/ekrany/shablony/TemplateState.h"

#include <algorithm>
#include <random>

#include <QTimer>

#include "canvas/ScalingTransform.h"
#include "document/SvgGraph.h"

// Turns taps, hint requests and focus keys into calls on the hooks a template overrides, and
// reports the outcome by signals. Setting a scene takes hold of its bundle, copies the step list
// and has the template read the scene; a tap is then resolved to object ids through the lookup and
// handed to the template to judge. After editing the document a template calls perebuduvaty, which
// makes the new picture before the focus ring is placed on it again. Warnings, the pending early
// end and the ring all belong to one scene, so a change of scene resets them.
Q_LOGGING_CATEGORY(lcShablony, "tovika.shablony")

using tv::SvgGroup;

// The lookup is a child of this object, so Qt deletes it along with the state.
TemplateState::TemplateState(QObject* parent) : QObject(parent), lookup_(new tv::ExportedIDLookupObject(this)) {}

TemplateState::~TemplateState() = default;

void TemplateState::setScena(Scena* scena) {
    if (scena == scena_) return;
    scena_ = scena;
    poperedzheno_.clear();
    // A new bundle is new objects: the ring starts again from the first one at the next Tab.
    if (!fokusId_.isEmpty()) {
        fokusId_.clear();
        fokusRect_ = {};
        emit fokusChanged();
    }
    // The old bundle is let go before the new one is checked, so a scene that fails the check
    // leaves dani_ null, and taps and hints then return early.
    dani_.reset();
    // Raising the count makes an end still queued by the previous reading fail its comparison in
    // zavershytyZaraz.
    ++chytannya_;
    if (scena_ && scena_->dani() && scena_->dani()->svg && scena_->dani()->dokument) {
        dani_ = scena_->dani();
        kroky_ = StepList(dani_->kroky);
        // Reading comes before scenaChanged, so whoever reacts to that signal finds the step list
        // and the template's reading already in place.
        z4ytaty();
    } else if (scena_) {
        zavershytyZaraz(QStringLiteral("the bundle holds no editable scene"));
    }
    emit scenaChanged();
}

// Sorts the root's children that carry "data-correct" into three kinds: right and active without
// "data-clicked" are counted, right and active with it are passed over silently, and the rest are
// listed in the warning. An object with data-correct="false" therefore lands in the warning too,
// since having the attribute is enough to be looked at.
int TemplateState::pereviryty(const char* diia) {
    int mozhna = 0;
    QStringList nikoly;
    for (pugi::xml_node el = korin().first_child(); el; el = el.next_sibling()) {
        if (el.type() != pugi::node_element || !maye(el, "data-correct")) continue;
        if (tak(el, "data-correct") && tak(el, "data-active")) {
            if (!maye(el, "data-clicked")) ++mozhna;
        } else {
            nikoly << QStringLiteral("%1 (data-correct=\"%2\", data-active=\"%3\")")
                          .arg(idOf(el), atr(el, "data-correct"), atr(el, "data-active"));
        }
    }
    // Such objects count as right in the scene's own tally, which would then never be met;
    // they are left out of it.
    QString problema;
    if (!nikoly.isEmpty())
        problema = QStringLiteral("right objects that can never be %1 are not counted: %2")
                       .arg(QLatin1String(diia), nikoly.join(QStringLiteral(", ")));
    if (mozhna == 0) {
        // Both problems go into one message here, because zavershytyZaraz logs it itself.
        zavershytyZaraz((problema.isEmpty() ? QString() : problema + QStringLiteral("; ")) +
                        QStringLiteral("no right object can be %1").arg(QLatin1String(diia)));
    } else if (!problema.isEmpty()) {
        poperedyty(problema);
    }
    return mozhna;
}

void TemplateState::zavershytyZaraz(const QString& chomu) {
    poperedyty(chomu + QStringLiteral("; the variant ends at once"));
    QPointer<Scena> s = scena_;
    const int chytannya = chytannya_;
    // A zero timer puts the signal off to the event loop, because this can run inside setScena,
    // before scenaChanged is out. The scene pointer alone can't tell a stale request, as
    // perechytaty reads the same scene again; the reading number covers that case.
    QTimer::singleShot(0, this, [this, s, chytannya] {
        if (s && s == scena_ && chytannya == chytannya_) emit gotovo();
    });
}

void TemplateState::perechytaty() {
    if (!dani_) return;
    ++chytannya_;
    // Played steps are removed from kroky_, not from the bundle, so copying the bundle's list
    // again restores the full order.
    kroky_ = StepList(dani_->kroky);
    z4ytaty();
}

void TemplateState::tap(QPointF position) {
    if (!dani_) return;
    sudyty(lookup_->hits(position));
}

void TemplateState::clickOsnovHelper() {
    if (!dani_) return;
    // The nudge moves the hand off its rest position even when no target is left, so the
    // helper figure shows that it was asked.
    std::mt19937 gen{std::random_device{}()};
    std::uniform_real_distribution<double> d(0.0, 1.0);
    // Rest is recognised by pykaX_ being equal to 1307, so even a shift to 1307.4 makes
    // pykaVSpokoi false.
    pykaX_ += d(gen);
    pykaY_ += d(gen);
    emit pomylka(true);
    if (!dani_) return; // the game screen may have moved on
    // The hook runs before the target is asked for, so a template can change its state here and
    // have the hint follow that.
    pidkazkaZarakhovana();
    const pugi::xml_node tsil = tsilPidkazky();
    if (tsil) {
        const QString id = idOf(tsil);
        QRectF bounds;
        for (const tv::ExportedID& e : lookup_->lookup()->exportedIDs())
            if (e.id == id) bounds = e.bounds;
        if (bounds.isNull()) {
            poperedyty(QStringLiteral("hint target %1 is not drawn; the hand stays").arg(id));
        } else {
            const QPointF c = doVidu(bounds).center();
            pykaX_ = c.x();
            pykaY_ = c.y();
            pykaOpacity_ = kPykaPokazana;
            pykaScale_ = 1;
        }
    }
    emit pykaChanged();
}

void TemplateState::pykaTransEnd() {
    // The hand fades out where it points; its position stays until pykaOpacityEnd, otherwise it
    // would jump back while still visible.
    setPyka(pykaX_, pykaY_, 0, kPykaMala);
}

void TemplateState::pykaOpacityEnd() {
    // The end of a fade-in arrives here as well, with opacity 0.99, and must leave the hand where
    // it is.
    if (pykaOpacity_ == 0) setPyka(kPykaSpokiiX, kPykaSpokiiY, pykaOpacity_, pykaScale_);
}

void TemplateState::setPyka(double x, double y, double opacity, double scale) {
    if (x == pykaX_ && y == pykaY_ && opacity == pykaOpacity_ && scale == pykaScale_) return;
    pykaX_ = x;
    pykaY_ = y;
    pykaOpacity_ = opacity;
    pykaScale_ = scale;
    emit pykaChanged();
}

void TemplateState::pykaNaSpokii() {
    setPyka(kPykaSpokiiX, kPykaSpokiiY, 0, kPykaMala);
}

void TemplateState::setHeadless(bool headless) {
    headless_ = headless;
    if (headless_ && !si_.isNull())
        lookup_->lookup()->painted(
            si_.get(), tv::ScalingTransform({0, 0}, QSizeF(1366, 768), tv::BoxFit::contain, si_.get()->viewport()));
}

void TemplateState::perebuduvaty() {
    si_ = dani_->svg->build();
    // The lookup has to learn of the new picture before onovytyFokus runs, since the ring's place
    // is worked out with the lookup's transform.
    if (headless_) setHeadless(true);
    emit siChanged();
    onovytyFokus();
}

void TemplateState::poperedyty(const QString& problema) {
    // The whole message text is the key, so the same problem on two objects gives two lines, while
    // a repeat on one object gives none until the scene changes.
    if (poperedzheno_.contains(problema)) return;
    poperedzheno_.insert(problema);
    qCWarning(lcShablony).noquote() << "scene breaks the template's markup:" << problema;
}

// The pointer returned is not owned by the caller; the document keeps the node, so it must not be
// used after the node is removed.
SvgGroup* TemplateState::vuzol(const QString& id) {
    const auto node = dom().ensureIdLookup().value(id);
    if (!node) {
        poperedyty(QStringLiteral("object %1 is not in the drawing").arg(id));
        return nullptr;
    }
    if (node->kind() != tv::SvgNode::Kind::Group) {
        poperedyty(neGrupa(*node));
        return nullptr;
    }
    return static_cast<SvgGroup*>(node.get());
}

// With active hits a, b, c and a `bere` that takes b, the target is b and c is never looked at; if
// it takes none, each one overwrites the last and the target is c.
TemplateState::Vluchannya TemplateState::vluchannya(const QStringList& hits,
                                                    const std::function<bool(const pugi::xml_node&)>& bere) {
    Vluchannya v;
    for (const QString& id : hits) {
        const pugi::xml_node el = element(id);
        // This comes before the active check, so an inactive object can still be voiced.
        if (el && maye(el, "data-correctsound")) v.voice = el;
        if (!el || !tak(el, "data-active")) continue;
        const auto klas = linkClass(id);
        // The link text is empty when no class was found, so maLink is what tells whether there is
        // one.
        v.maLink = klas.has_value();
        v.link = klas.value_or(QString());
        v.target = el;
        if (bere(el)) break;
    }
    if (v.voice) emit ozvu4ka(idOf(v.voice));
    return v;
}

std::optional<QString> TemplateState::linkClass(const QString& id) {
    SvgGroup* g = vuzol(id);
    if (!g) return std::nullopt;
    if (g->children.empty() || g->children.front()->kind() != tv::SvgNode::Kind::Group) {
        poperedyty(QStringLiteral("object %1 has no first child group, so it has no under-object").arg(id));
        return std::nullopt;
    }
    return static_cast<SvgGroup&>(*g->children.front()).styleClass();
}

// Matches on two levels: the top-level group must have the class "under_obj", and its first child
// group the link class. This mirrors linkClass, which reads a tapped object's class from its first
// child group.
SvgGroup* TemplateState::subObject(const QString& klas) {
    for (SvgGroup* g : grupyVerkhnyoho()) {
        if (g->styleClass() != QLatin1String("under_obj")) continue;
        if (g->children.empty() || g->children.front()->kind() != tv::SvgNode::Kind::Group) continue;
        if (static_cast<SvgGroup&>(*g->children.front()).styleClass() == klas) return g;
    }
    return nullptr;
}

QString TemplateState::neGrupa(const tv::SvgNode& n) {
    return QStringLiteral("a top-level <%1>%2 is not a group; it is left as it is")
        .arg(n.tagName(), n.id ? QStringLiteral(" (%1)").arg(*n.id) : QString());
}

std::vector<SvgGroup*> TemplateState::grupyVerkhnyoho() {
    std::vector<SvgGroup*> out;
    for (const tv::SvgNodePtr& n : dom().root->children) {
        if (n->kind() == tv::SvgNode::Kind::Group) {
            out.push_back(static_cast<SvgGroup*>(n.get()));
        } else {
            poperedyty(neGrupa(*n));
        }
    }
    return out;
}

// Keyboard focus --------------------------------------------------------------------------

QRectF TemplateState::doVidu(QRectF bounds) const {
    // The scenes are drawn for the stage, so this is the identity for them; a scene of
    // another size is fitted into the view, and the ring and the taps follow that fit.
    const auto t = lookup_->lookup()->transform();
    // Until a picture has been painted there may be no transform, and scene units are then used as
    // they are.
    if (!t) return bounds;
    const QRectF v = t->viewport();
    // For example, with the viewport starting at 0, scale 2 and no shift, a left edge of 100 and a
    // width of 50 become 200 and 100.
    return {(bounds.left() - v.left()) * t->scaleX() + t->translateX(),
            (bounds.top() - v.top()) * t->scaleY() + t->translateY(), bounds.width() * t->scaleX(),
            bounds.height() * t->scaleY()};
}

QPointF TemplateState::doSceny(QPointF vidstan) const {
    const auto t = lookup_->lookup()->transform();
    if (!t || t->scaleX() == 0 || t->scaleY() == 0) return vidstan;
    // A distance has no origin, so the shift is left out and only the scale undone: 10 in the view
    // at scale 2 is 5 in the scene. The check above keeps a zero scale out of the division.
    return {vidstan.x() / t->scaleX(), vidstan.y() / t->scaleY()};
}

QRectF TemplateState::mezhiVVydi(const QString& id) const {
    for (const tv::ExportedID& e : lookup_->lookup()->exportedIDs())
        if (e.id == id) return doVidu(e.bounds);
    return {};
}

std::vector<TemplateState::Tsil> TemplateState::tsili() const {
    std::vector<Tsil> all;
    if (!dani_ || si_.isNull()) return all;
    for (const tv::ExportedID& e : si_.get()->exportedIDs()) {
        const pugi::xml_node el = element(e.id);
        if (!el || !(tak(el, "data-active") || maye(el, "data-correctsound"))) continue;
        // Empty bounds are dropped before the duplicate check, so an undrawn entry can't keep out
        // a later drawn one with the same id.
        if (e.bounds.isEmpty()) continue;
        if (std::any_of(all.begin(), all.end(), [&](const Tsil& t) { return t.id == e.id; })) continue;
        all.push_back({e.id, doVidu(e.bounds)});
    }
    // Reading order: rows from the top, each row left to right. An object joins the row of
    // the object that opened it when it starts above that object's middle, so objects on one
    // line whose tops differ a little still read left to right.
    std::stable_sort(all.begin(), all.end(),
                     [](const Tsil& a, const Tsil& b) { return a.bounds.top() < b.bounds.top(); });
    std::vector<Tsil> out;
    std::size_t i = 0;
    while (i < all.size()) {
        // Say A has top 100 and height 80, so its middle is 140. B with top 120 joins A's row and
        // C with top 150 opens the next; if B lies left of A, the order is B, A, C.
        const double middle = all[i].bounds.center().y();
        std::size_t j = i + 1;
        while (j < all.size() && all[j].bounds.top() < middle) ++j;
        std::stable_sort(all.begin() + long(i), all.begin() + long(j),
                         [](const Tsil& a, const Tsil& b) { return a.bounds.left() < b.bounds.left(); });
        out.insert(out.end(), all.begin() + long(i), all.begin() + long(j));
        i = j;
    }
    return out;
}

void TemplateState::fokusNa(const std::vector<Tsil>& tsili, int index) {
    QString id;
    QRectF rect;
    if (index >= 0 && index < int(tsili.size())) {
        id = tsili[std::size_t(index)].id;
        rect = tsili[std::size_t(index)].bounds;
    }
    // The rectangle is compared as well, so an object that moved under the ring is still reported.
    if (id == fokusId_ && rect == fokusRect_) return;
    fokusId_ = id;
    fokusRect_ = rect;
    emit fokusChanged();
}

void TemplateState::fokusDali() {
    const auto t = tsili();
    if (t.empty()) return fokusNa(t, -1);
    int i = -1;
    for (std::size_t k = 0; k < t.size(); ++k)
        if (t[k].id == fokusId_) i = int(k);
    // With no ring i is -1, which gives the first place; from the last of three, (2 + 1) % 3 = 0
    // wraps round.
    fokusNa(t, (i + 1) % int(t.size()));
}

void TemplateState::fokusNazad() {
    const auto t = tsili();
    if (t.empty()) return fokusNa(t, -1);
    int i = int(t.size());
    for (std::size_t k = 0; k < t.size(); ++k)
        if (t[k].id == fokusId_) i = int(k);
    // Adding the size keeps the remainder from going negative: with three places, 0 gives (0 - 1 +
    // 3) % 3 = 2, and no ring, where i is 3, gives 5 % 3 = 2, the last one.
    fokusNa(t, (i - 1 + int(t.size())) % int(t.size()));
}

void TemplateState::tapFokus() {
    // Without a ring the first press just places it, so nothing is judged before the pupil can see
    // what is chosen.
    if (fokusId_.isEmpty()) return fokusDali();
    tap(fokusRect_.center());
}

void TemplateState::onovytyFokus() {
    // A new picture must not bring up a ring the pupil has not asked for.
    if (fokusId_.isEmpty()) return;
    const auto t = tsili();
    for (std::size_t k = 0; k < t.size(); ++k)
        if (t[k].id == fokusId_) return fokusNa(t, int(k));
    // The focused object is gone (hidden or removed): the ring moves on to the first object.
    fokusNa(t, t.empty() ? -1 : 0);
}
