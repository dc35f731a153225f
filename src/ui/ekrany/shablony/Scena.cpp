#include "Scena.h"

#include <algorithm>
#include <sstream>

Result<std::unique_ptr<Scena>> Scena::pidhotuvaty(const QString& tekst, const std::optional<QString>& scenario,
                                                  bool pershaScena) {
    std::unique_ptr<Scena> s(new Scena);
    QString text = tekst;
    // Authors mark hit areas with a fully transparent fill; made 0.01 they are still
    // invisible but drawn, so they count for the objects' bounds.
    text.replace(QStringLiteral("fill-opacity=\"0\""), QStringLiteral("fill-opacity=\"0.01\""));

    s->xml_ = std::make_unique<pugi::xml_document>();
    const QByteArray utf8 = text.toUtf8();
    const pugi::xml_parse_result parsed = s->xml_->load_buffer(utf8.constData(), std::size_t(utf8.size()));
    if (!parsed) return fail(QStringLiteral("scene is not well-formed XML: %1").arg(parsed.description()));
    for (const pugi::xpath_node& n : s->xml_->select_nodes("//*[@data-scene-lang]")) {
        pugi::xml_node el = n.node();
        if (std::string_view(el.attribute("data-scene-lang").value()) != "ukr") el.parent().remove_child(el);
    }
    std::ostringstream out;
    s->xml_->save(out, "", pugi::format_raw);
    s->tekst_ = QString::fromStdString(out.str());

    QStringList ids;
    for (pugi::xml_node el = s->korin().first_child(); el; el = el.next_sibling()) {
        if (el.type() != pugi::node_element) continue;
        const pugi::xml_attribute id = el.attribute("id");
        if (!id) continue;
        const QString key = QString::fromUtf8(id.value());
        auto same =
            std::find_if(s->xmlMapId_.begin(), s->xmlMapId_.end(), [&](const auto& e) { return e.first == key; });
        // A repeated id keeps its first place but points at the later element.
        if (same != s->xmlMapId_.end()) {
            same->second = el;
        } else {
            s->xmlMapId_.emplace_back(key, el);
            ids << key;
        }
    }
    try {
        s->svg_ = std::make_unique<tv::SvgDOMManager>(tv::SvgDOMManager::fromString(s->tekst_, ids));
    } catch (const std::exception& e) {
        return fail(QStringLiteral("scene could not be read: %1").arg(QString::fromUtf8(e.what())));
    }
    s->scenario_ = scenario;
    if (scenario && !scenario->isEmpty()) s->kroky_ = scenario->split(QLatin1Char(','));
    s->pershaScena_ = pershaScena;
    return s;
}

pugi::xml_node Scena::element(const QString& id) const {
    for (const auto& [key, el] : xmlMapId_)
        if (key == id) return el;
    return {};
}
