// EkranTyagnyKydaiState: "drag-and-throw screen", reading a scene, the pointer and the hint
// (docs/glossary.md). The judgement of drops is in EkranTyagnyKydaiJudge.cpp, the keyboard in
// EkranTyagnyKydaiKlaviatura.cpp.
#include "EkranTyagnyKydaiState.h"

#include <QTransform>
#include <algorithm>

#include "document/SvgGraph.h"

using tv::SvgGroup;

const QString EkranTyagnyKydaiState::kHighlight = QStringLiteral("підсвітка_поля");

void EkranTyagnyKydaiState::setShablon(const QString& shablon) {
    if (shablon == shablon_) return;
    const bool bulaRozstanovka = rozstanovka();
    shablon_ = shablon;
    // The page's two inputs may arrive in either order; a scene read as the other kind is
    // read again (nothing has been played yet when the name comes).
    if (bulaRozstanovka != rozstanovka()) perechytaty();
    emit shablonChanged();
}

QStringList EkranTyagnyKydaiState::polyaIds() const {
    QStringList out;
    for (const Pole& p : polya_) out << p.id();
    return out;
}

QString EkranTyagnyKydaiState::scenarii() const {
    return dani() ? dani()->scenario.value_or(QString()) : QString();
}

ObjectLayers EkranTyagnyKydaiState::shary(const QString& id) {
    return ObjectLayers::z(vuzol(id), [this](const QString& p) { poperedyty(p); });
}

// Reading ---------------------------------------------------------------------------------

void EkranTyagnyKydaiState::z4ytaty() {
    // A drag left unfinished belongs to the previous scene's objects.
    const bool buloTyagnennya = dragId_.has_value();
    dragId_.reset();
    pidnyato_ = false;
    doTyagnennya_.reset();
    unreachable_.clear();
    pykaPole_.reset();

    auto pravylo = std::make_shared<tv::Style>();
    pravylo->setStyleClass(kHighlight);
    pravylo->groupAlpha = 128;
    if (!dom().stylesheet) dom().stylesheet = std::make_shared<tv::SvgStylesheet>();
    (*dom().stylesheet)[QString()] = QList<tv::StylePtr>{pravylo};

    for (SvgGroup* g : grupyVerkhnyoho())
        if (g->id && typ(element(*g->id), "end")) g->display = false;
    perebuduvaty();
    polya_.clear();
    create_if_no_all_fields();
    pykaNaSpokii();
    if (buloTyagnennya) emit dragChanged();

    // Every draggable object is looked at once, so that a missing layer is told on reading.
    for (pugi::xml_node el = korin().first_child(); el; el = el.next_sibling())
        if (el.type() == pugi::node_element && maye(el, "data-active") && !typ(el, "field") && maye(el, "id"))
            shary(idOf(el));

    if (polya_.empty()) return zavershytyZaraz(QStringLiteral("the scene has no field to drop on"));
    if (rozstanovka()) {
        if (scenarii() != QLatin1String("copy") && scenarii() != QLatin1String("move"))
            poperedyty(QStringLiteral("arranging scenario \"%1\" is neither copy nor move; objects are moved")
                           .arg(scenarii()));
        bool check = false;
        for (pugi::xml_node el = korin().first_child(); el; el = el.next_sibling())
            if (el.type() == pugi::node_element && typ(el, "end")) check = true;
        if (!check)
            poperedyty(QStringLiteral("no check element; the arrangement is judged as soon as every field is full"));
        for (const Pole& p : polya_)
            if (p.grupy.size() < polya_.front().grupy.size())
                poperedyty(QStringLiteral("field %1 lists fewer solutions than the first field").arg(p.id()));
        return;
    }
    zbudovanyiKinets();
}

void EkranTyagnyKydaiState::create_if_no_all_fields() {
    if (!polya_.empty()) return;
    for (pugi::xml_node el = korin().first_child(); el; el = el.next_sibling()) {
        if (el.type() != pugi::node_element || !typ(el, "field")) continue;
        if (!maye(el, "data-group_id")) el.append_attribute("data-group_id").set_value("99999");
        const QString id = idOf(el);
        const auto node = dom().ensureIdLookup().value(id);
        if (!node || node->kind() != tv::SvgNode::Kind::Group) {
            poperedyty(QStringLiteral("field %1 is not a drawn group; nothing can be dropped on it").arg(id));
            continue;
        }
        auto grupa = std::static_pointer_cast<SvgGroup>(node);
        const ObjectLayers s = ObjectLayers::z(
            grupa.get(), [this](const QString& p) { poperedyty(p); }, false);
        if (s.rozmishchennya == grupa.get() || !s.rozmishchennya->transform)
            poperedyty(QStringLiteral("field %1 has no placement transform; objects are centred on it").arg(id));
        polya_.push_back(Pole{grupa, atr(el, "data-group_id").split(QLatin1Char(',')), el});
    }
}

// Sorting ends when every "end" object is shown. One that no drop can reveal (no right object
// of its group, or no field that takes it) would keep the variant from ever ending; it is
// left out of the count.
void EkranTyagnyKydaiState::zbudovanyiKinets() {
    auto polePryimaie = [this](const QString& g) {
        return std::any_of(polya_.begin(), polya_.end(), [&](const Pole& p) { return p.grupy.contains(g); });
    };
    auto ieObjekt = [this](const QString& g) {
        for (pugi::xml_node el = korin().first_child(); el; el = el.next_sibling())
            if (el.type() == pugi::node_element && !typ(el, "field") && !typ(el, "end") && maye(el, "data-active") &&
                tak(el, "data-correct") && atr(el, "data-group_id") == g)
                return true;
        return false;
    };
    int ie = 0;
    for (pugi::xml_node el = korin().first_child(); el; el = el.next_sibling()) {
        if (el.type() != pugi::node_element) continue;
        const QString g = atr(el, "data-group_id");
        if (typ(el, "end")) {
            if (ieObjekt(g) && polePryimaie(g)) {
                ++ie;
            } else {
                unreachable_ << idOf(el);
            }
        } else if (!typ(el, "field") && maye(el, "data-active") && tak(el, "data-correct") && !polePryimaie(g)) {
            poperedyty(QStringLiteral("right object %1 is of group \"%2\", which no field takes").arg(idOf(el), g));
        }
    }
    if (!unreachable_.isEmpty())
        poperedyty(QStringLiteral("end objects that no drop can reveal are not waited for: %1")
                       .arg(unreachable_.join(QStringLiteral(", "))));
    if (ie == 0) return zavershytyZaraz(QStringLiteral("no end object can be revealed"));
    const QStringList dropped = kroky_.vidkynutyNezdiisnenni([this](const QString& g) {
        for (pugi::xml_node el = korin().first_child(); el; el = el.next_sibling())
            if (el.type() == pugi::node_element && typ(el, "end") && atr(el, "data-group_id") == g &&
                shcheVidkryvaietsia(el))
                return true;
        return false;
    });
    if (!dropped.isEmpty())
        poperedyty(QStringLiteral("steps %1 name no group left to sort; they are skipped").arg(dropped.join(',')));
}

bool EkranTyagnyKydaiState::shcheVidkryvaietsia(pugi::xml_node kinets) {
    if (unreachable_.contains(idOf(kinets))) return false;
    const auto node = dom().ensureIdLookup().value(idOf(kinets));
    const auto* a = node ? tv::asAttributesNode(node.get()) : nullptr;
    return a && !a->display;
}

// The highlight ---------------------------------------------------------------------------

void EkranTyagnyKydaiState::vydalytyPidsvitku() {
    const QString z = QLatin1Char(' ') + kHighlight;
    for (SvgGroup* g : grupyVerkhnyoho())
        if (g->styleClass().contains(kHighlight)) g->setStyleClass(QString(g->styleClass()).remove(z));
}

void EkranTyagnyKydaiState::pidsvityty(QPointF p) {
    if (polya_.empty() || !dragId_) return;
    vydalytyPidsvitku();
    SvgGroup* g = vuzol(*dragId_);
    if (!g) return;
    const QStringList hits = lookup()->hits(p);
    // Over two fields at once the class comes twice; the rule draws it the same.
    for (const Pole& pole : polya_)
        if (hits.contains(pole.id())) g->setStyleClass(g->styleClass() + QLatin1Char(' ') + kHighlight);
}

// The pointer -----------------------------------------------------------------------------

void EkranTyagnyKydaiState::natysnuty(QPointF p) {
    if (!dani()) return;
    if (dragId_) {
        // A second finger, or the mouse while the keyboard holds an object: the held one goes
        // back first, so that no object is ever left half dragged.
        if (!pidnyato_) return;
        skasuvaty();
    }
    const QStringList hits = lookup()->hits(p);
    QString id;
    for (const QString& h : hits) {
        const pugi::xml_node el = element(h);
        if (el && !typ(el, "field") && maye(el, "data-active")) id = h;
    }
    if (id.isEmpty()) return;
    const auto stsena = dani();
    emit ozvu4ka(id);
    if (dani() != stsena) return; // the game screen has moved on to another scene
    const ObjectLayers s = shary(id);
    if (!s.grupa) return;
    // On top of everything while it is dragged.
    auto& children = dom().root->children;
    const auto it = std::find_if(children.begin(), children.end(), [&](const auto& n) { return n.get() == s.grupa; });
    if (it != children.end()) std::rotate(it, it + 1, children.end());
    dragId_ = id;
    doTyagnennya_ = s.tyagnennya->transform;
    ostannia_ = pochatok_ = p;
    mezhiPidnyatogo_ = mezhiVVydi(id);
    poruch_ = rozstanovka() ? mistsePoruch(id) : QRectF();
    perebuduvaty();
    emit dragChanged();
}

void EkranTyagnyKydaiState::pereity(QPointF p) {
    if (!dragId_ || !dani()) return;
    const QPointF d = doSceny(p - ostannia_);
    ostannia_ = p;
    const ObjectLayers s = shary(*dragId_);
    if (!s.tyagnennya) return;
    // The movement in the drag layer's own units, so that the object stays under the finger
    // also inside a scaled or rotated placement.
    QTransform nad;
    for (SvgGroup* g : s.nad)
        if (g->transform) nad = g->transform->toAffine().toQTransform() * nad;
    QPointF dd = d;
    if (nad.isInvertible()) {
        const QTransform lin(nad.m11(), nad.m12(), nad.m21(), nad.m22(), 0, 0);
        dd = lin.inverted().map(d);
    }
    tv::MutableAffine t = s.tyagnennya->transform.value_or(tv::MutableAffine::identity());
    t.set(0, 2, t.get(0, 2) + dd.x());
    t.set(1, 2, t.get(1, 2) + dd.y());
    s.tyagnennya->transform = t;
    pidsvityty(p);
    perebuduvaty();
}

void EkranTyagnyKydaiState::skynutyTyagnennya() {
    if (!dragId_) return;
    const ObjectLayers s = shary(*dragId_);
    // Back to what the layer had before the drag: no transform in a scene built to the rules.
    if (s.tyagnennya) s.tyagnennya->transform = doTyagnennya_;
}

void EkranTyagnyKydaiState::skasuvaty() {
    if (!dragId_ || !dani()) return;
    // A cancelled drag puts the object back where it was picked up: an object left hanging
    // between places would look placed where it is not.
    skynutyTyagnennya();
    vydalytyPidsvitku();
    dragId_.reset();
    pidnyato_ = false;
    perebuduvaty();
    emit dragChanged();
}

void EkranTyagnyKydaiState::vidpustyty(QPointF p) {
    if (!dani()) return;
    if (pidnyato_) return; // the keyboard holds this object; Enter or Escape ends it
    vidpustytyTut(p, false);
}

// The hint --------------------------------------------------------------------------------

pugi::xml_node EkranTyagnyKydaiState::tsilPidkazky() {
    pykaPole_.reset();
    create_if_no_all_fields();
    const std::optional<QString> krok = kroky_.nastupnaGrupa();
    std::vector<pugi::xml_node> polya;
    for (pugi::xml_node el = korin().first_child(); el; el = el.next_sibling())
        if (el.type() == pugi::node_element && typ(el, "field")) polya.insert(polya.begin(), el);
    // Every match overwrites the last: the hint shows the first field in document order that
    // has one, with the last matching group of its list.
    pugi::xml_node tsil;
    for (pugi::xml_node pole : polya) {
        if (!maye(pole, "data-group_id")) continue;
        const QStringList grupy = atr(pole, "data-group_id").split(QLatin1Char(','));
        for (const QString& g : grupy) {
            QString kandydat = g;
            if (krok && !krok->isEmpty()) {
                kandydat = *krok;
                if (!grupy.contains(kandydat)) continue;
            }
            for (pugi::xml_node el = korin().first_child(); el; el = el.next_sibling()) {
                if (el.type() != pugi::node_element || !typ(el, "start") || !tak(el, "data-correct") ||
                    atr(el, "data-group_id") != kandydat)
                    continue;
                const auto node = dom().ensureIdLookup().value(idOf(el));
                const auto* a = node ? tv::asAttributesNode(node.get()) : nullptr;
                if (!a || !a->display) continue;
                tsil = el;
                const QRectF r = mezhiVVydi(idOf(pole));
                if (r.isEmpty()) {
                    pykaPole_.reset();
                } else {
                    pykaPole_ = r.center();
                }
                break;
            }
        }
    }
    return tsil;
}

void EkranTyagnyKydaiState::pykaTransEnd() {
    // The first leg, to the object, ends at full size; the second flies to the field,
    // shrinking. A field that is not drawn (or lies under the object) has no second leg.
    if (pykaScale() > kPykaMala && pykaPole_ && *pykaPole_ != QPointF(pykaX(), pykaY()) && pykaOpacity() > 0) {
        setPyka(pykaPole_->x(), pykaPole_->y(), pykaOpacity(), kPykaMala);
        return;
    }
    setPyka(pykaX(), pykaY(), 0, kPykaMala);
}
