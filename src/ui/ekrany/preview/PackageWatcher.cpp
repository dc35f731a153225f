// PackageWatcher: notices saves in a materials folder.
#include "PackageWatcher.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

PackageWatcher::PackageWatcher(const QString& root, int settleMs, QObject* parent)
    : QObject(parent), root_(QDir(root).absolutePath()) {
    // Starting a running timer restarts it: with 200 ms, changes at 0 and 150 ms give one report
    // at 350 ms.
    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    connect(&settle_, &QTimer::timeout, this, &PackageWatcher::settle);
    // A save is often several writes (truncate, write, rename): the report waits for quiet.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
    QStringList folders;
    // This first scan is the baseline that settle() compares with, so files already present are
    // not reported as new.
    stamps_ = scan(folders);
    watcher_.addPaths(folders);
    for (auto it = stamps_.cbegin(); it != stamps_.cend(); ++it) watcher_.addPath(root_ + QLatin1Char('/') + it.key());
}

QHash<QString, PackageWatcher::Stamp> PackageWatcher::scan(QStringList& folders) const {
    QHash<QString, Stamp> out;
    // The iterator yields only what lies below the root, so the root itself is put in by hand.
    folders = {root_};
    const QDir base(root_);
    QDirIterator it(root_, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink()) continue; // nothing outside the package is followed
        if (info.isDir()) {
            folders << info.absoluteFilePath();
            continue;
        }
        out.insert(base.relativeFilePath(info.absoluteFilePath()),
                   {info.lastModified().toMSecsSinceEpoch(), info.size()});
    }
    return out;
}

// Compares a fresh scan with the stored stamps, so the report rests on modification time and size,
// not on which signal arrived.
void PackageWatcher::settle() {
    QStringList folders;
    const QHash<QString, Stamp> now = scan(folders);
    QStringList files;
    // No file has size -1, so a new file differs from this default even when it is empty.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (stamps_.value(it.key(), Stamp{-1, -1}) != it.value()) files << it.key();
    // Files gone from the new scan count as changed too.
    for (auto it = stamps_.cbegin(); it != stamps_.cend(); ++it)
        if (!now.contains(it.key())) files << it.key();
    stamps_ = now;
    // Re-armed every time: a file replaced by a rename is a new file to the system.
    if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    watcher_.addPaths(folders);
    QStringList paths;
    for (auto it = now.cbegin(); it != now.cend(); ++it) paths << root_ + QLatin1Char('/') + it.key();
    if (!paths.isEmpty()) watcher_.addPaths(paths);
    // This exit comes after the re-arming, because a save that leaves the stamps equal may still
    // have replaced a watched file.
    if (files.isEmpty()) return;
    // Hash order is arbitrary; sorting gives listeners a stable list.
    files.sort();
    emit changed(files);
}
