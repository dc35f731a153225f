#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcInstance, "tovika.instance")

namespace {

QString socketPath(const QString& folder) {
    return folder + QStringLiteral("/tovika.socket");
}

// The running app may be busy for a moment (a start-up, a dialog); long enough for that,
// short enough that a second start never seems to hang.
constexpr int kWaitMs = 2000;

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), lock_(folder_ + QStringLiteral("/tovika.lock")) {
    // Never stale by age: the app may run for days. A lock whose process is gone (killed, or
    // the machine lost power) is taken over all the same, since the lock file names its owner.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return dir;
}

bool SingleInstance::claim() {
    QDir().mkpath(folder_);
    if (!lock_.tryLock(0)) {
        if (lock_.error() != QLockFile::LockFailedError) {
            // No lock can be made (a read-only folder): run rather than refuse to start.
            qCWarning(lcInstance) << "cannot make the single-instance lock in" << folder_;
            return true;
        }
        QLocalSocket socket;
        socket.connectToServer(socketPath(folder_));
        if (socket.waitForConnected(kWaitMs)) {
            socket.write("show\n");
            socket.waitForBytesWritten(kWaitMs);
            socket.disconnectFromServer();
        }
        return false;
    }
    // The lock is ours, so a socket left behind by a killed run is nobody's.
    QLocalServer::removeServer(socketPath(folder_));
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath(folder_))) {
        qCWarning(lcInstance) << "a later start cannot reach this window:" << server_->errorString();
        return true;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("show")) emit showRequested();
            });
        }
    });
    return true;
}
