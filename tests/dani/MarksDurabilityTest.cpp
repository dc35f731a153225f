// No mark a pupil earned is lost: the real repository and secure store over a platform store
// of the test's own, which can refuse writes as a locked keyring does, lose its session as a
// restarted keyring daemon does, and remembers every state it went through, so that a kill
// after any write can be replayed as a restart from that state.
#include "DataTestEnvironment.h"
#include "FaultyServer.h"
#include "core/PlatformStore.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "dani/BooksRepository.h"
#include "dani/MarksFallbackFile.h"
#include "dani/Shov.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QUrl>
#include <QFile>
#include <functional>

using testy::dochekatysya;

namespace {

class StandInStore : public PlatformStore {
public:
    enum class Mode : std::uint8_t {
        Works,
        Locked,      // refuses reads and writes, as a locked collection does
        SessionLost, // refuses everything until the session is opened again
    };

    QCoro::Task<Result<std::optional<QString>>> read(QString key) override {
        if (const auto why = refusal(false)) co_return fail(*why);
        co_return data.contains(key) ? std::optional<QString>(data.value(key)) : std::nullopt;
    }
    QCoro::Task<Result<void>> write(QString key, QString value) override {
        if (const auto why = refusal(true)) co_return fail(*why);
        data.insert(key, value);
        changed();
        co_return success();
    }
    QCoro::Task<Result<void>> remove(QString key) override {
        if (const auto why = refusal(true)) co_return fail(*why);
        if (data.remove(key) > 0) changed();
        co_return success();
    }
    bool reopen() override {
        ++reopened;
        if (mode == Mode::SessionLost) mode = Mode::Works;
        return true;
    }

    Mode mode = Mode::Works;
    QMap<QString, QString> data;
    int reopened = 0;
    /// Called after every change, with the store already changed: where a kill may strike.
    std::function<void()> onChange;

private:
    std::optional<QString> refusal(bool writing) const {
        switch (mode) {
        case Mode::Works: return std::nullopt;
        case Mode::Locked:
            return writing ? QStringLiteral("Cannot create an item in a locked collection")
                           : QStringLiteral("The collection is locked");
        case Mode::SessionLost: return QStringLiteral("The session wrapping the secret does not exist");
        }
        return std::nullopt;
    }
    void changed() const {
        if (onChange) onChange();
    }
};

// Installed before anything uses the process-wide secure store.
StandInStore* const standIn = [] {
    auto s = std::make_unique<StandInStore>();
    StandInStore* p = s.get();
    useProcessPlatformStore(std::move(s));
    return p;
}();

const auto* seredovyshche = ::testing::AddGlobalTestEnvironment(new testy::DataTestEnvironment);

const QString kPupil = QStringLiteral("pupil");
const QString kPupilParol = QStringLiteral("Sekret-Parol-7731");
const QString kOlena = QStringLiteral("olena");
const QString kOlenaParol = QStringLiteral("sonechko-5");

class MarksDurability : public ::testing::Test {
public:
    void SetUp() override {
        standIn->mode = StandInStore::Mode::Works;
        standIn->onChange = nullptr;
        testy::cleanStart();
        standIn->data.clear();
        secureStore().dropCachedState();
        MarksFallbackFile().remove();
        server.inshiAkaunty = {{kOlena, kOlenaParol}};
        server.kolekcii = {9001, 101};
        ASSERT_TRUE(server.zapustyty());
    }
    void TearDown() override { standIn->onChange = nullptr; }

    // A new process: the secure store learns everything afresh, the table is read from
    // "results" as at start-up, and the repository starts signed out.
    std::unique_ptr<BooksRepository> restart() {
        secureStore().dropCachedState();
        const auto all = dochekatysya(secureStore().readAll());
        store() = ResultsTable::fromText(all.contains(QStringLiteral("results"))
                                             ? std::optional<QString>(all.value(QStringLiteral("results")))
                                             : std::nullopt);
        Shov::zabuty();
        return std::make_unique<BooksRepository>(server.adresa());
    }
    static bool signIn(BooksRepository& repo, const QString& login, const QString& parol) {
        return dochekatysya(repo.zapytaiZbirnyky(login, parol)).ok();
    }
    // What the game screen does when a task ends with a better mark.
    static void earn(BooksRepository& repo, const QString& kod, const QString& id, int mark) {
        auto report = repo.vidpravResultat(kod, id, mark);
        opcii_setInt(klyu4(kod, id), mark);
        (void)dochekatysya(std::move(report));
    }
    static QList<ZvitOcinky> storedQueue() { return UnsentMarks::zTekstu(standIn->data.value(UnsentMarks::klyuch())); }
    static bool queued(const QList<ZvitOcinky>& queue, const ZvitOcinky& z) {
        return std::any_of(queue.cbegin(), queue.cend(),
                           [&](const ZvitOcinky& q) { return q.tojZhe(z) && q.mark >= z.mark; });
    }
    static void settle() {
        QCoreApplication::processEvents();
        (void)secureStore().finishPending(std::chrono::seconds(5));
        QCoreApplication::processEvents();
    }

    FaultyServer server;
};

// The keyring daemon died and the bus started a new one: the old session is gone, and only a
// new session takes the writes again. Without it, every mark of the run lives in memory only.
TEST_F(MarksDurability, ALostSessionIsOpenedAgainAndTheMarkIsStored) {
    auto repo = restart();
    ASSERT_TRUE(signIn(*repo, server.login, server.parol));
    server.zupynyty();
    standIn->mode = StandInStore::Mode::SessionLost;
    earn(*repo, QStringLiteral("9001"), QStringLiteral("501"), 4);
    settle();
    EXPECT_GE(standIn->reopened, 1);
    EXPECT_TRUE(queued(storedQueue(), {server.login, QStringLiteral("9001"), QStringLiteral("501"), 4}));
    EXPECT_TRUE(standIn->data.value(QStringLiteral("results")).contains(QStringLiteral("9001tt501: 4")));
    EXPECT_FALSE(MarksFallbackFile().exists());
}

// A locked keyring takes nothing: the undelivered marks go to a file that holds no secret, the
// pupil is told once, and the marks come back into the keyring once it takes them again.
TEST_F(MarksDurability, WhileTheKeyringRefusesWritesTheQueueLivesInAFileWithoutSecrets) {
    auto repo = restart();
    ASSERT_TRUE(signIn(*repo, server.login, server.parol));
    server.zupynyty();
    int told = 0;
    QObject::connect(repo.get(), &BooksRepository::marksNotInKeyring, [&told] { ++told; });
    standIn->mode = StandInStore::Mode::Locked;
    earn(*repo, QStringLiteral("9001"), QStringLiteral("501"), 4);
    earn(*repo, QStringLiteral("9001"), QStringLiteral("502"), 3);
    settle();
    EXPECT_EQ(told, 1);
    const MarksFallbackFile file;
    const auto kept = file.read();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->contains(server.parol));
    const auto fromFile = UnsentMarks::zTekstu(*kept);
    EXPECT_TRUE(queued(fromFile, {server.login, QStringLiteral("9001"), QStringLiteral("501"), 4}));
    EXPECT_TRUE(queued(fromFile, {server.login, QStringLiteral("9001"), QStringLiteral("502"), 3}));

    // The app ends with the keyring still locked; at the next start it is unlocked again, and
    // the service is down: the marks show from the file and go back into the keyring.
    repo.reset();
    standIn->mode = StandInStore::Mode::Works;
    repo = restart();
    ASSERT_TRUE(signIn(*repo, QString(), QString())); // the cached catalogue
    settle();
    EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt501")), 4);
    EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt502")), 3);
    EXPECT_TRUE(queued(storedQueue(), {server.login, QStringLiteral("9001"), QStringLiteral("502"), 3}));
    EXPECT_FALSE(file.exists());

    // And the service, once back, gets them.
    ASSERT_TRUE(server.zapustyty(server.port()));
    ASSERT_TRUE(signIn(*repo, QString(), QString()));
    EXPECT_EQ(server.ocinky.value(QStringLiteral("9001tt501")), QStringLiteral("4"));
    EXPECT_EQ(server.ocinky.value(QStringLiteral("9001tt502")), QStringLiteral("3"));
}

// A store that cannot be read at start says nothing about what it holds: the queue it holds
// must not be replaced by the one in memory.
TEST_F(MarksDurability, AQueueThatCouldNotBeReadIsNeverOverwritten) {
    standIn->data.insert(UnsentMarks::klyuch(), QStringLiteral(R"([{"login":"olena","kod":"101","id":"7","mark":4}])"));
    standIn->data.insert(QStringLiteral("tovika.index"), UnsentMarks::klyuch());
    auto repo = restart();
    ASSERT_TRUE(signIn(*repo, server.login, server.parol));
    standIn->mode = StandInStore::Mode::Locked;
    secureStore().dropCachedState();
    repo = std::make_unique<BooksRepository>(server.adresa());
    ASSERT_TRUE(signIn(*repo, server.login, server.parol));
    standIn->mode = StandInStore::Mode::Works;
    earn(*repo, QStringLiteral("9001"), QStringLiteral("501"), 4);
    (void)dochekatysya(repo->check());
    settle();
    EXPECT_TRUE(queued(storedQueue(), {kOlena, QStringLiteral("101"), QStringLiteral("7"), 4}));
}

// After a sign-out the device keeps what is still owed to the service, under its own pupil,
// and nothing else of the account: no password in any form, no marks the service has.
TEST_F(MarksDurability, AfterSignOutOnlyUndeliveredMarksAreLeftAndNoPassword) {
    struct Case {
        const char* name;
        bool handedOver;             // the service itself answered the sign-out's hand-over
        QList<ZvitOcinky> pupilLeft; // what stays queued of the pupil who signed out
    };
    const std::vector<Case> cases{
        {"the service takes the hand-over", true, {}},
        // An answer without the marks confirms none of them: all stay, under the pupil's name.
        {"something in between answers the hand-over",
         false,
         {{kPupil, QStringLiteral("9001"), QStringLiteral("1"), 4},
          {kPupil, QStringLiteral("9001"), QStringLiteral("501"), 4},
          {kPupil, QStringLiteral("9001"), QStringLiteral("502"), 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.zupynyty();
        SetUp();
        // Another pupil's mark, queued on this device in an earlier session.
        standIn->data.insert(UnsentMarks::klyuch(),
                             QStringLiteral(R"([{"login":"olena","kod":"101","id":"7","mark":4}])"));
        standIn->data.insert(QStringLiteral("tovika.index"), UnsentMarks::klyuch());
        server.ocinky = {{QStringLiteral("9001tt1"), QStringLiteral("4")}};
        server.ocinkyInshykh.clear();
        auto repo = restart();
        ASSERT_TRUE(signIn(*repo, kPupil, kPupilParol));
        earn(*repo, QStringLiteral("9001"), QStringLiteral("501"), 4); // taken by the service
        settle();
        // A report the service never sees.
        server.vidpovidiNaZvity = {{200, "application/json", R"({"error":"maintenance"})"}};
        server.gotoviNazavzhdy = true;
        earn(*repo, QStringLiteral("9001"), QStringLiteral("502"), 3);
        settle();
        if (!c.handedOver) server.vidpovidiNaPerevirky = {{200, "application/json", R"({"books":[]})"}};
        // The catalogue saved for offline starts belongs to the account and goes with it.
        const auto savedCatalogues = [] {
            return QDir(Shov::katalog()).entryList({QStringLiteral("katalog-*")}, QDir::Files);
        };
        const QStringList pupilsCatalogues = savedCatalogues();
        ASSERT_FALSE(pupilsCatalogues.isEmpty());
        ASSERT_TRUE(dochekatysya(repo->vyhid()).ok());
        settle();

        // Everything left in the platform's store.
        for (auto it = standIn->data.cbegin(); it != standIn->data.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            for (const QString& parol : {kPupilParol, kOlenaParol}) {
                EXPECT_FALSE(it.value().contains(parol));
                EXPECT_FALSE(it.value().contains(QString::fromLatin1(QUrl::toPercentEncoding(parol))));
            }
            const QStringList known{QStringLiteral("tovika.index"), QStringLiteral("results"), QStringLiteral("login"),
                                    QStringLiteral("password"), UnsentMarks::klyuch(),
                                    // the key of the saved catalogues' names: random, it tells nothing
                                    QStringLiteral("keshKatalogu")};
            EXPECT_TRUE(known.contains(it.key()));
        }
        EXPECT_EQ(standIn->data.value(QStringLiteral("login")), QString());
        EXPECT_EQ(standIn->data.value(QStringLiteral("password")), QString());
        EXPECT_EQ(standIn->data.value(QStringLiteral("results"), QStringLiteral("{}")), QStringLiteral("{}"));
        // The queue: what was not confirmed, each mark under the pupil who earned it.
        const QList<ZvitOcinky> left = storedQueue();
        EXPECT_EQ(left.size(), 1 + c.pupilLeft.size());
        EXPECT_TRUE(queued(left, {kOlena, QStringLiteral("101"), QStringLiteral("7"), 4}));
        for (const auto& z : c.pupilLeft) EXPECT_TRUE(queued(left, z)) << z.kod.toStdString() << z.id.toStdString();

        // Everything left on disk: data, cache and settings folders.
        // (The public catalogue fetched after the sign-out may be saved anew under its own name.)
        for (const QString& f : pupilsCatalogues)
            EXPECT_FALSE(savedCatalogues().contains(f)) << "the account's saved catalogue outlives its sign-out";
        for (const auto where : {QStandardPaths::AppLocalDataLocation, QStandardPaths::AppDataLocation,
                                 QStandardPaths::CacheLocation, QStandardPaths::GenericConfigLocation}) {
            QDirIterator files(QStandardPaths::writableLocation(where), QDir::Files | QDir::Hidden,
                               QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                SCOPED_TRACE(path.toStdString());
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                const QByteArray bytes = f.readAll();
                for (const QString& parol : {kPupilParol, kOlenaParol}) {
                    EXPECT_FALSE(bytes.contains(parol.toUtf8()));
                    EXPECT_FALSE(bytes.contains(QUrl::toPercentEncoding(parol)));
                }
                EXPECT_FALSE(bytes.contains("9001tt"));
            }
        }
    }
}

// Each way marks used to be lost, replayed: the device and the service get into the state the
// case describes, the app starts again, and a pupil signs in with the service working.
TEST_F(MarksDurability, EachWayOfLosingAMarkNowKeepsIt) {
    struct Case {
        const char* name;
        std::function<void(MarksDurability&)> before;
        QString login; // who signs in after the restart; empty: the stored account
        QString parol;
        QString key; // the mark that must reach the service, and whose it is
        int mark;
        QString account;
    };
    const std::vector<Case> cases{
        {"a proxy answered the report with JSON",
         [](MarksDurability& t) {
             auto repo = t.restart();
             ASSERT_TRUE(signIn(*repo, kPupil, kPupilParol));
             t.server.vidpovidiNaZvity = {{200, "application/json", R"({"error":"maintenance"})"}};
             earn(*repo, QStringLiteral("9001"), QStringLiteral("501"), 4);
             settle();
         },
         QString(), QString(), QStringLiteral("9001tt501"), 4, kPupil},
        {"killed after the results were written, before the queue",
         [](MarksDurability& t) {
             auto repo = t.restart();
             ASSERT_TRUE(signIn(*repo, kPupil, kPupilParol));
             opcii_setInt(QStringLiteral("9001tt502"), 3);
             settle();
         },
         QString(), QString(), QStringLiteral("9001tt502"), 3, kPupil},
        {"another pupil signs in before the queue was read",
         [](MarksDurability& t) {
             t.server.ocinky = {{QStringLiteral("9001tt1"), QStringLiteral("3")}};
             auto repo = t.restart();
             ASSERT_TRUE(signIn(*repo, kOlena, kOlenaParol));
             t.server.zupynyty();
             earn(*repo, QStringLiteral("101"), QStringLiteral("7"), 4);
             settle();
             ASSERT_TRUE(t.server.zapustyty(t.server.port()));
             ASSERT_TRUE(signIn(*repo, kPupil, kPupilParol));
             settle();
         },
         kOlena, kOlenaParol, QStringLiteral("101tt7"), 4, kOlena},
        {"sign-out answered with an empty list of books by something in between",
         [](MarksDurability& t) {
             auto repo = t.restart();
             ASSERT_TRUE(signIn(*repo, kPupil, kPupilParol));
             t.server.zupynyty();
             earn(*repo, QStringLiteral("9001"), QStringLiteral("503"), 4);
             settle();
             ASSERT_TRUE(t.server.zapustyty(t.server.port()));
             t.server.vidpovidiNaZvity = {{200, "application/json", R"({"books":[]})"}};
             t.server.vidpovidiNaPerevirky = {{200, "application/json", R"({"books":[]})"}};
             ASSERT_TRUE(dochekatysya(repo->vyhid()).ok());
             settle();
         },
         kPupil, kPupilParol, QStringLiteral("9001tt503"), 4, kPupil},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.zupynyty();
        SetUp();
        server.ocinky.clear();
        server.ocinkyInshykh.clear();
        c.before(*this);
        if (HasFatalFailure()) return;
        if (qEnvironmentVariableIsSet("TOVIKA_DURABILITY_DEBUG"))
            for (auto it = standIn->data.cbegin(); it != standIn->data.cend(); ++it)
                std::fprintf(stderr, "%s = %s\n", qPrintable(it.key()), qPrintable(it.value()));
        server.vidpovidiNaZvity.clear();
        server.vidpovidiNaPerevirky.clear();
        auto repo = restart();
        ASSERT_TRUE(signIn(*repo, c.login, c.parol));
        settle();
        const auto& marks = c.account == kPupil ? server.ocinky : server.ocinkyInshykh[c.account];
        EXPECT_EQ(marks.value(c.key), QString::number(c.mark));
        EXPECT_EQ(opcii_getInt(c.key), c.mark);
        for (const auto& z : repo->nevidpravleni())
            EXPECT_NE(z.login, c.account) << "still queued: " << z.kod.toStdString();
        // Never credited to the other pupil.
        const auto& others = c.account == kPupil ? server.ocinkyInshykh[kOlena] : server.ocinky;
        EXPECT_FALSE(others.contains(c.key));
    }
}

} // namespace
