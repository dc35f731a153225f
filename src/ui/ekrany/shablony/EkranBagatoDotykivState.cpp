// EkranBagatoDotykivState: "several-touches screen", its rules (docs/glossary.md).
#include "ui/ekrany/shablony/EkranBagatoDotykivState.h"

#include <algorithm>

#include "document/SvgGraph.h"

using tv::SvgGroup;

QStringList EkranBagatoDotykivState::dotknuti() const {
    QStringList out;
    for (const Dotyk& d : pokazani_) out << d.id;
    return out;
}

bool EkranBagatoDotykivState::shcheDotykaietsia(pugi::xml_node el) const {
    return el.type() == pugi::node_element && tak(el, "data-correct") && tak(el, "data-active") &&
           !maye(el, "data-clicked");
}

void EkranBagatoDotykivState::z4ytaty() {
    // A group left half done by the previous scene belongs to that scene's objects.
    potochnaGrupa_.reset();
    pokazani_.clear();
    for (SvgGroup* g : grupyVerkhnyoho()) {
        if (g->styleClass() == QLatin1String("under_obj")) g->display = false;
        if (g->id && std::string_view(element(*g->id).attribute("data-obj_type").value()) == "end") g->display = false;
    }
    perebuduvaty();
    pykaNaSpokii();
    pidkazka_ = false;
    emit postupChanged();

    pereviryty("touched");
}

void EkranBagatoDotykivState::sudyty(const QStringList& hits) {
    const Vluchannya v = vluchannya(hits, [&](const pugi::xml_node& el) {
        return tak(el, "data-correct") && !maye(el, "data-clicked") &&
               (!potochnaGrupa_ || *potochnaGrupa_ == atr(el, "data-group_id"));
    });
    pugi::xml_node target = v.target;
    const QString& link = v.link;
    const bool maLink = v.maLink;
    if (!target) return;

    const QString grupa = atr(target, "data-group_id");
    if (!tak(target, "data-correct") || (potochnaGrupa_ && *potochnaGrupa_ != grupa)) {
        emit pomylka(false);
        return;
    }
    const QString id = idOf(target);
    // Touched before (in the group in progress): nothing changes, nothing to report.
    if (std::any_of(pokazani_.begin(), pokazani_.end(), [&](const Dotyk& d) { return d.id == id; })) return;
    if (maye(target, "data-clicked")) return;

    if (!potochnaGrupa_) potochnaGrupa_ = grupa;
    target.append_attribute("data-clicked").set_value("true");
    SvgGroup* under = maLink ? subObject(link) : nullptr;
    if (under && under->display) {
        // Two objects share one under-object: the second touch still counts for the group.
        poperedyty(QStringLiteral("object %1 shares its under-object with another").arg(id));
        under = nullptr;
    } else if (!under && maLink)
        poperedyty(QStringLiteral("right object %1 has no under-object of its own; it is touched without one").arg(id));
    pokazani_.push_back({id, under});
    if (under) under->display = true;

    // The group is complete when every right object of it is touched. Counting the touched
    // objects rather than the shown under-objects lets a group end whose markup lacks one.
    bool hotovo = true;
    for (pugi::xml_node el = target.parent().first_child(); el; el = el.next_sibling())
        if (shcheDotykaietsia(el) && atr(el, "data-group_id") == *potochnaGrupa_) hotovo = false;
    if (hotovo) return zavershytyGrupu(id);
    if (under) perebuduvaty();
    emit postupChanged();
}

void EkranBagatoDotykivState::pryibraty(const QString& id) {
    const auto node = dom().ensureIdLookup().value(id);
    auto& children = dom().root->children;
    if (auto it = std::find(children.begin(), children.end(), node); node && it != children.end()) {
        if (auto* g = tv::asAttributesNode(node.get())) g->display = false;
        children.erase(it);
    }
    // The id stays in the document's id map and in the bundle's map; only the element leaves
    // the scene's XML, so that it no longer counts as a right object.
    pugi::xml_node el = element(id);
    if (el && el.parent()) el.parent().remove_child(el);
}

void EkranBagatoDotykivState::zavershytyGrupu(const QString& targetId) {
    for (const Dotyk& d : pokazani_) {
        if (!d.pid) {
            pryibraty(d.id);
            continue;
        }
        d.pid->display = false;
        // The object that leaves is the one of class "object" tied to the under-object; a
        // scene without one loses the touched object itself.
        QString obj = d.id;
        const auto* pershyi = d.pid->children.empty() ? nullptr : tv::asAttributesNode(d.pid->children.front().get());
        const QString link = pershyi ? pershyi->styleClass() : QString();
        bool found = false;
        for (SvgGroup* g : grupyVerkhnyoho()) {
            if (g->styleClass() != QLatin1String("object") || g->children.empty()) continue;
            const auto* first = g->children.front().get();
            if (first->kind() != tv::SvgNode::Kind::Group || static_cast<const SvgGroup*>(first)->styleClass() != link)
                continue;
            if (g->id) obj = *g->id;
            found = true;
            break;
        }
        if (!found) poperedyty(QStringLiteral("touched object %1 is not of class \"object\"; it is removed").arg(d.id));
        pryibraty(obj);
    }

    const QString grupa = *potochnaGrupa_;
    for (pugi::xml_node el = korin().first_child(); el; el = el.next_sibling()) {
        if (el.type() != pugi::node_element) continue;
        if (std::string_view(el.attribute("data-obj_type").value()) != "end" || atr(el, "data-group_id") != grupa)
            continue;
        if (SvgGroup* g = vuzol(idOf(el))) g->display = true;
    }
    // One picture for the whole change: the objects leave and the end objects come in the
    // same frame.
    perebuduvaty();
    potochnaGrupa_.reset();
    pokazani_.clear();
    emit postupChanged();

    bool lishylos = false;
    for (pugi::xml_node el = korin().first_child(); el; el = el.next_sibling())
        if (shcheDotykaietsia(el)) lishylos = true;
    if (lishylos) {
        emit pravylno(targetId);
    } else {
        emit gotovo();
    }
}

pugi::xml_node EkranBagatoDotykivState::tsilPidkazky() {
    for (pugi::xml_node el = korin().first_child(); el; el = el.next_sibling()) {
        if (!shcheDotykaietsia(el)) continue;
        if (potochnaGrupa_ && atr(el, "data-group_id") != *potochnaGrupa_) continue;
        return el;
    }
    return {};
}

void EkranBagatoDotykivState::pykaTransEnd() {
    // While the group in progress has nothing left to touch the hand stays where it is.
    if (potochnaGrupa_) {
        bool ye = false;
        for (pugi::xml_node el = korin().first_child(); el; el = el.next_sibling())
            if (maye(el, "data-correct") && atr(el, "data-group_id") == *potochnaGrupa_ && !maye(el, "data-clicked"))
                ye = true;
        if (!ye) return;
    }
    if (pidkazka_) setPyka(pykaX(), pykaY(), 0, kPykaMala);
}
