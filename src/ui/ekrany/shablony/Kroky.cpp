// Kroky: "steps", the step list of a variant (docs/glossary.md).
#include "ui/ekrany/shablony/Kroky.h"

namespace {

// The group a step names: its second character when it begins with "g", else nothing.
std::optional<QString> grupaKroku(const QString& krok) {
    if (krok.size() < 2 || krok.at(0) != QLatin1Char('g')) return std::nullopt;
    return krok.mid(1, 1);
}

} // namespace

bool Kroky::dozvoleno(const QString& grupa) const {
    if (!kroky_ || kroky_->isEmpty()) return true;
    const auto g = grupaKroku(kroky_->front());
    return g && *g == grupa;
}

void Kroky::vykonano() {
    if (kroky_ && !kroky_->isEmpty()) kroky_->removeFirst();
}

std::optional<QString> Kroky::nastupnaGrupa() const {
    if (!kroky_ || kroky_->isEmpty()) return std::nullopt;
    return grupaKroku(kroky_->front()).value_or(QString());
}

QStringList Kroky::vidkynutyNezdiisnenni(const std::function<bool(const QString&)>& mozhlyva) {
    QStringList dropped;
    while (kroky_ && !kroky_->isEmpty()) {
        const auto g = grupaKroku(kroky_->front());
        if (g && mozhlyva(*g)) break;
        dropped << kroky_->takeFirst();
    }
    return dropped;
}
