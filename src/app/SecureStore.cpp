/*
 * Keeps string values in the platform keychain through coroutines that run strictly one after
 * another. Each public operation takes a numbered ticket, waits until it is served, loads the
 * index of stored keys if that has not been done yet, and then works through the value helpers,
 * which split and rejoin long values. Those helpers rest on the raw calls, which run one keychain
 * job each. The first platform failure switches the raw calls to an in-memory map for the rest of
 * the run, without the layers above having to choose between the two.
 */
#include "app/SecureStore.h"

#include <QCoro/QCoroSignal>
#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QTimer>
#include <qt6keychain/keychain.h>
#include <memory>

Q_LOGGING_CATEGORY(lcSecure, "tovika.securestore")

namespace {

// The list of stored keys is itself a keychain entry, because the platform stores offer no
// listing of an application's entries.
const QString kIndexKey = QStringLiteral("tovika.index");
// A long value is stored as a header under its own key and pieces under derived keys. The
// pieces of a new value are written under a fresh generation before the header points at
// them, so an interrupted write leaves the previous value readable.
const QString kPiecesTag = QStringLiteral("\u0001tovika-pieces:");

// For key "results", generation "abc" and piece 0 this gives "results#abc#0".
QString pieceKey(const QString& key, const QString& generation, int i) {
    return key + QLatin1Char('#') + generation + QLatin1Char('#') + QString::number(i);
}

struct PieceHeader {
    QString generation;
    int count = 0;
};

// After the tag exactly "generation:count" is expected: "abc:3" gives generation "abc" with 3
// pieces. Anything else yields none, and the caller then treats the text as a plain value.
std::optional<PieceHeader> parseHeader(const QString& value) {
    if (!value.startsWith(kPiecesTag)) return std::nullopt;
    const QStringList parts = value.mid(kPiecesTag.size()).split(QLatin1Char(':'));
    if (parts.size() != 2) return std::nullopt;
    bool ok = false;
    const int count = parts[1].toInt(&ok);
    if (!ok || count < 0) return std::nullopt;
    return PieceHeader{parts[0], count};
}

// A missing entry is an ordinary answer, so it must not switch the store to memory.
bool isPlatformFailure(QKeychain::Error e) {
    return e != QKeychain::NoError && e != QKeychain::EntryNotFound;
}

template <typename Job>
struct JobDeleter {
    // The awaiting coroutine can resume inside the job's own finished signal, where deleting the
    // sender directly would be unsafe; deletion is left to the event loop.
    void operator()(Job* job) const { job->deleteLater(); }
};

} // namespace

// Ends the caller's turn however its coroutine leaves, so one failure cannot stall the queue.
class SecureStore::Turn {
public:
    explicit Turn(SecureStore* store) : store_(store) {}
    ~Turn() { store_->endTurn(); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    SecureStore* store_;
};

SecureStore::SecureStore(const QString& service, QObject* parent) : QObject(parent), service_(service) {}

// Every waiter wakes on turnFinished, so each checks its number again. With tickets 1 and 2
// waiting, the end of turn 0 wakes both, but only 1 goes on and 2 waits again.
QCoro::Task<void> SecureStore::waitTurn(quint64 ticket) {
    while (serving_ != ticket) co_await qCoro(this, &SecureStore::turnFinished);
}

void SecureStore::endTurn() {
    ++serving_;
    // Hand over from the event loop, not from inside the finishing coroutine.
    QTimer::singleShot(0, this, &SecureStore::turnFinished);
}

QCoro::Task<QMap<QString, QString>> SecureStore::readAll() {
    // Taken before the first suspension, so the order of calls fixes the order of execution.
    const quint64 ticket = nextTicket_++;
    co_await waitTurn(ticket);
    // Created only once the turn has come: its destructor advances the queue, which a caller still
    // waiting must not do.
    Turn turn(this);
    co_await loadIndex();
    QMap<QString, QString> all;
    const QStringList keys = index_;
    for (const QString& key : keys) {
        // The index can name a key that has no readable value; such a key is left out of the
        // result.
        if (auto v = co_await readValue(key)) all.insert(key, *v);
    }
    co_return all;
}

QCoro::Task<std::optional<QString>> SecureStore::read(QString key) {
    const quint64 ticket = nextTicket_++;
    co_await waitTurn(ticket);
    Turn turn(this);
    co_await loadIndex();
    co_return co_await readValue(key);
}

QCoro::Task<bool> SecureStore::write(QString key, QString value) {
    const quint64 ticket = nextTicket_++;
    co_await waitTurn(ticket);
    Turn turn(this);
    co_await loadIndex();
    if (!index_.contains(key)) {
        index_.append(key);
        // The index is saved before the value. An interruption then leaves a listed key without a
        // value, which readAll skips, rather than a stored value that readAll and eraseAll cannot
        // find.
        co_await saveIndex();
    }
    co_return co_await writeValue(key, value);
}

QCoro::Task<void> SecureStore::remove(QString key) {
    const quint64 ticket = nextTicket_++;
    co_await waitTurn(ticket);
    Turn turn(this);
    co_await loadIndex();
    // The value goes before its index entry, so an interrupted removal still leaves the key listed
    // for eraseAll.
    co_await removeValue(key);
    if (index_.removeAll(key) > 0) co_await saveIndex();
}

QCoro::Task<void> SecureStore::eraseAll() {
    const quint64 ticket = nextTicket_++;
    co_await waitTurn(ticket);
    Turn turn(this);
    co_await loadIndex();
    const QStringList keys = index_;
    for (const QString& key : keys) co_await removeValue(key);
    index_.clear();
    memory_.clear();
    // The index goes last, so that an interrupted erase can still find the remaining keys in the
    // next run.
    co_await rawDelete(kIndexKey);
}

QCoro::Task<std::optional<QString>> SecureStore::readValue(const QString& key) {
    auto value = co_await rawRead(key);
    if (!value) co_return std::nullopt;
    const auto header = parseHeader(*value);
    if (!header) co_return value;
    QString whole;
    for (int i = 0; i < header->count; ++i) {
        const auto piece = co_await rawRead(pieceKey(key, header->generation, i));
        // One lost piece makes the whole value absent; a shortened value is never returned.
        if (!piece) {
            qCWarning(lcSecure) << "a stored value is missing a piece; reading it as absent:" << key;
            co_return std::nullopt;
        }
        whole += *piece;
    }
    co_return whole;
}

QCoro::Task<bool> SecureStore::writeValue(const QString& key, const QString& value) {
    // The old header is read before it is overwritten, since it alone tells which pieces to clear
    // away afterwards.
    const auto old = co_await rawRead(key);
    const auto oldHeader = old ? parseHeader(*old) : std::nullopt;
    bool ok = true;
    // A short value that happens to start with the tag is stored in pieces too, as readValue could
    // otherwise take it for a header.
    if (value.size() <= kPieceChars && !value.startsWith(kPiecesTag)) {
        ok = co_await rawWrite(key, value);
    } else {
        // The current time in milliseconds, in base 36, keeps the new piece keys apart from those
        // of the previous value.
        const QString generation = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
        // Rounds up: 2500 units give (2500 + 999) / 1000 = 3 pieces, of 1000, 1000 and 500.
        const int count = int((value.size() + kPieceChars - 1) / kPieceChars);
        for (int i = 0; i < count && ok; ++i)
            ok = co_await rawWrite(pieceKey(key, generation, i), value.mid(qsizetype(i) * kPieceChars, kPieceChars));
        if (ok) ok = co_await rawWrite(key, kPiecesTag + generation + QLatin1Char(':') + QString::number(count));
    }
    // Old pieces are deleted only once the key no longer points at them.
    if (ok && oldHeader) {
        for (int i = 0; i < oldHeader->count; ++i) co_await rawDelete(pieceKey(key, oldHeader->generation, i));
    }
    // rawWrite also reports success for memory, so the flag decides whether the value counts as
    // stored.
    co_return ok && !inMemory_;
}

QCoro::Task<void> SecureStore::removeValue(const QString& key) {
    const auto old = co_await rawRead(key);
    // Pieces are deleted before the header, because without its generation and count their keys
    // could not be rebuilt.
    if (const auto header = old ? parseHeader(*old) : std::nullopt) {
        for (int i = 0; i < header->count; ++i) co_await rawDelete(pieceKey(key, header->generation, i));
    }
    co_await rawDelete(key);
}

QCoro::Task<void> SecureStore::loadIndex() {
    // The keychain copy is read once; from then on index_ is the working list and saveIndex writes
    // it back.
    if (indexLoaded_) co_return;
    indexLoaded_ = true;
    if (const auto raw = co_await rawRead(kIndexKey)) {
        // Keys are separated by line breaks, so a key must not contain one. Empty parts and
        // duplicates are dropped.
        for (const QString& key : raw->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (!index_.contains(key)) index_.append(key);
        }
    }
}

QCoro::Task<void> SecureStore::saveIndex() {
    co_await rawWrite(kIndexKey, index_.join(QLatin1Char('\n')));
}

QCoro::Task<std::optional<QString>> SecureStore::rawRead(const QString& key) {
    if (inMemory_) {
        const auto it = memory_.constFind(key);
        co_return it == memory_.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    std::unique_ptr<QKeychain::ReadPasswordJob, JobDeleter<QKeychain::ReadPasswordJob>> job(
        new QKeychain::ReadPasswordJob(service_));
    // The job would otherwise delete itself after finishing, while its error and text are still to
    // be read; the unique_ptr owns it instead.
    job->setAutoDelete(false);
    // With the fallback on, QtKeychain may store the secret unencrypted when no keychain is
    // available.
    job->setInsecureFallback(false);
    job->setKey(key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() == QKeychain::NoError) co_return job->textData();
    if (isPlatformFailure(job->error())) {
        fallBackToMemory(job->errorString());
        // The flag is now set, so this second call takes the memory branch and cannot recurse
        // further.
        co_return co_await rawRead(key);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> SecureStore::rawWrite(const QString& key, const QString& value) {
    if (!inMemory_) {
        std::unique_ptr<QKeychain::WritePasswordJob, JobDeleter<QKeychain::WritePasswordJob>> job(
            new QKeychain::WritePasswordJob(service_));
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        job->setKey(key);
        job->setTextData(value);
        job->start();
        co_await qCoro(job.get(), &QKeychain::Job::finished);
        if (job->error() == QKeychain::NoError) co_return true;
        // Any error counts here, unlike in rawRead; the value is then kept in memory below.
        fallBackToMemory(job->errorString());
    }
    memory_.insert(key, value);
    co_return true;
}

QCoro::Task<void> SecureStore::rawDelete(const QString& key) {
    if (!inMemory_) {
        std::unique_ptr<QKeychain::DeletePasswordJob, JobDeleter<QKeychain::DeletePasswordJob>> job(
            new QKeychain::DeletePasswordJob(service_));
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        job->setKey(key);
        job->start();
        co_await qCoro(job.get(), &QKeychain::Job::finished);
        // A refusal to delete one entry does not condemn the whole store, so it stays on the
        // keychain.
        if (isPlatformFailure(job->error()) && job->error() != QKeychain::CouldNotDeleteEntry)
            fallBackToMemory(job->errorString());
    }
    memory_.remove(key);
}

void SecureStore::fallBackToMemory(const QString& why) {
    // The switch is one-way and logged once; nothing sets the flag back during the run.
    if (inMemory_) return;
    inMemory_ = true;
    // Only the platform's reason is logged: never a key's value.
    qCWarning(lcSecure).noquote() << "the platform's secure store is unavailable (" << why
                                  << "); secrets are kept in memory for this run only";
}

// The service name is fixed by the first call, so the application name must be set before it.
SecureStore& secureStore() {
    // The application's own name ("Tovika") is the service name. A test binary keeps its own
    // executable name, so test programs running side by side never share entries.
    static SecureStore* store = new SecureStore(
        QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Tovika") : QCoreApplication::applicationName());
    return *store;
}
