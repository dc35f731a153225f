#pragma once

#include <QString>
#include <optional>

/// Where the queue of undelivered marks goes while the secure store cannot take it (a locked
/// keyring, a daemon that keeps failing): a file in the application's data folder, replaced
/// whole on every write so that a kill leaves the old or the new queue, never a torn one. It
/// holds what the queue holds (login, collection, task, mark) and no secret. The queue is
/// merged back from it and the file removed once the secure store has taken the queue again.
class MarksFallbackFile {
public:
    /// The file under the application's data folder; a test may give its own.
    explicit MarksFallbackFile(QString path = defaultPath());
    static QString defaultPath();

    /// The queue's stored form as last written, none when there is no file.
    std::optional<QString> read() const;
    /// Replaces the file with the queue's stored form; false when it could not be written.
    bool write(const QString& queue) const;
    void remove() const;
    bool exists() const;
    const QString& path() const { return path_; }

private:
    QString path_;
};
