// EkranVybirPravilnoState: "choose-the-right-one screen", its rules (docs/glossary.md).
#include "ui/ekrany/shablony/EkranVybirPravilnoState.h"

#include "document/SvgGraph.h"

// Three conditions together: right, active and not yet chosen. Step filtering, the end test and
// the hint share this one test, so they agree on what is left.
bool EkranVybirPravilnoState::shcheVybyraietsia(pugi::xml_node el) const {
    return tak(el, "data-correct") && tak(el, "data-active") && !maye(el, "data-clicked");
}

void EkranVybirPravilnoState::z4ytaty() {
    // Under-objects must start hidden: sudyty reads a displayed one as already used by a choice.
    for (tv::SvgGroup* g : grupyVerkhnyoho())
        if (g->styleClass() == QLatin1String("under_obj")) g->display = false;
    perebuduvaty();
    pykaNaSpokii();

    if (pereviryty("chosen") > 0) vidkynutyNezdiisnenniKroky();
}

void EkranVybirPravilnoState::vidkynutyNezdiisnenniKroky() {
    // A group stays as soon as one top-level element in it can still be chosen. If group 2 holds
    // only an inactive right object, a step naming 2 is dropped.
    const QStringList dropped = kroky_.vidkynutyNezdiisnenni([this](const QString& grupa) {
        for (pugi::xml_node el = korin().first_child(); el; el = el.next_sibling())
            if (shcheVybyraietsia(el) && atr(el, "data-group_id") == grupa) return true;
        return false;
    });
    if (!dropped.isEmpty())
        poperedyty(QStringLiteral("steps %1 name no group left to choose; they are skipped").arg(dropped.join(',')));
}

void EkranVybirPravilnoState::sudyty(const QStringList& hits) {
    const Vluchannya v = vluchannya(
        hits, [&](const pugi::xml_node& el) { return tak(el, "data-correct") && !maye(el, "data-clicked"); });
    pugi::xml_node target = v.target;
    const QString& link = v.link;
    const bool maLink = v.maLink;
    if (!target) return;

    // A wrong object and a right one out of turn end alike, before any step or mark changes.
    if (!(tak(target, "data-correct") && kroky_.dozvoleno(atr(target, "data-group_id")))) {
        emit pomylka(false);
        return;
    }
    kroky_.vykonano();
    // Read before the mark is set below; afterwards a first choice would look like a repeat.
    const bool uzheVybrano = maye(target, "data-clicked");
    target.attribute("data-clicked") ? void(target.attribute("data-clicked").set_value("true"))
                                     : void(target.append_attribute("data-clicked").set_value("true"));
    tv::SvgGroup* under = maLink ? subObject(link) : nullptr;
    if (under && under->display && !uzheVybrano) {
        // Another object showed this under-object already; the choice still counts, or the
        // variant could never end.
        poperedyty(QStringLiteral("object %1 shares its under-object with another").arg(idOf(target)));
        under = nullptr;
    } else if (!under && maLink && !uzheVybrano) {
        // Without its under-object the choice cannot be shown, but it still counts: a variant
        // whose last right object lacks one must still end.
        poperedyty(QStringLiteral("right object %1 has no under-object; it is chosen without one").arg(idOf(target)));
    }
    // With A and B sharing an under-object, A shows it; B arrives here with null, skips the redraw
    // and still reaches the count below.
    if (under) {
        if (under->display) return; // chosen before: nothing changes, nothing to report
        under->display = true;
        perebuduvaty();
    } else if (uzheVybrano) {
        return;
    }
    // Runs after the mark, so a group this choice has just used up no longer counts as choosable.
    vidkynutyNezdiisnenniKroky();

    bool lishylos = false;
    // Right but inactive siblings do not hold back the end.
    for (pugi::xml_node el = target.parent().first_child(); el; el = el.next_sibling())
        if (el.type() == pugi::node_element && shcheVybyraietsia(el)) lishylos = true;
    if (lishylos) {
        emit pravylno(idOf(target));
    } else {
        emit gotovo();
    }
}

pugi::xml_node EkranVybirPravilnoState::tsilPidkazky() {
    const std::optional<QString> grupa = kroky_.nastupnaGrupa();
    // An empty group gives no hint target, whereas no group at all lets the first choosable object
    // in document order serve.
    if (grupa && grupa->isEmpty()) return {};
    for (pugi::xml_node el = korin().first_child(); el; el = el.next_sibling()) {
        if (el.type() != pugi::node_element || !shcheVybyraietsia(el)) continue;
        if (grupa && atr(el, "data-group_id") != *grupa) continue;
        return el;
    }
    return {};
}
