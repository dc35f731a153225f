/*
 * Exercises the secure store against the session's real keyring, and its fallback when there is
 * none. The environment variable TOVIKA_EXPECT_NO_KEYRING picks the mode: each run skips the tests
 * of the other, so covering everything takes two runs. Tests that make their own store use a fresh
 * service name, while the results table test goes through the process-wide store and empties it
 * afterwards.
 */
#include "app/Opcii.h"
#include "app/ResultsTable.h"
#include "app/SecureStore.h"

#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

// A new name on each call keeps entries of other tests and earlier runs out of sight, so exact
// comparisons of the whole content hold.
QString freshService() {
    return QStringLiteral("TovikaTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Every file under the folders the application (and the keyring) may write to.
QStringList filesContaining(const QByteArray& needle) {
    QStringList hits;
    QStringList roots{QDir::homePath()};
    // These folders may lie outside the home folder. One inside it is read twice and can give the
    // same hit twice, which does not matter to callers that expect an empty list.
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QByteArray value = qgetenv(var);
        if (!value.isEmpty()) roots.append(QString::fromLocal8Bit(value));
    }
    for (const QString& root : roots) {
        // The Hidden flag also lets the walk enter dot folders such as .config, where settings
        // usually are.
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
    finished->append(step);
}

// Overload for operations without a result, since there is no void value to store through a
// pointer.
QCoro::Task<void> recordStep(QCoro::Task<void> op, QList<int>* finished, int step) {
    co_await std::move(op);
    finished->append(step);
}

bool expectNoKeyring() {
    return qEnvironmentVariableIsSet("TOVIKA_EXPECT_NO_KEYRING");
}

} // namespace

class TestSecureStore : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test; a skip here skips the test about to start.
    void init() {
        if (expectNoKeyring() && QString::fromLatin1(QTest::currentTestFunction()) != "testWithoutPlatformStore")
            QSKIP("runs with the session's keyring");
    }

    void testOperationsCompleteInTheOrderIssued() {
        SecureStore s(freshService());
        QList<int> finished;
        std::optional<QString> readBack;
        QMap<QString, QString> all;
        bool ignored = false;
        // Issued back to back without waiting: each must start only after the one before it.
        auto t0 = recordStep(s.write("a", "1"), &finished, 0, &ignored);
        // QCoro tasks start when called, so all of these are under way before anything waits. The
        // locals they write to must live until the last one finishes.
        auto t1 = recordStep(s.write("a", "2"), &finished, 1, &ignored);
        auto t2 = recordStep(s.read("a"), &finished, 2, &readBack);
        auto t3 = recordStep(s.write("b", "x"), &finished, 3, &ignored);
        auto t4 = recordStep(s.eraseAll(), &finished, 4);
        auto t5 = recordStep(s.write("c", "3"), &finished, 5, &ignored);
        // Waiting for the last operation is enough if the order holds. The read sees "2" from the
        // second write, the erase removes a and b, and only c, written after it, is left.
        QCoro::waitFor(recordStep(s.readAll(), &finished, 6, &all));
        QCOMPARE(finished, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
        QCOMPARE(readBack, std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(all, (QMap<QString, QString>{{"c", "3"}}));
        QVERIFY(!s.inMemoryOnly());
        QCoro::waitFor(s.eraseAll());
    }

    void testLongRecordSurvivesARestartWhole() {
        const QString service = freshService();
        // Values run through 3, 4, 2 and again, so a lost or swapped piece is likely to show. Each
        // entry takes at least 11 characters, which makes the text longer than 11,000.
        ResultsTable table;
        for (int task = 1; task <= 1000; ++task)
            table.set(klyu4("445", QString::number(task)), QString::number(2 + task % 3));
        const QString record = table.toText();
        // Guards the test itself: with a much larger piece size the record would no longer test
        // the joining of many pieces.
        QVERIFY(record.size() > 10 * SecureStore::kPieceChars);
        {
            SecureStore s(service);
            QVERIFY(QCoro::waitFor(s.write("results", record)));
            QVERIFY(QCoro::waitFor(s.write("login", "pupil")));
        }
        SecureStore restarted(service);
        const auto all = QCoro::waitFor(restarted.readAll());
        // The pieces must not show up as keys of their own: two values written, two keys read.
        QCOMPARE(all.keys(), (QStringList{"login", "results"}));
        QCOMPARE(ResultsTable::fromText(all.value("results")).entries(), table.entries());

        // A short value replaces the pieces; erasing leaves nothing behind.
        QVERIFY(QCoro::waitFor(restarted.write("results", "{}")));
        QCOMPARE(QCoro::waitFor(restarted.read("results")), std::optional<QString>(QStringLiteral("{}")));
        QCoro::waitFor(restarted.eraseAll());
        QCOMPARE(QCoro::waitFor(restarted.read("results")), std::nullopt);
        // A new object on the same service looks past anything the old one may have kept in
        // memory.
        QCOMPARE(QCoro::waitFor(SecureStore(service).readAll()).size(), 0);
    }

    void testResultsTableIsWrittenAfterEachChange() {
        store() = ResultsTable::fromText(QStringLiteral("{445tt1: 4}"));
        // Setting a value also issues a write of the whole table, without waiting for it.
        opcii_setInt(klyu4("445", "2"), 3);
        opcii_setInt(klyu4("445", "1"), 2);
        // The process-wide store runs in order, so a read issued now sees the last write.
        const auto saved = QCoro::waitFor(secureStore().read("results"));
        // A changed key keeps its place and a new one goes to the end, so 445tt1 stays first
        // although it was set last.
        QCOMPARE(saved, std::optional<QString>(QStringLiteral("{445tt1: 2, 445tt2: 3}")));
        QCoro::waitFor(secureStore().eraseAll());
    }

    void testSecretsNeverReachAFileInTheClear() {
        // The random part ensures that a hit can come only from this run.
        const QByteArray password = "Parol-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        // Made inside the home folder so that the settings file is among the files searched.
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

    void testWithoutPlatformStore() {
        if (!expectNoKeyring()) QSKIP("needs a bus without a Secret Service");
        QStringList warnings;
        // The message handler is a plain function pointer, so its lambda cannot capture; a static
        // pointer gives it the list.
        static QStringList* sink = nullptr;
        sink = &warnings;
        const auto previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) { sink->append(msg); });
        const QByteArray secret = "Sekret-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        SecureStore s(freshService());
        // False means the value was not stored for good, yet it can still be read back from memory
        // below.
        QVERIFY(!QCoro::waitFor(s.write("password", QString::fromUtf8(secret))));
        QVERIFY(s.inMemoryOnly());
        QVERIFY(!QCoro::waitFor(s.write("login", "pupil")));
        QCOMPARE(QCoro::waitFor(s.read("password")), std::optional<QString>(QString::fromUtf8(secret)));
        QCOMPARE(QCoro::waitFor(s.readAll()).keys(), (QStringList{"login", "password"}));
        qInstallMessageHandler(previous);

        const auto unavailable = warnings.filter("unavailable");
        // Several operations ran without the keyring, but the warning is given once, not for each
        // of them.
        QCOMPARE(unavailable.size(), 1);
        for (const QString& w : std::as_const(warnings)) QVERIFY(!w.contains(QString::fromUtf8(secret)));
        QCOMPARE(filesContaining(secret), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSecureStore)
#include "test_secure_store.moc"
