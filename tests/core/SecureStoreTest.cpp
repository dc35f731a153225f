/*
 * Exercises SecureStore against two kinds of platform store: the session's real keyring, and a
 * shelf in memory that can be told to fail. A restart is played by destroying one store and
 * opening another with the same service name, or by running this program again as a child process.
 * The environment decides which tests run: with TOVIKA_EXPECT_NO_KEYRING set only
 * testWithoutPlatformStore does, otherwise all the others do. Tests that use the real keyring
 * erase their entries at the end, since those would outlive the process.
 */
#include "core/Opcii.h"
#include "core/PlatformStore.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"

#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

// A new service name for each call keeps a test apart from entries that other tests or earlier
// runs left in the same keyring.
QString freshService() {
    return QStringLiteral("TovikaTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Every file under the folders the application (and the keyring) may write to.
QStringList filesContaining(const QByteArray& needle) {
    // A file under two of the roots, say a cache folder inside the home folder, is listed twice.
    // The callers only compare the result with an empty list, so that does not matter.
    QStringList hits;
    QStringList roots{QDir::homePath()};
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QByteArray value = qgetenv(var);
        if (!value.isEmpty()) roots.append(QString::fromLocal8Bit(value));
    }
    for (const QString& root : roots) {
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle)) hits.append(f.fileName());
        }
    }
    return hits;
}

// Awaits one operation and notes the order in which operations finished.
template <typename T>
QCoro::Task<void> recordStep(QCoro::Task<T> op, QList<int>* finished, int step, T* out) {
    *out = co_await std::move(op);
    // The step is noted only after the awaited operation is over, so the list shows the order of
    // completion, not the order of issue.
    finished->append(step);
}

QCoro::Task<void> recordStep(QCoro::Task<void> op, QList<int>* finished, int step) {
    co_await std::move(op);
    finished->append(step);
}

// Being set is enough, even to an empty value.
bool expectNoKeyring() {
    return qEnvironmentVariableIsSet("TOVIKA_EXPECT_NO_KEYRING");
}

// A platform store held in memory that answers at once (as fast as a platform store can) and
// fails on request, as a locked keyring or a busy credential manager does.
struct FakeShelf {
    QMap<QString, QString> entries;
    bool broken = false;
};

// The shelf is shared and outlives the platform store, so a second store opened on it finds what
// the first one left. None of the operations awaits anything, and each looks at the broken flag
// anew, so a test can switch failures on and off between two calls.
class FakePlatform : public PlatformStore {
public:
    explicit FakePlatform(std::shared_ptr<FakeShelf> shelf) : shelf_(std::move(shelf)) {}
    QCoro::Task<Result<std::optional<QString>>> read(QString key) override {
        if (shelf_->broken) co_return fail(QStringLiteral("the keyring is locked"));
        const auto it = shelf_->entries.constFind(key);
        // A missing key is a success that holds no value; only a broken shelf gives a failure.
        co_return it == shelf_->entries.cend() ? std::optional<QString>() : std::optional<QString>(*it);
    }
    QCoro::Task<Result<void>> write(QString key, QString value) override {
        if (shelf_->broken) co_return fail(QStringLiteral("the keyring is locked"));
        shelf_->entries.insert(key, value);
        co_return success();
    }
    QCoro::Task<Result<void>> remove(QString key) override {
        if (shelf_->broken) co_return fail(QStringLiteral("the keyring is locked"));
        shelf_->entries.remove(key);
        co_return success();
    }

private:
    std::shared_ptr<FakeShelf> shelf_;
};

// Calling this twice with the same service and shelf stands for a restart of the application.
std::unique_ptr<SecureStore> onShelf(const QString& service, const std::shared_ptr<FakeShelf>& shelf) {
    return std::make_unique<SecureStore>(service, std::make_unique<FakePlatform>(shelf));
}

// The 7 extra characters keep the length from being a whole number of pieces: with 3 pieces asked
// for, the value is 7 characters too long to fit in three.
QString longValue(QChar fill, int pieces) {
    return QString(SecureStore::kPieceChars * pieces + 7, fill);
}

// Collects the warnings logged while it lives.
class LogCapture {
public:
    LogCapture() {
        sink() = &lines_;
        // The message handler is a plain function pointer, so the lambda cannot capture the object
        // and reaches the list through the static sink(). With that one pointer for the whole
        // process, only one LogCapture may be alive at a time. The message type is ignored, so
        // every level is collected.
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
            if (sink()) sink()->append(msg);
        });
    }
    ~LogCapture() {
        // The former handler goes back in before the pointer is cleared, and the list is destroyed
        // only after both.
        qInstallMessageHandler(previous_);
        sink() = nullptr;
    }
    const QStringList& lines() const { return lines_; }

private:
    static QStringList*& sink() {
        static QStringList* s = nullptr;
        return s;
    }
    QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};

// The child run of testAMarkStoredJustBeforeTheWindowClosesIsKept: stores a mark the way the
// game screen does (nobody waits for the write) and quits at once, as a closed window does.
int storeAMarkAndQuit(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The application name carries the service name under which the parent test looks for the
    // mark, so it is set before secureStore() is first called.
    QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[2]));
    secureStore(); // the process-wide store exists before the last write, as in the application
    store() = ResultsTable();
    opcii_setInt(klyu4("445", "7"), 4);
    // A quit() called before exec() would have no effect, so it is queued and runs once the event
    // loop starts, with the write still not awaited by anyone.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

} // namespace

class TestSecureStore : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, and a skip here skips that function. The test without a
    // keyring makes the opposite check itself.
    void init() {
        if (expectNoKeyring() && QString::fromLatin1(QTest::currentTestFunction()) != "testWithoutPlatformStore")
            QSKIP("runs with the session's keyring");
    }

    void testOperationsCompleteInTheOrderIssued() {
        SecureStore s(freshService());
        QList<int> finished;
        std::optional<QString> readBack;
        QMap<QString, QString> all;
        Result<void> ignored = success();
        // Issued back to back without waiting: each must start only after the one before it.
        auto t0 = recordStep(s.write("a", "1"), &finished, 0, &ignored);
        // This second write to the same key makes the order visible in the data too: the read
        // after it must give 2, not 1.
        auto t1 = recordStep(s.write("a", "2"), &finished, 1, &ignored);
        auto t2 = recordStep(s.read("a"), &finished, 2, &readBack);
        auto t3 = recordStep(s.write("b", "x"), &finished, 3, &ignored);
        // The erase takes a and b, which were issued before it, but must not touch c, which is
        // issued after it. That is why the last readAll() finds c alone.
        auto t4 = recordStep(s.eraseAll(), &finished, 4);
        auto t5 = recordStep(s.write("c", "3"), &finished, 5, &ignored);
        QCoro::waitFor(recordStep(s.readAll(), &finished, 6, &all));
        QCOMPARE(finished, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
        QCOMPARE(readBack, std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(all, (QMap<QString, QString>{{"c", "3"}}));
        QVERIFY(!s.inMemoryOnly());
        QCoro::waitFor(s.eraseAll());
    }

    void testLongRecordSurvivesARestartWhole() {
        const QString service = freshService();
        // Marks run through 2, 3 and 4: task 1 gets 3, task 2 gets 4 and task 3 gets 2.
        ResultsTable table;
        for (int task = 1; task <= 1000; ++task)
            table.set(klyu4("445", QString::number(task)), QString::number(2 + task % 3));
        const QString record = table.toText();
        // Guards the test itself: a record that fitted into a few pieces would prove little about
        // splitting and joining.
        QVERIFY(record.size() > 10 * SecureStore::kPieceChars);
        {
            SecureStore s(service);
            QVERIFY(QCoro::waitFor(s.write("results", record)));
            QVERIFY(QCoro::waitFor(s.write("login", "pupil")));
        }
        SecureStore restarted(service);
        const auto all = QCoro::waitFor(restarted.readAll());
        // Only the two keys that were written may show up, so the pieces of the long record must
        // not appear as entries of their own.
        QCOMPARE(all.keys(), (QStringList{"login", "results"}));
        QCOMPARE(ResultsTable::fromText(all.value("results")).entries(), table.entries());

        // A short value replaces the pieces; erasing leaves nothing behind.
        QVERIFY(QCoro::waitFor(restarted.write("results", "{}")));
        QCOMPARE(QCoro::waitFor(restarted.read("results")), std::optional<QString>(QStringLiteral("{}")));
        QCoro::waitFor(restarted.eraseAll());
        QCOMPARE(QCoro::waitFor(restarted.read("results")), std::nullopt);
        QCOMPARE(QCoro::waitFor(SecureStore(service).readAll()).size(), 0);
    }

    void testResultsTableIsWrittenAfterEachChange() {
        // Key 445tt1 is already there, so its new mark replaces the 4 in first place, while 445tt2
        // is added behind it.
        store() = ResultsTable::fromText(QStringLiteral("{445tt1: 4}"));
        opcii_setInt(klyu4("445", "2"), 3);
        opcii_setInt(klyu4("445", "1"), 2);
        // The process-wide store runs in order, so a read issued now sees the last write.
        const auto saved = QCoro::waitFor(secureStore().read("results"));
        QCOMPARE(saved, std::optional<QString>(QStringLiteral("{445tt1: 2, 445tt2: 3}")));
        QCoro::waitFor(secureStore().eraseAll());
    }

    void testSecretsNeverReachAFileInTheClear() {
        const QByteArray password = "Parol-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        // The settings file lies under the home folder so that the search at the end covers it as
        // well.
        QTemporaryDir dir(QDir::homePath() + "/opcii-XXXXXX");
        {
            Opcii settings(dir.filePath("opcii.conf"));
            settings.setString("predmet", "1");
            settings.sync();
            SecureStore s(freshService());
            QVERIFY(QCoro::waitFor(s.write("password", QString::fromUtf8(password))));
            QCOMPARE(QCoro::waitFor(s.read("password")), std::optional<QString>(QString::fromUtf8(password)));
            QCoro::waitFor(s.eraseAll());
        }
        QCOMPARE(filesContaining(password), QStringList());
    }

    void testBackToBackLongWritesOfOneKeyKeepTheSecond() {
        auto shelf = std::make_shared<FakeShelf>();
        std::vector<std::pair<const char*, std::unique_ptr<SecureStore>>> stores;
        stores.emplace_back("a platform store that answers at once", onShelf(freshService(), shelf));
        if (!expectNoKeyring())
            stores.emplace_back("the session's keyring", std::make_unique<SecureStore>(freshService()));
        for (auto& [name, s] : stores) {
            // Each round writes one letter in lower case over three pieces, then in upper case
            // over two, for example a and A in round 0. A mixture of both values, or a piece left
            // over from the longer one, would make the comparison fail.
            for (int round = 0; round < 20; ++round) {
                const QString first = longValue(QLatin1Char('a' + round % 20), 3);
                const QString second = longValue(QLatin1Char('A' + round % 20), 2);
                // Nobody waits for this write. It is still finished by the time the next one is,
                // because the store runs its operations in the order issued.
                auto unawaited = s->write("neVidpravleni", first);
                QVERIFY2(QCoro::waitFor(s->write("neVidpravleni", second)).ok(), name);
                QVERIFY2(QCoro::waitFor(s->read("neVidpravleni")) == std::optional<QString>(second), name);
            }
            // A piece of a replaced value that the erase did not find would stay on the shelf and
            // show in the count below. The keyring's store has no such count.
            QCoro::waitFor(s->eraseAll());
        }
        // Nothing but the index was left behind by the replaced values.
        QCOMPARE(shelf->entries.size(), 0);
    }

    void testAnEraseThePlatformRefusedIsDoneAtTheNextStart() {
        const QString service = freshService();
        auto shelf = std::make_shared<FakeShelf>();
        LogCapture log;
        {
            // The inner block ends the store's life with the erase still refused, as when the
            // application is closed after the sign-out.
            auto s = onShelf(service, shelf);
            QVERIFY(QCoro::waitFor(s->write("login", "pupil")).ok());
            QVERIFY(QCoro::waitFor(s->write("password", "Sekret-1")).ok());
            QVERIFY(QCoro::waitFor(s->write("results", longValue(QLatin1Char('4'), 3))).ok());
            shelf->broken = true; // e.g. the keyring got locked while the pupil signed out
            QCoro::waitFor(s->eraseAll());
            // To the caller the erase has already happened, although the shelf still holds
            // everything.
            QCOMPARE(QCoro::waitFor(s->read("login")), std::nullopt);
            QCOMPARE(QCoro::waitFor(s->readAll()).size(), 0);
        }
        QVERIFY(!log.lines().filter("could not delete").isEmpty());
        for (const QString& line : log.lines()) QVERIFY(!line.contains("Sekret-1"));
        // Shows that the entries really are still there, so the empty answers above and below come
        // from the store and not from an empty shelf.
        QVERIFY(shelf->entries.contains("password"));

        // The next start, with the platform store still refusing: nothing comes back.
        {
            auto s = onShelf(service, shelf);
            QCOMPARE(QCoro::waitFor(s->readAll()).size(), 0);
        }
        // And the start after it, with the platform store working: the erase is done first.
        shelf->broken = false;
        // The shelf has refused every write since it broke, so the knowledge that an erase is
        // still due cannot have come from there.
        auto s = onShelf(service, shelf);
        QCOMPARE(QCoro::waitFor(s->readAll()).size(), 0);
        QCOMPARE(shelf->entries.keys(), QStringList());
        // A later sign-in is stored as usual and not taken by the old erase.
        QVERIFY(QCoro::waitFor(s->write("login", "olena")).ok());
        // Read through yet another store, so the value must have reached the shelf, and the old
        // erase must not be carried out a second time.
        QCOMPARE(QCoro::waitFor(onShelf(service, shelf)->read("login")), std::optional<QString>("olena"));
    }

    void testThePlatformStoreIsTriedAgainAfterAFailure() {
        const QString service = freshService();
        auto shelf = std::make_shared<FakeShelf>();
        auto s = onShelf(service, shelf);
        shelf->broken = true;
        QVERIFY(!QCoro::waitFor(s->write("results", "{445tt1: 4}")).ok());
        // The refused value is kept in memory, so the read below still gives it during this run.
        QVERIFY(s->inMemoryOnly());
        QCOMPARE(QCoro::waitFor(s->read("results")), std::optional<QString>("{445tt1: 4}"));
        shelf->broken = false;
        // One successful write of any key is enough to leave the memory-only state.
        QVERIFY(QCoro::waitFor(s->write("login", "pupil")).ok());
        QVERIFY(!s->inMemoryOnly());
        // The results are written again in a newer form, so the test does not settle whether the
        // value refused earlier would reach the shelf by itself.
        QVERIFY(QCoro::waitFor(s->write("results", "{445tt1: 4, 445tt2: 3}")).ok());
        const auto restarted = QCoro::waitFor(onShelf(service, shelf)->readAll());
        QCOMPARE(restarted, (QMap<QString, QString>{{"login", "pupil"}, {"results", "{445tt1: 4, 445tt2: 3}"}}));
    }

    void testAMarkStoredJustBeforeTheWindowClosesIsKept() {
        const QString service = freshService();
        QProcess child;
        // The program starts itself; main() recognises the flag and runs storeAMarkAndQuit()
        // instead of the tests.
        child.start(QCoreApplication::applicationFilePath(), {"--store-a-mark-and-quit", service});
        QVERIFY(child.waitForFinished(15000));
        QCOMPARE(child.exitCode(), 0);
        SecureStore nextStart(service);
        // The child starts from an empty table and sets only mark 4 for task 7 of 445, which gives
        // exactly this record.
        QCOMPARE(QCoro::waitFor(nextStart.read("results")), std::optional<QString>("{445tt7: 4}"));
        QCoro::waitFor(nextStart.eraseAll());
    }

    void testWithoutPlatformStore() {
        if (!expectNoKeyring()) QSKIP("needs a bus without a Secret Service");
        QStringList warnings;
        // Static, because a lambda without captures can still use it, and the message handler must
        // be a plain function.
        static QStringList* sink = nullptr;
        sink = &warnings;
        const auto previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) { sink->append(msg); });
        const QByteArray secret = "Sekret-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        SecureStore s(freshService());
        QVERIFY(!QCoro::waitFor(s.write("password", QString::fromUtf8(secret))));
        QVERIFY(s.inMemoryOnly());
        QVERIFY(!QCoro::waitFor(s.write("login", "pupil")));
        QCOMPARE(QCoro::waitFor(s.read("password")), std::optional<QString>(QString::fromUtf8(secret)));
        // Both refused values are served from memory, with the keys in sorted order as QMap keeps
        // them.
        QCOMPARE(QCoro::waitFor(s.readAll()).keys(), (QStringList{"login", "password"}));
        qInstallMessageHandler(previous);

        const auto unavailable = warnings.filter("unavailable");
        // Two writes failed, yet the log may mention it only once.
        QCOMPARE(unavailable.size(), 1);
        for (const QString& w : std::as_const(warnings)) QVERIFY(!w.contains(QString::fromUtf8(secret)));
        // Without a keyring the store must not fall back to writing the secret to a file.
        QCOMPARE(filesContaining(secret), QStringList());
    }
};

int main(int argc, char** argv) {
    // Handled before anything else, since the child creates its own QCoreApplication and a process
    // may have only one. The count of 3 is the program, the flag and the service name; all other
    // arguments go to QTest.
    if (argc == 3 && qstrcmp(argv[1], "--store-a-mark-and-quit") == 0) return storeAMarkAndQuit(argc, argv);
    QCoreApplication app(argc, argv);
    TestSecureStore test;
    return QTest::qExec(&test, argc, argv);
}
#include "SecureStoreTest.moc"
