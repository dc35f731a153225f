// DemoServis: "demo service" (docs/glossary.md).
// The service link against the local demo service, over real HTTP on loopback.
#include "DataTestEnvironment.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "dani/BooksRepository.h"
#include "dani/Shov.h"
#include "ustanovka/Installer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>

using testy::dochekatysya;

namespace {

// Checks the service link by running the demo service as a child process and driving
// BooksRepository, the installer and the disk cache against it. Each test starts from a cleaned
// device and a new data directory, signs in, then looks at what the repository, the secure store
// and the settings hold. Several tests stop the service midway to reach the offline paths, and one
// restarts it on the same port. This registration runs before main, so the application object that
// the event loop needs exists by the first test; gtest owns the environment.
const auto* seredovyshche = ::testing::AddGlobalTestEnvironment(new testy::DataTestEnvironment);

const QString kLogin = QStringLiteral("uchen@example.com");
// The space, & and = have a meaning in form data, and ї takes two bytes in UTF-8, so a slip in
// encoding makes sign-in fail. It also makes the raw and percent-encoded forms differ, which the
// log test relies on.
const QString kParol = QStringLiteral("Tajnyi Parol&7731=ї");

QString& zhurnal() {
    static QString z;
    return z;
}

// Drops the message type, so debug lines are kept like warnings. Qt may pass no category, hence
// the check before the conversion.
void zapysatyDoZhurnalu(QtMsgType, const QMessageLogContext& kontekst, const QString& povidomlennya) {
    zhurnal() += QString::fromLatin1(kontekst.category ? kontekst.category : "") + QStringLiteral(": ") +
                 povidomlennya + QLatin1Char('\n');
}

// Gtest builds a new fixture object for each test, so no accounts or marks carry over in dani_.
// Commands and the service share that directory, which is how an account added by one is known to
// the other.
class DemoServis : public ::testing::Test {
protected:
    static QString prohrama() { return QStringLiteral(TOVIKA_DEMO_SERVICE_EXE); }

    // The account is added before the service starts. If that fails, the assertion leaves SetUp
    // early with servis_ null, which TearDown accepts, and gtest skips the test body.
    void SetUp() override {
        testy::cleanStart();
        ASSERT_EQ(komanda({QStringLiteral("add-account"), QStringLiteral("--login"), kLogin,
                           QStringLiteral("--collections"), QStringLiteral("101,9001")},
                          kParol.toUtf8() + "\n"),
                  0);
        // Port 0 leaves the choice of a free port to the system; zapustyty reads the real one from
        // the service's output.
        zapustyty(0);
    }
    void TearDown() override { zupynyty(); }

    // The first argument must be the subcommand, because the data directory goes in right behind
    // it: "homework --login x" becomes "homework --data-dir <dir> --login x". Gives the exit code,
    // or -1 after a crash.
    int komanda(QStringList argumenty, const QByteArray& vvid = {}) {
        argumenty.insert(1, QStringLiteral("--data-dir"));
        argumenty.insert(2, dani_.path());
        QProcess p;
        p.start(prohrama(), argumenty);
        p.write(vvid);
        // Signals end of input, so a command that reads on past the password line does not wait
        // for more.
        p.closeWriteChannel();
        p.waitForFinished(30000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Returns once the service has announced its address, so callers may send requests straight
    // away. Stop a running service first: the assignment to servis_ destroys the old QProcess,
    // which kills its process.
    void zapustyty(int port) {
        servis_ = std::make_unique<QProcess>();
        QStringList argumenty{QStringLiteral("serve"),     QStringLiteral("--data-dir"),       dani_.path(),
                              QStringLiteral("--content"), QStringLiteral(TOVIKA_CONTENT_DIR), QStringLiteral("--port"),
                              QString::number(port)};
        if (yakPhp_) argumenty.append(QStringLiteral("--answer-like-php"));
        servis_->start(prohrama(), argumenty);
        static const QRegularExpression adresa(QStringLiteral("listening on (http://[0-9.:]+)"));
        QByteArray vyvid;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000) {
            servis_->waitForReadyRead(200);
            vyvid += servis_->readAllStandardOutput();
            const auto m = adresa.match(QString::fromUtf8(vyvid));
            if (m.hasMatch()) {
                baza_ = m.captured(1);
                return;
            }
        }
        FAIL() << "the demo service did not start: " << servis_->readAllStandardError().toStdString();
    }
    // May be called twice: a test that stopped the service itself still goes through TearDown.
    // baza_ is kept, so port() goes on giving the old port for a restart.
    void zupynyty() {
        if (!servis_) return;
        servis_->terminate();
        if (!servis_->waitForFinished(10000)) servis_->kill();
        servis_.reset();
    }
    quint16 port() const { return static_cast<quint16>(QUrl(baza_).port()); }
    // Gives an empty list when there is no catalogue, so a contains() check fails instead of
    // reading an empty optional.
    static QList<int> kody(const BooksRepository& r) {
        QList<int> k;
        for (const auto& z : r.books().value_or(QList<Zbirnyk>())) k.append(z.id);
        return k;
    }

    // Outlives restarts of the service within a test, so the accounts in it are still there
    // afterwards.
    QTemporaryDir dani_;
    std::unique_ptr<QProcess> servis_;
    QString baza_;
    bool yakPhp_ = false; // answers as a PHP script that sets no header
};

// The marks against both kinds of answer: JSON labelled as such, and every answer labelled
// `text/html; charset=UTF-8` with an empty body for a stored report, as PHP sends them.
class DemoServisOcinok : public DemoServis, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which starts the service and reads this flag for its
        // command line.
        yakPhp_ = GetParam();
        DemoServis::SetUp();
    }
};

INSTANTIATE_TEST_SUITE_P(Vidpovidi, DemoServisOcinok, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "LikePhp" : "LabelledJson");
                         });

// Three ways of being refused all end with "1". An empty login together with an empty password
// means the account in the secure store.
TEST_F(DemoServis, SignIn) {
    struct Vypadok {
        const char* nazva;
        QString login;
        QString parol;
        std::optional<QString> status;
        bool spershuZapamyataty; // sign in properly first, so the account is stored
    };
    const std::vector<Vypadok> vypadky{
        {"right password", kLogin, kParol, std::nullopt, false},
        {"wrong password", kLogin, QStringLiteral("nepravylno"), QStringLiteral("1"), false},
        {"empty password", kLogin, QString(), QStringLiteral("1"), false},
        {"unknown account", QStringLiteral("nixto@example.com"), kParol, QStringLiteral("1"), false},
        {"stored account", QString(), QString(), std::nullopt, true},
    };
    for (const auto& v : vypadky) {
        SCOPED_TRACE(v.nazva);
        // A successful case stores its account; without this a later case, such as the empty
        // password, would start with one on the device.
        dochekatysya(secureStore().eraseAll());
        if (v.spershuZapamyataty) {
            BooksRepository pershyi(baza_);
            ASSERT_EQ(testy::status(dochekatysya(pershyi.zapytaiZbirnyky(kLogin, kParol))), std::nullopt);
        }
        // A second object, so in the stored case the account can come only from the secure store
        // and not from the first repository's memory.
        BooksRepository repo(baza_);
        EXPECT_EQ(testy::status(dochekatysya(repo.zapytaiZbirnyky(v.login, v.parol))), v.status);
        if (!v.status) {
            EXPECT_EQ(repo.login(), kLogin);
            EXPECT_TRUE(kody(repo).contains(101));
            EXPECT_EQ(repo.path(), baza_ + QStringLiteral("/packages/"));
            EXPECT_EQ(dochekatysya(secureStore().read(QStringLiteral("login"))), kLogin);
        } else {
            EXPECT_EQ(repo.login(), QString());
            // No catalogue at all, which differs from an empty one.
            EXPECT_EQ(repo.books(), std::nullopt);
        }
    }
}

TEST_F(DemoServis, UnreachableServiceUsesTheCachedCatalogueOrSays4) {
    BooksRepository pershyi(baza_);
    ASSERT_EQ(testy::status(dochekatysya(pershyi.zapytaiZbirnyky(kLogin, kParol))), std::nullopt);
    zupynyty();
    Shov::zabuty(); // a new run: only the disk cache remains

    BooksRepository repo(baza_);
    EXPECT_EQ(testy::status(dochekatysya(repo.zapytaiZbirnyky(kLogin, kParol))), std::nullopt);
    EXPECT_EQ(repo.books(), pershyi.books());
    EXPECT_EQ(repo.login(), kLogin);
    // The cached answer belongs to login and password together: the right login with another
    // password gets "4", not the cached catalogue.
    BooksRepository inshyi(baza_);
    EXPECT_EQ(testy::status(dochekatysya(inshyi.zapytaiZbirnyky(kLogin, QStringLiteral("inshyi")))),
              QStringLiteral("4"));
    EXPECT_EQ(inshyi.books(), std::nullopt);
}

TEST_P(DemoServisOcinok, MarksHomeworkSignOutAndAMarkEarnedOffline) {
    ASSERT_EQ(komanda({QStringLiteral("homework"), QStringLiteral("--login"), kLogin, QStringLiteral("--task"),
                       QStringLiteral("101tt11"), QStringLiteral("--marker"), QStringLiteral("1")}),
              0);
    {
        BooksRepository repo(baza_);
        // The check at sign-in replaces the device's marks with the service's and its homework.
        store() = ResultsTable::fromText(QStringLiteral("{101tt99: 4}"));
        ASSERT_EQ(testy::status(dochekatysya(repo.zapytaiZbirnyky(kLogin, kParol))), std::nullopt);
        // The homework set for task 101tt11 with marker 1 arrives under the key 101home11, and the
        // device's own 101tt99 is gone.
        EXPECT_EQ(store().toText(), QStringLiteral("{101home11: 1}"));

        opcii_setInt(QStringLiteral("101tt12"), 4);
        EXPECT_TRUE(dochekatysya(repo.vidpravResultat(QStringLiteral("101"), QStringLiteral("12"), 4)).ok());
        // The service answers a stored mark with its marks, which confirm it; a PHP service
        // answers nothing, and the mark stays queued until a results check shows it.
        EXPECT_EQ(repo.nevidpravleni().isEmpty(), !GetParam());

        // The service goes away; a mark is earned; the app ends.
        zupynyty();
        // A mark is saved on the device first and then reported; collection "101" and task "21"
        // make the key 101tt21.
        opcii_setInt(QStringLiteral("101tt21"), 3);
        EXPECT_FALSE(dochekatysya(repo.vidpravResultat(QStringLiteral("101"), QStringLiteral("21"), 3)).ok());
    }
    // Next run: the service is back on its address.
    const quint16 staryiPort = port();
    zapustyty(staryiPort);
    // store() lives as long as the process, so it is refilled from the secure store to stand for a
    // new run.
    store() = ResultsTable::fromText(dochekatysya(secureStore().read(QStringLiteral("results"))));
    Shov::zabuty();
    BooksRepository repo(baza_);
    ASSERT_EQ(testy::status(dochekatysya(repo.zapytaiZbirnyky(QString(), QString()))), std::nullopt);
    EXPECT_EQ(opcii_getInt(QStringLiteral("101tt12")), 4);
    EXPECT_EQ(opcii_getInt(QStringLiteral("101tt21")), 3);
    EXPECT_EQ(store().value(QStringLiteral("101home11")), QStringLiteral("1"));
    // Sign-in also sent the queue: 101tt21, which the stopped service could not take, and in the
    // PHP case 101tt12, until now unconfirmed.
    EXPECT_TRUE(repo.nevidpravleni().isEmpty());

    // A device that knows nothing gets both marks from the service.
    dochekatysya(repo.udalitDomaski());
    BooksRepository chystyi(baza_);
    ASSERT_EQ(testy::status(dochekatysya(chystyi.zapytaiZbirnyky(kLogin, kParol))), std::nullopt);
    EXPECT_EQ(opcii_getInt(QStringLiteral("101tt12")), 4);
    EXPECT_EQ(opcii_getInt(QStringLiteral("101tt21")), 3);

    // Sign-out hands every mark over and leaves no account on the device.
    opcii_setInt(QStringLiteral("101tt22"), 2);
    opcii().setString(QStringLiteral("predmet"), QStringLiteral("7"));
    // 101tt22 was only saved, never reported through vidpravResultat, so sign-out itself has to
    // deliver it. The last check, after a new sign-in, proves that it did.
    ASSERT_TRUE(dochekatysya(chystyi.vyhid()).ok());
    EXPECT_EQ(chystyi.login(), QString());
    EXPECT_FALSE(opcii().contains(QStringLiteral("predmet")));
    EXPECT_EQ(dochekatysya(secureStore().read(QStringLiteral("password"))).value_or(QString()), QString());
    EXPECT_EQ(opcii_getInt(QStringLiteral("101tt22")), std::nullopt);
    BooksRepository potim(baza_);
    // Sign-out removes settings, as predmet shows, and the short network limits are settings too.
    testy::korotkiLimity();
    ASSERT_EQ(testy::status(dochekatysya(potim.zapytaiZbirnyky(kLogin, kParol))), std::nullopt);
    EXPECT_EQ(opcii_getInt(QStringLiteral("101tt22")), 2);
}

TEST_F(DemoServis, PackagesInstallFromTheService) {
    BooksRepository repo(baza_);
    ASSERT_EQ(testy::status(dochekatysya(repo.zapytaiZbirnyky(kLogin, kParol))), std::nullopt);
    for (const auto& z : *repo.books()) {
        SCOPED_TRACE(z.id);
        const QString kod = QString::number(z.id);
        EXPECT_TRUE(dochekatysya(rozpakovkaIgor(kod, repo.path(), z.version)).ok());
        EXPECT_TRUE(dochekatysya(perevirUstanovku(kod)));
        QFile json(katalogIgor() + QLatin1Char('/') + kod + QStringLiteral("/materials/tutorialu.json"));
        EXPECT_TRUE(json.exists());
        QFile versia(katalogIgor() + QLatin1Char('/') + kod + QStringLiteral("/versia.txt"));
        ASSERT_TRUE(versia.open(QIODevice::ReadOnly));
        // The text in versia.txt must parse back to exactly the catalogue's number.
        EXPECT_EQ(versia.readAll().toDouble(), z.version);
        // A log beside the folder is what an archive that fails to unpack leaves behind.
        EXPECT_FALSE(QFile::exists(katalogIgor() + QLatin1Char('/') + kod + QStringLiteral(".log")));
    }
    // The byte-for-byte comparison needs collection 9001, which may be absent along with its
    // reference package.
    if (repo.books()->size() > 1 && QFile::exists(katalogIgor() + QStringLiteral("/9001"))) {
        QFile ref(testy::etalon() + QStringLiteral("/materials/tutorialu.json"));
        QFile ours(katalogIgor() + QStringLiteral("/9001/materials/tutorialu.json"));
        ASSERT_TRUE(ref.open(QIODevice::ReadOnly) && ours.open(QIODevice::ReadOnly));
        EXPECT_EQ(ours.readAll(), ref.readAll());
    }
}

TEST_F(DemoServis, NoPasswordInTheLogTheSettingsOrTheDiskCache) {
    // Turns on debug output of all categories, so messages that are normally silent are searched
    // as well.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    zhurnal().clear();
    const auto staryi = qInstallMessageHandler(zapysatyDoZhurnalu);
    {
        BooksRepository repo(baza_);
        EXPECT_EQ(testy::status(dochekatysya(repo.zapytaiZbirnyky(kLogin, QStringLiteral("nepravylno")))),
                  QStringLiteral("1"));
        ASSERT_EQ(testy::status(dochekatysya(repo.zapytaiZbirnyky(kLogin, kParol))), std::nullopt);
        // Fetches a picture through the cache while the service still runs.
        dochekatysya(Shov::dai(repo.books()->first().pictures));
        opcii_setInt(QStringLiteral("101tt11"), 4);
        (void)dochekatysya(repo.vidpravResultat(QStringLiteral("101"), QStringLiteral("11"), 4));
        // From here on the calls take their failure paths, which may log other text than the
        // successful ones.
        zupynyty();
        (void)dochekatysya(repo.vidpravResultat(QStringLiteral("101"), QStringLiteral("12"), 3));
        EXPECT_FALSE(dochekatysya(repo.check()).ok());
        EXPECT_EQ(testy::status(dochekatysya(repo.zapytaiZbirnyky(kLogin, kParol))), std::nullopt);
        EXPECT_FALSE(dochekatysya(rozpakovkaIgor(QStringLiteral("101"), repo.path(), 1.0)).ok());
    }
    qInstallMessageHandler(staryi);
    QLoggingCategory::setFilterRules(QString());
    // Writes pending settings out, since the file itself is read below.
    opcii().sync();

    // As percent-encoding the space becomes %20, & becomes %26, = becomes %3D and ї becomes
    // %D1%97, so a search for the plain text alone would miss that form.
    const QList<QByteArray> formy{kParol.toUtf8(), QUrl::toPercentEncoding(kParol), kParol.toLatin1()};
    QByteArray usi = zhurnal().toUtf8();
    // An empty log would pass the search without proving anything; the file count below guards the
    // cache in the same way.
    EXPECT_FALSE(usi.isEmpty());
    QFile nalashtuvannya(opcii().fileName());
    if (nalashtuvannya.open(QIODevice::ReadOnly)) usi += nalashtuvannya.readAll();
    QDirIterator it(QStandardPaths::writableLocation(QStandardPaths::CacheLocation), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    int failiv = 0;
    while (it.hasNext()) {
        const QString shlyakh = it.next();
        QFile f(shlyakh);
        // File names are searched too, as a cache entry could carry the password in its name.
        usi += shlyakh.toUtf8();
        if (f.open(QIODevice::ReadOnly)) usi += f.readAll();
        ++failiv;
    }
    EXPECT_GT(failiv, 0);
    for (const QByteArray& forma : formy) EXPECT_FALSE(usi.contains(forma)) << forma.constData();
}

} // namespace
