// NevidpravleniOcinky: "unsent marks", marks awaiting the service (docs/glossary.md).
#include "dani/NevidpravleniOcinky.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

void NevidpravleniOcinky::dodaty(const ZvitOcinky& zvit) {
    for (auto& z : zvity_) {
        if (z.tojZhe(zvit)) {
            z = zvit;
            return;
        }
    }
    zvity_.append(zvit);
}

void NevidpravleniOcinky::prybraty(const ZvitOcinky& zvit) {
    // Matches by operator==, whereas `dodaty` and `obyednaty` ask `tojZhe`.
    zvity_.removeAll(zvit);
}

void NevidpravleniOcinky::obyednaty(const QString& zberezheno) {
    for (const auto& z : zTekstu(zberezheno)) {
        // An entry already in memory stays as it is and its stored twin is skipped. Twins within
        // the stored text also shrink to the first one, since each is checked against the growing
        // list.
        const bool vzhe = std::any_of(zvity_.cbegin(), zvity_.cend(), [&](const ZvitOcinky& m) { return m.tojZhe(z); });
        if (!vzhe) zvity_.append(z);
    }
}

QString NevidpravleniOcinky::tekst() const {
    ordered_json masyv = ordered_json::array();
    for (const auto& z : zvity_) {
        masyv.push_back({{"login", z.login.toStdString()},
                         {"pass", z.pass.toStdString()},
                         {"imei", z.imei.toStdString()},
                         {"text", z.text.toStdString()},
                         {"kod", z.kod.toStdString()},
                         {"id", z.id.toStdString()},
                         {"mark", z.mark}});
    }
    return QString::fromStdString(masyv.dump());
}

QList<ZvitOcinky> NevidpravleniOcinky::zTekstu(const QString& tekst) {
    QList<ZvitOcinky> zvity;
    const ordered_json masyv = ordered_json::parse(tekst.toStdString(), nullptr, false);
    if (!masyv.is_array()) return zvity;
    auto tekstPolya = [](const ordered_json& o, const char* imya) {
        const auto it = o.find(imya);
        return it != o.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    for (const auto& o : masyv) {
        if (!o.is_object() || !o.contains("mark") || !o["mark"].is_number_integer()) continue;
        ZvitOcinky z;
        z.login = tekstPolya(o, "login");
        z.pass = tekstPolya(o, "pass");
        z.imei = tekstPolya(o, "imei");
        z.text = tekstPolya(o, "text");
        z.kod = tekstPolya(o, "kod");
        z.id = tekstPolya(o, "id");
        z.mark = o["mark"].get<int>();
        zvity.append(z);
    }
    return zvity;
}
