// JsonText: the text form of JSON values.
#include "dani/JsonText.h"

#include <QLocale>
#include <cmath>

QString tekstDijsnogo(double v) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    QString t = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e'))) t += QStringLiteral(".0");
    return t;
}

QString tekstZJson(const nlohmann::ordered_json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_null()) return QStringLiteral("null");
    if (v.is_number_integer()) return QString::fromStdString(v.dump());
    if (v.is_number_float()) return tekstDijsnogo(v.get<double>());
    return QString::fromStdString(v.dump());
}
