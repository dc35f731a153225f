// Scena: "scene", the scene bundle of one variant (docs/glossary.md).
#include "Scena.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include "gra/FailyPaketa.h"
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

// The next node after `vuzol` in document order that is not inside it, or null past the end of
// `korin`'s subtree; `glybyna` follows the climb.
pugi::xml_node dali(pugi::xml_node vuzol, pugi::xml_node korin, int& glybyna) {
    while (vuzol != korin) {
        if (pugi::xml_node s = vuzol.next_sibling()) return s;
        vuzol = vuzol.parent();
        --glybyna;
    }
    return {};
}

// Removes every element marked for another language with its subtree, and fails for a tree
// that nests deeper than a scene may. The walk keeps no stack of its own (the nodes know their
// parents), so no depth of markup can exhaust the thread's stack; walking the tree instead of
// removing a selection never touches a node that went with an ancestor.
Result<void> prybratyInshiMovy(pugi::xml_node korin) {
    int glybyna = 1;
    for (pugi::xml_node vuzol = korin.first_child(); vuzol;) {
        if (vuzol.type() == pugi::node_element) {
            const pugi::xml_attribute mova = vuzol.attribute("data-scene-lang");
            if (mova && std::string_view(mova.value()) != "ukr") {
                int g = glybyna;
                const pugi::xml_node nastupnyi = dali(vuzol, korin, g);
                vuzol.parent().remove_child(vuzol);
                vuzol = nastupnyi;
                glybyna = g;
                continue;
            }
        }
        if (pugi::xml_node dytyna = vuzol.first_child()) {
            if (++glybyna > kMaxGlybynySceny)
                return fail(QStringLiteral("the scene nests elements more than %1 deep").arg(kMaxGlybynySceny));
            vuzol = dytyna;
            continue;
        }
        vuzol = dali(vuzol, korin, glybyna);
    }
    return success();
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
        if (auto r = prybratyInshiMovy(doc->document_element()); !r) return fail(r.error());
        std::ostringstream out;
        doc->save(out, "", pugi::format_raw | pugi::format_no_declaration);
        tekst = QString::fromStdString(out.str());
        // Indexed, so that a scene of many objects is not searched once per object.
        QHash<QString, std::size_t> mistse;
        std::size_t objektiv = 0;
        for (pugi::xml_node dytyna : doc->document_element().children()) {
            if (dytyna.type() != pugi::node_element) continue;
            if (++objektiv > kMaxObjektivSceny)
                return fail(QStringLiteral("the scene holds more than %1 objects").arg(kMaxObjektivSceny));
            const pugi::xml_attribute id = dytyna.attribute("id");
            if (!id) continue;
            const QString klyuch = QString::fromUtf8(id.value());
            // A repeated id takes the later element but keeps the first one's place.
            if (const auto isnuye = mistse.constFind(klyuch); isnuye != mistse.cend()) {
                dani->xmlMapId[*isnuye].second = dytyna;
            } else {
                mistse.insert(klyuch, dani->xmlMapId.size());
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
        auto bajty = prochytatyFail(shlyakh, kMaxScenyFaila);
        if (!bajty) return fail(QStringLiteral("the scene file %1 %2").arg(shlyakh, bajty.error()));
        return pidgotuiScenu(QString::fromUtf8(bajty.value()), zapyt);
    });
    co_return co_await robota;
}

QCoro::Task<Result<std::shared_ptr<ScenaDani>>> z4ytatyScenu(QString directory, QString vidnosnyi, ZapytSceny zapyt) {
    // Made before the await, as above.
    auto robota = QtConcurrent::run([directory, vidnosnyi, zapyt]() -> Result<std::shared_ptr<ScenaDani>> {
        auto bajty = prochytatyFailPaketa(directory, vidnosnyi, kMaxScenyFaila);
        if (!bajty) return fail(QStringLiteral("the scene file ") + bajty.error());
        return pidgotuiScenu(QString::fromUtf8(bajty.value()), zapyt);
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
