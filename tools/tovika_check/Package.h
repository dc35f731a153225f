// A package opened for checking: an archive unpacked as the app's installer does, or a
// materials directory as it lies.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/Result.h"

namespace tovika::check {

class Package {
public:
    /// Opens `path`: a .zip archive is unpacked into a temporary directory with the installer's
    /// own steps (so scene entries get its rewrite); a directory may be the materials directory
    /// itself or the folder that holds "materials".
    static Result<Package> open(const QString& path);

    /// The materials directory: every path of the content file is appended to it.
    const QString& materials() const { return materials_; }
    /// True when the package came as an archive (its scenes went through the installer's rewrite).
    bool archive() const { return bool(unpacked_); }

private:
    QString materials_;
    std::shared_ptr<QTemporaryDir> unpacked_;
};

} // namespace tovika::check
