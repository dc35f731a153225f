// EkranTyagnyKydaiState: "drag-and-throw screen", the judgement of a drop: sorting, arranging
// with copies or moves, and the arrangement's check (docs/glossary.md).
#include "EkranTyagnyKydaiState.h"

#include <algorithm>

#include "document/SvgGraph.h"
#include "parse/GenericParser.h"

using tv::SvgGroup;

namespace {

void postavyty(pugi::xml_node el, const char* imya, const QString& znachennya) {
    pugi::xml_attribute a = el.attribute(imya);
    if (!a) a = el.append_attribute(imya);
    a.set_value(znachennya.toUtf8().constData());
}

} // namespace

std::optional<tv::MutableAffine> EkranTyagnyKydaiState::startove(pugi::xml_node el) {
    if (!maye(el, "data-start_trans")) return std::nullopt;
    try {
        return tv::GenericParser().getTransform(std::nullopt, atr(el, "data-start_trans"));
    } catch (const std::exception&) {
        poperedyty(QStringLiteral("object %1 has an unreadable start placement").arg(idOf(el)));
        return std::nullopt;
    }
}

void EkranTyagnyKydaiState::vydaly(pugi::xml_node el) {
    const QString id = idOf(el);
    if (el.parent()) el.parent().remove_child(el);
    auto& ids = dom().ensureIdLookup();
    const auto node = ids.value(id);
    auto& children = dom().root->children;
    children.erase(std::remove(children.begin(), children.end(), node), children.end());
    ids.remove(id);
    auto& mapa = dani()->xmlMapId;
    mapa.erase(std::remove_if(mapa.begin(), mapa.end(), [&](const auto& p) { return p.first == id; }), mapa.end());
}

QString EkranTyagnyKydaiState::novyiId(const QString& id) {
    qsizetype n = qsizetype(dom().root->children.size());
    QString novyi = QString::number(n) + id;
    // A scene may already hold an object of that name (its author's, or a copy of an earlier
    // run); the copy then takes the next free number instead of hiding that object.
    while (dom().ensureIdLookup().contains(novyi) || element(novyi)) {
        poperedyty(QStringLiteral("copy id %1 is taken; the copy is numbered on").arg(novyi));
        novyi = QString::number(++n) + id;
    }
    return novyi;
}

void EkranTyagnyKydaiState::postavytyVPole(const QString& id, const Pole& pole) {
    const ObjectLayers s = shary(id);
    if (!s.rozmishchennya) return;
    const ObjectLayers f = ObjectLayers::z(
        pole.grupa.get(), [this](const QString& p) { poperedyty(p); }, false);
    if (f.rozmishchennya != pole.grupa.get() && f.rozmishchennya->transform) {
        s.rozmishchennya->transform = f.rozmishchennya->transform;
        return;
    }
    // A field without its own placement: the object is moved so that its middle (as it stood
    // when picked up) meets the field's middle.
    const QRectF pole_ = lookup()->bounds(pole.id());
    if (pole_.isEmpty() || mezhiPidnyatogo_.isEmpty()) return;
    const QPointF d = doSceny(doVidu(pole_).center() - mezhiPidnyatogo_.center());
    tv::MutableAffine t = tv::MutableAffine::translation(d.x(), d.y());
    if (s.rozmishchennya->transform) t.multiplyBy(*s.rozmishchennya->transform);
    s.rozmishchennya->transform = t;
}

void EkranTyagnyKydaiState::vidpustytyTut(QPointF p, bool bezPolya) {
    vydalytyPidsvitku();
    const std::optional<QString> dragged = dragId_;
    pidnyato_ = false;
    const QStringList hits = lookup()->hits(p);
    pugi::xml_node el = dragged ? element(*dragged) : pugi::xml_node();
    pugi::xml_node check;
    for (pugi::xml_node e = korin().first_child(); e && !check; e = e.next_sibling())
        if (e.type() == pugi::node_element && typ(e, "end")) check = e;

    // Ends the drag: the object springs back to its placement (what the drop does next may
    // place it elsewhere).
    auto konets = [&] {
        if (!dragId_) return;
        skynutyTyagnennya();
        dragId_.reset();
        perebuduvaty();
        emit dragChanged();
    };

    pugi::xml_node from;
    if (rozstanovka() && check) {
        // The dragged object is under the pointer by construction; whether the last painted
        // frame has caught up with the pointer or not, the release is judged with it on top.
        if (hits.isEmpty() && !dragged) return;
        const pugi::xml_node top = dragged ? el : element(hits.last());
        // The field the object came from. An object taken out of a field and back to the
        // palette keeps that field's name, and its next drop still counts as coming from
        // there (an occupant it displaces goes to that field). Not once another object has
        // been put in that field: the displaced one would then be drawn over that object,
        // and the field would hold one of the two only in name.
        const QString fld = atr(top, "data-tpl5fld");
        for (const Pole& pole : polya_) {
            if (fld.isEmpty() || pole.id() != fld) continue;
            const pugi::xml_attribute cur = pole.element.attribute("data-tpl5cur");
            if (!cur || QString::fromUtf8(cur.value()) == idOf(top)) from = pole.element;
        }
        if (top && top == check) {
            if (sudytyRozstanovku()) {
                konets();
                emit gotovo();
                return;
            }
            const auto stsena = dani();
            emit pomylka(false);
            if (dani() != stsena) return; // the game screen has moved on to another scene
        }
    }
    if (!dragged || !dom().ensureIdLookup().contains(*dragged) || polya_.empty() || !el) {
        konets();
        return;
    }
    const QString text = atr(el, "data-group_id");
    konets();

    const Pole* target = nullptr;
    if (!bezPolya) {
        for (const Pole& pole : polya_) {
            if (!hits.contains(pole.id())) continue;
            target = &pole;
            if (pole.grupy.contains(text)) break;
        }
    }
    if (rozstanovka()) return rozstavyty(el, *dragged, target, from, check);
    sortuvaty(el, *dragged, target);
}

void EkranTyagnyKydaiState::sortuvaty(pugi::xml_node el, const QString& dragged, const Pole* target) {
    if (!target) return; // beside the fields: nothing to judge, the object is back
    const QString text = atr(el, "data-group_id");
    if (!(tak(el, "data-correct") && target->grupy.contains(text) && kroky_.dozvoleno(text))) {
        emit pomylka(false);
        return;
    }
    pugi::xml_node kinets;
    for (pugi::xml_node e = korin().first_child(); e && !kinets; e = e.next_sibling())
        if (e.type() == pugi::node_element && typ(e, "end") && atr(e, "data-group_id") == text &&
            shcheVidkryvaietsia(e))
            kinets = e;
    if (!kinets) {
        // The step stays due: the drop revealed nothing.
        poperedyty(QStringLiteral("no hidden end object of group \"%1\" is left for %2; the drop is not counted")
                       .arg(text, dragged));
        return;
    }
    kroky_.vykonano();
    if (SvgGroup* g = vuzol(idOf(kinets))) g->display = true;
    if (SvgGroup* g = vuzol(dragged)) g->display = false;
    perebuduvaty();
    bool lishylos = false;
    for (pugi::xml_node e = korin().first_child(); e; e = e.next_sibling())
        if (e.type() == pugi::node_element && typ(e, "end") && shcheVidkryvaietsia(e)) lishylos = true;
    if (lishylos) {
        emit pravylno(dragged);
    } else {
        emit gotovo();
    }
}

void EkranTyagnyKydaiState::rozstavyty(pugi::xml_node el, const QString& dragged, const Pole* target,
                                       pugi::xml_node from, pugi::xml_node check) {
    const bool kopiia = scenarii() == QLatin1String("copy");
    auto nazad = [&](pugi::xml_node obj) {
        const ObjectLayers s = shary(idOf(obj));
        if (s.rozmishchennya) s.rozmishchennya->transform = startove(obj);
    };

    if (!target) {
        if (check)
            if (SvgGroup* g = vuzol(idOf(check))) g->display = false;
        if (from) {
            from.remove_attribute("data-tpl5cur");
            if (kopiia) {
                vydaly(el);
            } else {
                nazad(el);
            }
        }
        perebuduvaty();
        return;
    }

    pugi::xml_node pole = target->element;
    const QString poleId = target->id();
    if (maye(pole, "data-tpl5cur")) {
        const QString cur = atr(pole, "data-tpl5cur");
        pugi::xml_node occupant = element(cur);
        if (occupant && occupant != el) {
            if (from) {
                // An exchange: the occupant goes to the field the dropped object came from.
                for (const Pole& f : polya_)
                    if (f.element == from) postavytyVPole(cur, f);
                postavyty(from, "data-tpl5cur", cur);
                postavyty(occupant, "data-tpl5fld", idOf(from));
            } else if (kopiia) {
                vydaly(occupant);
            } else {
                nazad(occupant);
                occupant.remove_attribute("data-tpl5fld");
            }
        } else if (!occupant) {
            poperedyty(QStringLiteral("field %1 holds %2, which is not in the scene").arg(poleId, cur));
        }
    } else if (from) {
        from.remove_attribute("data-tpl5cur");
    }

    QString placed = dragged;
    if (kopiia && !from) {
        SvgGroup* g = vuzol(dragged);
        if (g) {
            placed = novyiId(dragged);
            pugi::xml_node kopia = korin().append_copy(el);
            postavyty(kopia, "data-tpl5cloned", QStringLiteral("1"));
            postavyty(kopia, "id", placed);
            tv::SvgNodePtr klon = g->clone();
            klon->id = placed;
            klon->idIsExported = true;
            dom().root->children.push_back(klon);
            dom().ensureIdLookup().insert(placed, klon);
            dani()->xmlMapId.emplace_back(placed, kopia);
            el = kopia;
        }
    }
    postavyty(el, "data-tpl5fld", poleId);
    postavytyVPole(placed, *target);
    postavyty(pole, "data-tpl5cur", placed);

    const bool povni = std::all_of(polya_.begin(), polya_.end(),
                                   [](const Pole& p) { return bool(p.element.attribute("data-tpl5cur")); });
    if (povni && check) {
        if (SvgGroup* g = vuzol(idOf(check))) g->display = true;
    }
    perebuduvaty();
    if (povni && !check) {
        // No check to release on: the full arrangement is judged at once, or the variant
        // could never end.
        if (sudytyRozstanovku()) {
            emit gotovo();
        } else {
            emit pomylka(false);
        }
    }
}

bool EkranTyagnyKydaiState::sudytyRozstanovku() {
    if (polya_.empty()) return false;
    const qsizetype rishen = polya_.front().grupy.size();
    for (qsizetype i = 0; i < rishen; ++i) {
        const bool zbih = std::all_of(polya_.begin(), polya_.end(), [&](const Pole& p) {
            const QStringList chastyny = atr(p.element, "data-tpl5cur").split(QLatin1Char('_'));
            return i < p.grupy.size() && chastyny.size() > 1 && chastyny[1] == p.grupy[i];
        });
        if (zbih) return true;
    }
    return false;
}
