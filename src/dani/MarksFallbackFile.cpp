#include "dani/MarksFallbackFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcFallback, "tovika.marksfallback")

MarksFallbackFile::MarksFallbackFile(QString path) : path_(std::move(path)) {}

QString MarksFallbackFile::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/undelivered-marks.json");
}

std::optional<QString> MarksFallbackFile::read() const {
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(f.readAll());
}

bool MarksFallbackFile::write(const QString& queue) const {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile f(path_);
    // Written to a temporary file and renamed over the old one: a kill or a full disk in the
    // middle leaves the previous queue, which is still the pupil's.
    if (!f.open(QIODevice::WriteOnly) || f.write(queue.toUtf8()) < 0 || !f.flush() || !f.commit()) {
        qCWarning(lcFallback) << "cannot write the undelivered marks to" << path_;
        return false;
    }
    return true;
}

void MarksFallbackFile::remove() const {
    if (QFile::exists(path_) && !QFile::remove(path_))
        qCWarning(lcFallback) << "cannot remove" << path_ << "though the secure store holds its marks";
}

bool MarksFallbackFile::exists() const {
    return QFile::exists(path_);
}
