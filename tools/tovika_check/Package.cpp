// A package opened for checking.
#include "Package.h"

#include <QDir>
#include <QFileInfo>

#include "ustanovka/Unpacker.h"

namespace tovika::check {

// A directory is used in place, and one that holds the content file itself wins over its
// "materials" subfolder. Only a plain file goes on to be unpacked. Each refusal returns a message,
// never a half-filled package.
Result<Package> Package::open(const QString& path) {
    const QFileInfo info(path);
    Package p;
    if (info.isDir()) {
        const QDir dir(path);
        if (dir.exists(QStringLiteral("tutorialu.json"))) {
            p.materials_ = dir.absolutePath();
        } else if (dir.exists(QStringLiteral("materials/tutorialu.json"))) {
            p.materials_ = dir.absoluteFilePath(QStringLiteral("materials"));
        } else {
            return fail(QStringLiteral("%1 holds no tutorialu.json, neither itself nor in materials/").arg(path));
        }
        return p;
    }
    if (!info.isFile()) return fail(QStringLiteral("%1 does not exist").arg(path));
    // Shared ownership lets the package be copied although QTemporaryDir can't be. The directory
    // is removed with the last copy, so the materials path must not be used after that. A set
    // pointer is also what archive() reports.
    p.unpacked_ = std::make_shared<QTemporaryDir>();
    if (!p.unpacked_->isValid()) return fail(QStringLiteral("no temporary directory to unpack into"));
    if (auto r = rozpakuvatyArkhiv(info.absoluteFilePath(), p.unpacked_->path(), kMaxRozpakovano); !r)
        return fail(QStringLiteral("the app's installer refuses the archive: %1").arg(r.error()));
    p.materials_ = p.unpacked_->path() + QStringLiteral("/materials");
    if (!QFileInfo::exists(p.materials_ + QStringLiteral("/tutorialu.json")))
        return fail(QStringLiteral("the archive holds no materials/tutorialu.json: every entry must lie under "
                                   "\"materials/\""));
    return p;
}

} // namespace tovika::check
