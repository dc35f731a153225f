#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>
#include <optional>

/// The secure store: the platform's encrypted key-value store (QtKeychain) under the
/// application's own service name. Operations run one at a time, in the order issued, even
/// when callers do not wait for them. A value too long for some platforms' stores is kept in
/// pieces, transparently. When the platform store is missing or refuses, values live in
/// memory for the rest of the run; they are never written anywhere in the clear.
class SecureStore : public QObject {
    Q_OBJECT
public:
    explicit SecureStore(const QString& service = QStringLiteral("Tovika"), QObject* parent = nullptr);

    /// Every key the application has stored, with its value.
    QCoro::Task<QMap<QString, QString>> readAll();
    /// One value, or none when the key is absent.
    QCoro::Task<std::optional<QString>> read(QString key);
    /// Stores one value; false when it could only be kept in memory.
    QCoro::Task<bool> write(QString key, QString value);
    /// Removes one key.
    QCoro::Task<void> remove(QString key);
    /// Removes every key the application has stored.
    QCoro::Task<void> eraseAll();

    /// True once the platform store failed and values are kept for this run only.
    bool inMemoryOnly() const { return inMemory_; }
    /// Values longer than this many UTF-16 code units are split (Windows refuses blobs over 2,560 bytes).
    static constexpr int kPieceChars = 1000;

signals:
    void turnFinished();

private:
    class Turn;
    QCoro::Task<void> waitTurn(quint64 ticket);
    void endTurn();

    QCoro::Task<std::optional<QString>> readValue(const QString& key);
    QCoro::Task<bool> writeValue(const QString& key, const QString& value);
    QCoro::Task<void> removeValue(const QString& key);
    QCoro::Task<void> loadIndex();
    QCoro::Task<void> saveIndex();

    // Raw keychain access; a platform failure switches the store to memory.
    QCoro::Task<std::optional<QString>> rawRead(const QString& key);
    QCoro::Task<bool> rawWrite(const QString& key, const QString& value);
    QCoro::Task<void> rawDelete(const QString& key);
    void fallBackToMemory(const QString& why);

    QString service_;
    quint64 nextTicket_ = 0;
    quint64 serving_ = 0;
    bool inMemory_ = false;
    bool indexLoaded_ = false;
    QStringList index_;             // keys the application stored, for readAll and eraseAll
    QMap<QString, QString> memory_; // the values of this run once the platform store failed
};

/// The process-wide secure store, under the application's name.
SecureStore& secureStore();
