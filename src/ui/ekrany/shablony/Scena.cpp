// Scena: "scene", the scene bundle of one variant (docs/glossary.md).
#include "ui/ekrany/shablony/Scena.h"

#include <algorithm>
#include <sstream>

// Turns raw scene text into a bundle that holds the scene twice: as XML elements, whose attributes
// carry the rules, and as an editable drawing. pidgotuiScenu filters the elements first and
// serialises them afterwards, so both copies start from the same content and share the ids
// collected from the root's children. Lookup by id is a linear scan over a vector, which keeps the
// order of first appearance. Animation scenes skip the parse and have neither copy, so their id
// list is empty.
pugi::xml_node ScenaDani::element(const QString& id) const {
    for (const auto& [klyuch, vuzol] : xmlMapId)
        if (klyuch == id) return vuzol;
    return {};
}

QStringList ScenaDani::ids() const {
    QStringList out;
    for (const auto& para : xmlMapId) out << para.first;
    return out;
}

namespace {

// Removes every element marked for another language with its subtree.
void prybratyInshiMovy(pugi::xml_node vuzol) {
    for (pugi::xml_node dytyna = vuzol.first_child(); dytyna;) {
        // Taken before any removal, because a removed node can no longer lead to its sibling.
        pugi::xml_node nastupna = dytyna.next_sibling();
        if (dytyna.type() == pugi::node_element) {
            const pugi::xml_attribute mova = dytyna.attribute("data-scene-lang");
            // An element without the attribute belongs to every language: it stays, but its
            // children are still searched.
            if (mova && std::string_view(mova.value()) != "ukr") {
                vuzol.remove_child(dytyna);
            } else {
                prybratyInshiMovy(dytyna);
            }
        }
        dytyna = nastupna;
    }
}

} // namespace

Result<std::shared_ptr<ScenaDani>> pidgotuiScenu(QString tekst, const ZapytSceny& zapyt) {
    auto dani = std::make_shared<ScenaDani>();
    // The closing quote is part of the match, so a value such as 0.5 is left alone.
    tekst.replace(QLatin1String(R"(fill-opacity="0")"), QLatin1String(R"(fill-opacity="0.01")"));
    if (!zapyt.animaciya) {
        auto doc = std::make_shared<pugi::xml_document>();
        const QByteArray utf8 = tekst.toUtf8();
        if (auto r = doc->load_buffer(utf8.constData(), std::size_t(utf8.size())); !r)
            return fail(QStringLiteral("the scene is not well-formed XML: ") + QString::fromUtf8(r.description()));
        prybratyInshiMovy(doc->document_element());
        std::ostringstream out;
        doc->save(out, "", pugi::format_raw | pugi::format_no_declaration);
        tekst = QString::fromStdString(out.str());
        for (pugi::xml_node dytyna : doc->document_element().children()) {
            if (dytyna.type() != pugi::node_element) continue;
            const pugi::xml_attribute id = dytyna.attribute("id");
            if (!id) continue;
            const QString klyuch = QString::fromUtf8(id.value());
            auto isnuye = std::find_if(dani->xmlMapId.begin(), dani->xmlMapId.end(),
                                       [&](const auto& para) { return para.first == klyuch; });
            // A repeated id takes the later element but keeps the first one's place.
            if (isnuye != dani->xmlMapId.end()) {
                isnuye->second = dytyna;
            } else {
                dani->xmlMapId.emplace_back(klyuch, dytyna);
            }
        }
        try {
            dani->svg = std::make_shared<tv::SvgDOMManager>(tv::SvgDOMManager::fromString(tekst, dani->ids()));
        } catch (const std::exception& e) {
            return fail(QStringLiteral("the scene can't be read: ") + QString::fromUtf8(e.what()));
        }
        // The nodes in xmlMapId are handles into this document, so the bundle has to own it for as
        // long as the map is used.
        dani->dokument = std::move(doc);
    }
    dani->tekst = tekst;
    dani->scenario = zapyt.scenario;
    // "g1,g2" becomes two steps. An empty scenario must not be split: that would give one empty
    // step, which names no group and which no move can take.
    if (zapyt.scenario && !zapyt.scenario->isEmpty()) dani->kroky = zapyt.scenario->split(QLatin1Char(','));
    dani->pershaScena = zapyt.pershaScena;
    return dani;
}
