#pragma once

#include "core/PlatformStore.h"
#include "core/Result.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>
#include <chrono>
#include <memory>
#include <optional>

/// The secure store: the platform's encrypted key-value store under the application's own
/// service name. Operations run one at a time, in the order issued, even when callers do not
/// wait for them. A value too long for some platforms' stores is kept in pieces, transparently.
/// When the platform store fails, a written value is kept in memory for the rest of the run
/// (never anywhere in the clear) and the platform store is tried again at the next operation;
/// a deletion it refused is remembered on disk (the key names only) and done again before
/// anything is read, in this run or the next.
class SecureStore : public QObject {
    Q_OBJECT
public:
    /// The platform's store (QtKeychain) under the service name.
    explicit SecureStore(const QString& service = QStringLiteral("Tovika"), QObject* parent = nullptr);
    /// Another platform store, e.g. a stand-in that can fail on purpose.
    SecureStore(const QString& service, std::unique_ptr<PlatformStore> platform, QObject* parent = nullptr);
    ~SecureStore() override;

    /// Every key the application has stored, with its value.
    QCoro::Task<QMap<QString, QString>> readAll();
    /// One value, or none when the key is absent.
    QCoro::Task<std::optional<QString>> read(QString key);
    /// One value, none when the key is absent, or a failure when the platform store could not
    /// be read: a value that must not be taken for absent and then overwritten.
    QCoro::Task<Result<std::optional<QString>>> readChecked(QString key);
    /// Stores one value; fails (saying why) when it could only be kept in memory for this run.
    QCoro::Task<Result<void>> write(QString key, QString value);
    /// Removes one key.
    QCoro::Task<void> remove(QString key);
    /// Removes every key the application has stored.
    QCoro::Task<void> eraseAll();

    /// Runs the event loop until every operation issued so far has finished, at most `limit`;
    /// true when they all finished. For the end of the process, whose writes nobody awaits.
    bool finishPending(std::chrono::milliseconds limit);

    /// Forgets what this run has learnt about the platform store (the key list, values kept in
    /// memory, deletions still to do), as a process started afresh would; only when idle.
    void dropCachedState();

    /// True while the platform store fails and values are kept for this run only.
    bool inMemoryOnly() const { return failing_; }
    /// Values longer than this many UTF-16 code units are split (Windows refuses blobs over 2,560 bytes).
    static constexpr int kPieceChars = 1000;

signals:
    void turnFinished();
    /// The platform store stopped taking values (once per failure, not per operation).
    void platformUnavailable(const QString& why);

private:
    class Turn;
    QCoro::Task<void> waitTurn(quint64 ticket);
    void endTurn();
    bool idle() const { return serving_ == nextTicket_; }

    QCoro::Task<std::optional<QString>> readValue(const QString& key);
    QCoro::Task<Result<void>> writeValue(const QString& key, const QString& value);
    QCoro::Task<void> removeValue(const QString& key);
    QCoro::Task<void> prepare();
    QCoro::Task<void> saveIndex();
    QCoro::Task<void> redoRemovals();

    // Platform access with the fallbacks above.
    QCoro::Task<std::optional<QString>> rawRead(const QString& key);
    QCoro::Task<Result<void>> rawWrite(const QString& key, const QString& value);
    QCoro::Task<void> rawDelete(const QString& key);
    void platformFailed(const QString& why);
    void platformWorked();
    void savePendingRemovals() const;

    QString service_;
    std::unique_ptr<PlatformStore> platform_;
    QString pendingFile_;
    quint64 nextTicket_ = 0;
    quint64 serving_ = 0;
    bool failing_ = false;
    bool readFailed_ = false; // a platform read failed since the flag was last cleared
    bool prepared_ = false;
    bool indexLoaded_ = false;
    QStringList index_;             // keys the application stored, for readAll and eraseAll
    QMap<QString, QString> memory_; // values the platform store refused to take in this run
    QStringList pendingRemovals_;   // keys the platform store refused to delete
};

/// The process-wide secure store, under the application's name. Its writes still running when
/// the application quits are finished first (for at most 3 seconds).
SecureStore& secureStore();
/// Puts the process-wide secure store on another platform store (a stand-in that fails on
/// purpose, or one that watches the writes); only before the first use of `secureStore()`.
void useProcessPlatformStore(std::unique_ptr<PlatformStore> platform);
