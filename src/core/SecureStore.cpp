#include "core/SecureStore.h"

#include "core/AskOnceStore.h"
#include "core/KeychainStore.h"

#include "core/NextSignal.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSecure, "tovika.securestore")

namespace {

// The list of stored keys is itself an entry, because the platform stores offer no listing
// of an application's entries.
const QString kIndexKey = QStringLiteral("tovika.index");
// A long value is stored as a header under its own key and pieces under derived keys. The
// pieces of a new value are written under a fresh generation before the header points at
// them, so an interrupted write leaves the previous value readable.
const QString kPiecesTag = QStringLiteral("\u0001tovika-pieces:");

QString pieceKey(const QString& key, const QString& generation, int i) {
    return key + QLatin1Char('#') + generation + QLatin1Char('#') + QString::number(i);
}

struct PieceHeader {
    QString generation;
    int count = 0;
};

std::optional<PieceHeader> parseHeader(const QString& value) {
    if (!value.startsWith(kPiecesTag)) return std::nullopt;
    const QStringList parts = value.mid(kPiecesTag.size()).split(QLatin1Char(':'));
    if (parts.size() != 2) return std::nullopt;
    bool ok = false;
    const int count = parts[1].toInt(&ok);
    if (!ok || count < 0) return std::nullopt;
    return PieceHeader{parts[0], count};
}

// Random, not the clock: two writes of one key within a millisecond would otherwise share a
// generation, and the second would delete the pieces it had just written.
QString freshGeneration(const std::optional<PieceHeader>& old) {
    QString g;
    do {
        g = QString::number(QRandomGenerator::global()->generate64(), 36);
    } while (old && old->generation == g);
    return g;
}

// Key names only (never a value): what the platform store still has to delete.
QString pendingFileFor(const QString& service) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QByteArray id = QCryptographicHash::hash(service.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return dir + QStringLiteral("/securestore-") + QString::fromLatin1(id) + QStringLiteral(".pending");
}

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

SecureStore::SecureStore(const QString& service, QObject* parent)
    : SecureStore(service, std::make_unique<AskOnceStore>(std::make_unique<KeychainStore>(service)), parent) {}

SecureStore::SecureStore(const QString& service, std::unique_ptr<PlatformStore> platform, QObject* parent)
    : QObject(parent), service_(service), platform_(std::move(platform)), pendingFile_(pendingFileFor(service)) {}

SecureStore::~SecureStore() = default;

QCoro::Task<void> SecureStore::waitTurn(quint64 ticket) {
    while (serving_ != ticket) co_await NextSignal(this, &SecureStore::turnFinished);
}

void SecureStore::endTurn() {
    ++serving_;
    // Hand over from the event loop, not from inside the finishing coroutine.
    QTimer::singleShot(0, this, &SecureStore::turnFinished);
}

bool SecureStore::finishPending(std::chrono::milliseconds limit) {
    if (idle()) return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &SecureStore::turnFinished, &loop, [this, &loop] {
        if (idle()) loop.quit();
    });
    deadline.start(limit);
    loop.exec();
    if (!idle()) qCWarning(lcSecure) << "secure store operations still unfinished at exit:" << nextTicket_ - serving_;
    return idle();
}

void SecureStore::dropCachedState() {
    failing_ = false;
    prepared_ = false;
    indexLoaded_ = false;
    index_.clear();
    memory_.clear();
    pendingRemovals_.clear();
}

QCoro::Task<QMap<QString, QString>> SecureStore::readAll() {
    const quint64 ticket = nextTicket_++;
    co_await waitTurn(ticket);
    Turn turn(this);
    co_await prepare();
    QMap<QString, QString> all;
    const QStringList keys = index_;
    for (const QString& key : keys) {
        if (auto v = co_await readValue(key)) all.insert(key, *v);
    }
    co_return all;
}

QCoro::Task<std::optional<QString>> SecureStore::read(QString key) {
    const quint64 ticket = nextTicket_++;
    co_await waitTurn(ticket);
    Turn turn(this);
    co_await prepare();
    co_return co_await readValue(key);
}

QCoro::Task<Result<std::optional<QString>>> SecureStore::readChecked(QString key) {
    const quint64 ticket = nextTicket_++;
    co_await waitTurn(ticket);
    Turn turn(this);
    co_await prepare();
    readFailed_ = false;
    auto value = co_await readValue(key);
    if (readFailed_) co_return fail(QStringLiteral("the platform's secure store could not be read"));
    co_return value;
}

QCoro::Task<Result<void>> SecureStore::write(QString key, QString value) {
    const quint64 ticket = nextTicket_++;
    co_await waitTurn(ticket);
    Turn turn(this);
    co_await prepare();
    if (!index_.contains(key)) {
        index_.append(key);
        co_await saveIndex();
    }
    co_return co_await writeValue(key, value);
}

QCoro::Task<void> SecureStore::remove(QString key) {
    const quint64 ticket = nextTicket_++;
    co_await waitTurn(ticket);
    Turn turn(this);
    co_await prepare();
    co_await removeValue(key);
    if (index_.removeAll(key) > 0) co_await saveIndex();
}

QCoro::Task<void> SecureStore::eraseAll() {
    const quint64 ticket = nextTicket_++;
    co_await waitTurn(ticket);
    Turn turn(this);
    co_await prepare();
    const QStringList keys = index_;
    for (const QString& key : keys) co_await removeValue(key);
    index_.clear();
    memory_.clear();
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
        if (!piece) {
            qCWarning(lcSecure) << "a stored value is missing a piece; reading it as absent:" << key;
            co_return std::nullopt;
        }
        whole += *piece;
    }
    co_return whole;
}

QCoro::Task<Result<void>> SecureStore::writeValue(const QString& key, const QString& value) {
    const auto old = co_await rawRead(key);
    const auto oldHeader = old ? parseHeader(*old) : std::nullopt;
    Result<void> written = success();
    if (value.size() <= kPieceChars && !value.startsWith(kPiecesTag)) {
        written = co_await rawWrite(key, value);
    } else {
        const QString generation = freshGeneration(oldHeader);
        const int count = int((value.size() + kPieceChars - 1) / kPieceChars);
        for (int i = 0; i < count && written; ++i)
            written =
                co_await rawWrite(pieceKey(key, generation, i), value.mid(qsizetype(i) * kPieceChars, kPieceChars));
        if (written)
            written = co_await rawWrite(key, kPiecesTag + generation + QLatin1Char(':') + QString::number(count));
    }
    if (written && oldHeader) {
        for (int i = 0; i < oldHeader->count; ++i) co_await rawDelete(pieceKey(key, oldHeader->generation, i));
    }
    co_return written;
}

QCoro::Task<void> SecureStore::removeValue(const QString& key) {
    const auto old = co_await rawRead(key);
    if (const auto header = old ? parseHeader(*old) : std::nullopt) {
        for (int i = 0; i < header->count; ++i) co_await rawDelete(pieceKey(key, header->generation, i));
    }
    co_await rawDelete(key);
}

QCoro::Task<void> SecureStore::prepare() {
    if (!prepared_) {
        prepared_ = true;
        QFile pending(pendingFile_);
        if (pending.open(QIODevice::ReadOnly)) {
            for (const QString& key : QString::fromUtf8(pending.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (!pendingRemovals_.contains(key)) pendingRemovals_.append(key);
        }
    }
    // A deletion refused in an earlier run (a sign-out's erase) is done before anything is
    // read, so a signed-out pupil is never signed back in.
    if (!pendingRemovals_.isEmpty()) co_await redoRemovals();
    if (indexLoaded_) co_return;
    // Until the list of keys has been read, keys written meanwhile are only added to it: a
    // list saved from memory alone would drop every key stored before, and the next start
    // would no longer find the results among them.
    readFailed_ = false;
    const auto raw = co_await rawRead(kIndexKey);
    if (readFailed_) co_return;
    indexLoaded_ = true;
    const QStringList added = index_;
    index_.clear();
    if (raw) {
        for (const QString& key : raw->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (!index_.contains(key)) index_.append(key);
        }
    }
    bool grew = false;
    for (const QString& key : added) {
        if (!index_.contains(key)) {
            index_.append(key);
            grew = true;
        }
    }
    if (grew) co_await saveIndex();
}

QCoro::Task<void> SecureStore::redoRemovals() {
    if (pendingRemovals_.isEmpty()) co_return;
    const QStringList keys = pendingRemovals_;
    for (const QString& key : keys) {
        // Read through the platform itself: the pending list hides the key from rawRead.
        const auto old = co_await platform_->read(key);
        if (!old) {
            platformFailed(old.error());
            co_return;
        }
        bool done = true;
        if (const auto header = old.value() ? parseHeader(*old.value()) : std::nullopt) {
            for (int i = 0; i < header->count && done; ++i) {
                const auto r = co_await platform_->remove(pieceKey(key, header->generation, i));
                done = r.ok();
            }
        }
        if (done) done = (co_await platform_->remove(key)).ok();
        if (!done) co_return;
        platformWorked();
        pendingRemovals_.removeAll(key);
    }
    savePendingRemovals();
}

QCoro::Task<void> SecureStore::saveIndex() {
    if (!indexLoaded_) co_return;
    if (index_.isEmpty()) {
        co_await rawDelete(kIndexKey);
        co_return;
    }
    (void)co_await rawWrite(kIndexKey, index_.join(QLatin1Char('\n')));
}

QCoro::Task<std::optional<QString>> SecureStore::rawRead(const QString& key) {
    if (const auto it = memory_.constFind(key); it != memory_.cend()) co_return *it;
    if (pendingRemovals_.contains(key)) co_return std::nullopt;
    auto value = co_await platform_->read(key);
    if (!value && platform_->reopen()) value = co_await platform_->read(key);
    if (!value) {
        readFailed_ = true;
        platformFailed(value.error());
        co_return std::nullopt;
    }
    platformWorked();
    co_return value.value();
}

QCoro::Task<Result<void>> SecureStore::rawWrite(const QString& key, const QString& value) {
    auto written = co_await platform_->write(key, value);
    // A lost session is not a store that refuses: a new session takes the write.
    if (!written && platform_->reopen()) written = co_await platform_->write(key, value);
    if (!written) {
        platformFailed(written.error());
        memory_.insert(key, value);
        co_return fail(QStringLiteral("kept in memory for this run only: ") + written.error());
    }
    platformWorked();
    memory_.remove(key);
    // Written anew: an older deletion of the key must not take the new value with it.
    if (pendingRemovals_.removeAll(key) > 0) savePendingRemovals();
    co_return success();
}

QCoro::Task<void> SecureStore::rawDelete(const QString& key) {
    memory_.remove(key);
    auto removed = co_await platform_->remove(key);
    if (!removed && platform_->reopen()) removed = co_await platform_->remove(key);
    if (removed) {
        platformWorked();
        if (pendingRemovals_.removeAll(key) > 0) savePendingRemovals();
        co_return;
    }
    // The key name only: never a value.
    qCWarning(lcSecure).noquote() << "could not delete" << key << "from the platform's secure store ("
                                  << removed.error() << "); deleting it again at the next operation or start";
    platformFailed(removed.error());
    if (!pendingRemovals_.contains(key)) {
        pendingRemovals_.append(key);
        savePendingRemovals();
    }
}

void SecureStore::platformFailed(const QString& why) {
    if (failing_) return;
    failing_ = true;
    emit platformUnavailable(why);
    // Only the platform's reason is logged: never a key's value.
    qCWarning(lcSecure).noquote() << "the platform's secure store is unavailable (" << why
                                  << "); secrets are kept in memory and it is tried again";
}

void SecureStore::platformWorked() {
    if (!failing_) return;
    failing_ = false;
    qCInfo(lcSecure) << "the platform's secure store works again";
}

void SecureStore::savePendingRemovals() const {
    if (pendingRemovals_.isEmpty()) {
        QFile::remove(pendingFile_);
        return;
    }
    QDir().mkpath(QFileInfo(pendingFile_).absolutePath());
    QSaveFile f(pendingFile_);
    if (!f.open(QIODevice::WriteOnly) || f.write(pendingRemovals_.join(QLatin1Char('\n')).toUtf8()) < 0 || !f.commit())
        qCWarning(lcSecure) << "cannot remember the deletions still to do in" << pendingFile_;
}

namespace {
std::unique_ptr<PlatformStore>& processPlatform() {
    static std::unique_ptr<PlatformStore> platform;
    return platform;
}
} // namespace

void useProcessPlatformStore(std::unique_ptr<PlatformStore> platform) {
    processPlatform() = std::move(platform);
}

SecureStore& secureStore() {
    // The application's own name ("Tovika") is the service name. A test binary keeps its own
    // executable name, so test programs running side by side never share entries.
    static SecureStore* store = [] {
        const QString service = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Tovika")
                                                                              : QCoreApplication::applicationName();
        auto* s = processPlatform() ? new SecureStore(service, std::move(processPlatform())) : new SecureStore(service);
        // Nobody awaits the writes of the results and the marks queue: a mark stored just before
        // the window closed would otherwise be lost with the process.
        if (auto* app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, s,
                             [s] { s->finishPending(std::chrono::milliseconds(3000)); });
        }
        return s;
    }();
    return *store;
}
