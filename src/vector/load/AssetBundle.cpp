/*
 * Reads whole files by joining prefix and key as they are, so a directory prefix must bring its
 * own trailing slash.
 */
#include "load/AssetBundle.h"

#include <QFile>
#include <stdexcept>

namespace tv {

AssetBundle::AssetBundle(QString prefix) : prefix_(std::move(prefix)) {}

const AssetBundle& AssetBundle::root() {
    // One shared instance, since bundles are compared by identity.
    static const AssetBundle bundle(QStringLiteral(":/"));
    return bundle;
}

QString AssetBundle::loadString(const QString& key) const {
    QFile file(prefix_ + key);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("Unable to load asset: " + key).toStdString());
    return QString::fromUtf8(file.readAll());
}

} // namespace tv
