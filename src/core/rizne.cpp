// rizne: "miscellaneous", small shared helpers of the application (docs/glossary.md).
#include "core/rizne.h"

#include <QFile>

QString daiSvgAsset(const QString& name) {
    QFile file(QStringLiteral(":/") + name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}
