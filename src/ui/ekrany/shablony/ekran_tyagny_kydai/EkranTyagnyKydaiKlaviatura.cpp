// EkranTyagnyKydaiState: "drag-and-throw screen", its keyboard play (docs/glossary.md).
#include "EkranTyagnyKydaiState.h"

#include <algorithm>

#include "document/SvgGraph.h"

const QString EkranTyagnyKydaiState::kPoruch = QStringLiteral(" (beside the fields)");

namespace {
// How far up the keyboard lifts a picked-up object, in scene units: enough to read as lifted.
constexpr double kPidiom = 14;
} // namespace

EkranTyagnyKydaiState::EkranTyagnyKydaiState(QObject* parent) : TemplateState(parent) {
    // While the keyboard holds an object, it hangs over the place the ring stands on, so the
    // pupil sees where Enter will put it (and the field's highlight).
    connect(this, &TemplateState::fokusChanged, this, [this] {
        if (pidnyato_ && !fokusId().isEmpty()) pereity(fokusRect().center() - pidiom());
    });
}

QPointF EkranTyagnyKydaiState::pidiom() const {
    return {0, kPidiom * doVidu(QRectF(0, 0, 1, 1)).height()};
}

QRectF EkranTyagnyKydaiState::mistsePoruch(const QString& id) {
    // Beside the fields: where the object was picked up, or, for one taken from a field, its
    // start place in the palette.
    QRectF r = mezhiVVydi(id);
    const pugi::xml_node el = element(id);
    if (r.isEmpty() || !maye(el, "data-tpl5fld")) return r;
    const auto start = startove(el);
    const ObjectLayers s = shary(id);
    const QRectF m = doVidu(QRectF(0, 0, 1, 1));
    if (start && s.rozmishchennya && s.rozmishchennya->transform)
        r.translate((start->get(0, 2) - s.rozmishchennya->transform->get(0, 2)) * m.width(),
                    (start->get(1, 2) - s.rozmishchennya->transform->get(1, 2)) * m.height());
    return r;
}

std::vector<TemplateState::Tsil> EkranTyagnyKydaiState::tsili() const {
    if (!pidnyato_) {
        std::vector<Tsil> out = TemplateState::tsili();
        // Only what can be picked up: voice-only objects do nothing under a drag.
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [this](const Tsil& t) {
                                     const pugi::xml_node el = element(t.id);
                                     return !el || typ(el, "field") || !maye(el, "data-active");
                                 }),
                  out.end());
        return out;
    }
    std::vector<Tsil> out;
    for (const Pole& p : polya_) {
        const QRectF r = mezhiVVydi(p.id());
        if (!r.isEmpty()) out.push_back({p.id(), r});
    }
    if (rozstanovka() && !poruch_.isEmpty()) out.push_back({kPoruch, poruch_});
    return out;
}

void EkranTyagnyKydaiState::tapFokus() {
    if (!dani()) return;
    if (!pidnyato_) {
        if (fokusId().isEmpty()) return fokusDali();
        const QPointF c = fokusRect().center();
        const pugi::xml_node el = element(fokusId());
        if (el && typ(el, "end")) {
            // The check is pressed and released where it stands, as a click does.
            natysnuty(c);
            vidpustytyTut(c, false);
            return;
        }
        natysnuty(c);
        if (!dragId_) return;
        pidnyato_ = true;
        pereity(c - pidiom());
        emit dragChanged();
        // The ring goes to the first field, and the object with it (see the constructor).
        const auto spots = tsili();
        fokusNa(spots, spots.empty() ? -1 : 0);
        return;
    }
    const QString id = dragId();
    const bool poruch = fokusId() == kPoruch;
    const QPointF c = fokusRect().center();
    pereity(c);
    pidnyato_ = false;
    vidpustytyTut(c, poruch);
    const auto t = tsili();
    int i = 0;
    for (std::size_t k = 0; k < t.size(); ++k)
        if (t[k].id == id) i = int(k);
    fokusNa(t, t.empty() ? -1 : i);
}

bool EkranTyagnyKydaiState::povernuty() {
    if (!dragId_) return false;
    const QString id = dragId();
    skasuvaty();
    const auto t = tsili();
    int i = 0;
    for (std::size_t k = 0; k < t.size(); ++k)
        if (t[k].id == id) i = int(k);
    fokusNa(t, t.empty() ? -1 : i);
    return true;
}
