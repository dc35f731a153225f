#pragma once

#include <QString>

namespace tv {

/// A place the application's built-in files are read from, by their "assets/..." names.
/// Sources of two bundles are different cache keys even for equal names, so a bundle is
/// compared by identity.
class AssetBundle {
public:
    /// Files under a resource or directory prefix (":/" for Qt's resource system).
    explicit AssetBundle(QString prefix);
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    /// The application's own bundle: Qt's resource system.
    static const AssetBundle& root();

    /// The text of an asset as UTF-8. Throws std::runtime_error "Unable to load asset: " +
    /// key when it does not exist. Safe on any thread.
    QString loadString(const QString& key) const;

    const QString& prefix() const { return prefix_; }

private:
    QString prefix_;
};

} // namespace tv
