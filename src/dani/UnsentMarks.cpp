// UnsentMarks: marks awaiting the service.
#include "dani/UnsentMarks.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

void UnsentMarks::dodaty(const ZvitOcinky& zvit) {
    for (auto& z : zvity_) {
        if (z.tojZhe(zvit)) {
            z.mark = std::max(z.mark, zvit.mark);
            return;
        }
    }
    zvity_.append(zvit);
}

void UnsentMarks::prybraty(const ZvitOcinky& zvit) {
    zvity_.removeAll(zvit);
}

void UnsentMarks::prybratyAkaunt(const QString& login) {
    zvity_.removeIf([&](const ZvitOcinky& z) { return z.login == login; });
}

void UnsentMarks::obyednaty(const QString& zberezheno) {
    // The better mark of a task wins, wherever it was kept: the service keeps the best one too.
    for (const auto& z : zTekstu(zberezheno)) dodaty(z);
}

QList<ZvitOcinky> UnsentMarks::akauntu(const QString& login) const {
    QList<ZvitOcinky> zvity;
    for (const auto& z : zvity_) {
        if (z.login == login) zvity.append(z);
    }
    return zvity;
}

QString UnsentMarks::tekst() const {
    ordered_json masyv = ordered_json::array();
    for (const auto& z : zvity_) {
        masyv.push_back({{"login", z.login.toStdString()},
                         {"kod", z.kod.toStdString()},
                         {"id", z.id.toStdString()},
                         {"mark", z.mark}});
    }
    return QString::fromStdString(masyv.dump());
}

QList<ZvitOcinky> UnsentMarks::zTekstu(const QString& tekst) {
    QList<ZvitOcinky> zvity;
    const ordered_json masyv = ordered_json::parse(tekst.toStdString(), nullptr, false);
    if (!masyv.is_array()) return zvity;
    auto tekstPolya = [](const ordered_json& o, const char* imya) {
        const auto it = o.find(imya);
        return it != o.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    // Reports queued by earlier versions also held the password and the document sent; only
    // what identifies the mark is taken, and the queue is stored again without the rest.
    for (const auto& o : masyv) {
        if (!o.is_object() || !o.contains("mark") || !o["mark"].is_number_integer()) continue;
        ZvitOcinky z;
        z.login = tekstPolya(o, "login");
        z.kod = tekstPolya(o, "kod");
        z.id = tekstPolya(o, "id");
        z.mark = o["mark"].get<int>();
        if (z.login.isEmpty() || z.kod.isEmpty() || z.id.isEmpty()) continue;
        zvity.append(z);
    }
    return zvity;
}
