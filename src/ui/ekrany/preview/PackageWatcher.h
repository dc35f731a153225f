// PackageWatcher: notices saves in a materials folder.
#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

/// Watches every file and folder under a directory and reports, once the saving has settled,
/// which files were written, created or removed. Editors often save by writing a new file
/// and renaming it over the old one, which ends the watch of the old file: every report
/// re-arms the watch on the files as they now are.
class PackageWatcher : public QObject {
    Q_OBJECT

public:
    /// Watches `root`; reports come `settleMs` after the last change seen.
    explicit PackageWatcher(const QString& root, int settleMs = 200, QObject* parent = nullptr);

    const QString& root() const { return root_; }

signals:
    /// The files (relative to the root, "/" separated) that changed since the last report.
    void changed(const QStringList& files);

private:
    struct Stamp {
        qint64 modified = 0;
        qint64 size = 0;
        bool operator==(const Stamp&) const = default;
    };
    QHash<QString, Stamp> scan(QStringList& folders) const;
    void settle();

    QString root_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    QHash<QString, Stamp> stamps_;
};
