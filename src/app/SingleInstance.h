#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

/// One running app per user. Two windows on one device would each write the whole results
/// table and queue from memory, and the last writer would drop the other's marks; so a second
/// start only asks the running one to show its window, and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    /// The lock and the address under the user's runtime folder; a test gives its own folder.
    explicit SingleInstance(QString folder = defaultFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;
    static QString defaultFolder();

    /// True when this process is the only one: it holds the lock and listens for later
    /// starts. False when another runs; it has then been asked to show its window.
    bool claim();

signals:
    /// A later start asked for the window.
    void showRequested();

private:
    QString folder_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
};
