// StepList: the step list of a variant.
#include "ui/ekrany/shablony/StepList.h"

namespace {

// The group a step names: its second character when it begins with "g", else nothing.
std::optional<QString> grupaKroku(const QString& krok) {
    if (krok.size() < 2 || krok.at(0) != QLatin1Char('g')) return std::nullopt;
    return krok.mid(1, 1);
}

} // namespace

bool StepList::dozvoleno(const QString& grupa) const {
    if (!kroky_ || kroky_->isEmpty()) return true;
    const auto g = grupaKroku(kroky_->front());
    return g && *g == grupa;
}

void StepList::vykonano() {
    if (kroky_ && !kroky_->isEmpty()) kroky_->removeFirst();
}

std::optional<QString> StepList::nastupnaGrupa() const {
    if (!kroky_ || kroky_->isEmpty()) return std::nullopt;
    return grupaKroku(kroky_->front()).value_or(QString());
}

QStringList StepList::vidkynutyNezdiisnenni(const std::function<bool(const QString&)>& mozhlyva) {
    QStringList dropped;
    while (kroky_ && !kroky_->isEmpty()) {
        const auto g = grupaKroku(kroky_->front());
        if (g && mozhlyva(*g)) break;
        dropped << kroky_->takeFirst();
    }
    return dropped;
}
