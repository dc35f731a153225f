// Scena: "scene", the scene bundle of one variant (docs/glossary.md).
#include "Scena.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>
#include <sstream>

pugi::xml_node ScenaDani::element(const QString& id) const {
    for (const auto& [klyuch, vuzol] : xmlMapId) {
        if (klyuch == id) return vuzol;
    }
    return {};
}

QStringList ScenaDani::ids() const {
    QStringList spysok;
    spysok.reserve(qsizetype(xmlMapId.size()));
    for (const auto& para : xmlMapId) spysok.append(para.first);
    return spysok;
}

namespace {

// Removes every element marked for another language with its subtree. Walking the tree
// (instead of removing a selection) never touches a node that went with an ancestor.
void prybratyInshiMovy(pugi::xml_node vuzol) {
    for (pugi::xml_node dytyna = vuzol.first_child(); dytyna;) {
        pugi::xml_node nastupna = dytyna.next_sibling();
        if (dytyna.type() == pugi::node_element) {
            const pugi::xml_attribute mova = dytyna.attribute("data-scene-lang");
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
    tekst.replace(QLatin1String(R"(fill-opacity="0")"), QLatin1String(R"(fill-opacity="0.01")"));
    if (!zapyt.animaciya) {
        auto doc = std::make_shared<pugi::xml_document>();
        const QByteArray utf8 = tekst.toUtf8();
        if (auto r = doc->load_buffer(utf8.constData(), std::size_t(utf8.size())); !r)
            return fail(QStringLiteral("the scene is not well-formed XML: ") + QString::fromUtf8(r.description()));
        const pugi::xml_attribute korinMova = doc->document_element().attribute("data-scene-lang");
        if (korinMova && std::string_view(korinMova.value()) != "ukr")
            return fail(QStringLiteral("the scene has no Ukrainian version"));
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
            if (zapyt.kartynka) dani->kartynka = dani->svg->build();
        } catch (const std::exception& e) {
            return fail(QStringLiteral("the scene can't be read: ") + QString::fromUtf8(e.what()));
        }
        dani->dokument = std::move(doc);
    } else if (zapyt.kartynka) {
        // An animation scene is no plain picture; whatever of it the engine can draw stands
        // in until the animation template shows it properly.
        try {
            dani->kartynka = tv::ScalableImage::fromSvgString(tekst, [](const QString&) {});
        } catch (const std::exception&) {
            dani->kartynka = tv::ScalableImage::blank();
        }
    }
    dani->tekst = tekst;
    dani->scenario = zapyt.scenario;
    if (zapyt.scenario && !zapyt.scenario->isEmpty()) dani->kroky = zapyt.scenario->split(QLatin1Char(','));
    dani->pershaScena = zapyt.pershaScena;
    return dani;
}

QCoro::Task<Result<std::shared_ptr<ScenaDani>>> z4ytatyScenu(QString shlyakh, ZapytSceny zapyt) {
    // The future is made before the await: GCC 12 destroys a lambda's captures twice when the
    // lambda is a temporary inside a co_await expression.
    auto robota = QtConcurrent::run([shlyakh, zapyt]() -> Result<std::shared_ptr<ScenaDani>> {
        QFile f(shlyakh);
        if (!f.open(QIODevice::ReadOnly)) return fail(QStringLiteral("the scene file can't be read: ") + shlyakh);
        return pidgotuiScenu(QString::fromUtf8(f.readAll()), zapyt);
    });
    co_return co_await robota;
}

Scena::Scena(std::shared_ptr<ScenaDani> dani, QObject* parent) : QObject(parent), dani_(std::move(dani)) {}

QVariant Scena::scenario() const {
    return dani_->scenario ? QVariant(*dani_->scenario) : QVariant::fromValue(nullptr);
}

QVariant Scena::kroky() const {
    return dani_->kroky ? QVariant(*dani_->kroky) : QVariant::fromValue(nullptr);
}
