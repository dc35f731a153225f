// The service link against a misbehaving server.
// A service that misbehaves: every request ends within its deadline in the usual outcome,
// nothing hangs, and nothing stored on the device is lost.
#include "DataTestEnvironment.h"
#include "RawZip.h"
#include "FaultyServer.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "dani/BooksRepository.h"
#include "dani/Shov.h"
#include "ustanovka/Installer.h"

#include <QDir>
#include <QFile>

using testy::dochekatysya;

namespace {

const auto* seredovyshche = ::testing::AddGlobalTestEnvironment(new testy::DataTestEnvironment);

constexpr qint64 kMezhaMs = 2500 + 1500; // the test deadline plus room for a slow machine

struct Fault {
    const char* nazva;
    std::optional<Povedinka> povedinka; // none: the service is not listening at all
    bool perevirkaDiishla;              // the check got some whole answer (it is then ignored)
    bool arkhivDiishov;                 // a package download got some whole answer (then unusable)
    // What a sign-in with no cached answer ends with: "4" when nothing came, "unusable" when the
    // service answered with something that is no catalogue.
    const char* bezKeshu;
};

class ServiceFaults : public ::testing::TestWithParam<Fault> {};

template <typename T>
T zaTerminom(QCoro::Task<T>&& task, qint64& ms) {
    QElapsedTimer t;
    t.start();
    T r = dochekatysya(std::move(task));
    ms = t.elapsed();
    return r;
}

TEST_P(ServiceFaults, EndsInTimeAndLosesNothing) {
    const Fault& zbii = GetParam();
    testy::cleanStart();

    FaultyServer server;
    ASSERT_TRUE(server.zapustyty());
    QTemporaryDir pakety;
    server.paketyKatalog = pakety.path();
    QFile paket(pakety.filePath(QStringLiteral("9001.zip")));
    ASSERT_TRUE(paket.open(QIODevice::WriteOnly));
    paket.write(
        syryiZip({{"materials/tutorialu.json", "{}", true}, {"materials/html_file/a.svg", "<div><svg/></div>"}}));
    paket.close();
    BooksRepository repo(server.adresa());
    ASSERT_EQ(testy::status(dochekatysya(repo.zapytaiZbirnyky(server.login, server.parol))), std::nullopt);
    const auto katalog = repo.books();
    opcii_setInt(QStringLiteral("9001tt501"), 4);
    ASSERT_TRUE(dochekatysya(repo.vidpravResultat(QStringLiteral("9001"), QStringLiteral("501"), 4)).ok());
    const QString rezultaty = store().toText();

    if (zbii.povedinka)
        server.povedinka = *zbii.povedinka;
    else
        server.zupynyty();

    qint64 ms = 0;
    // The catalogue: the cached answer for the same account, "4" for any other.
    EXPECT_EQ(testy::status(zaTerminom(repo.zapytaiZbirnyky(server.login, server.parol), ms)), std::nullopt);
    EXPECT_LT(ms, kMezhaMs);
    EXPECT_EQ(repo.books(), katalog);
    EXPECT_EQ(testy::status(zaTerminom(repo.zapytaiZbirnyky(server.login, QStringLiteral("inshyi")), ms)),
              QString::fromLatin1(zbii.bezKeshu));
    EXPECT_LT(ms, kMezhaMs);

    // A new mark stays queued, in memory and in the secure store.
    opcii_setInt(QStringLiteral("9001tt503"), 3);
    EXPECT_FALSE(zaTerminom(repo.vidpravResultat(QStringLiteral("9001"), QStringLiteral("503"), 3), ms).ok());
    EXPECT_LT(ms, kMezhaMs);
    EXPECT_EQ(repo.nevidpravleni().size(), 1);
    const auto cherga = dochekatysya(secureStore().read(UnsentMarks::klyuch()));
    ASSERT_TRUE(cherga);
    EXPECT_EQ(UnsentMarks::zTekstu(*cherga), repo.nevidpravleni());

    // The results check leaves the device's results as they are.
    const auto perevirka = zaTerminom(repo.check(), ms);
    EXPECT_LT(ms, 2 * kMezhaMs); // the queued report goes first
    EXPECT_EQ(perevirka.ok(), zbii.perevirkaDiishla);
    const QString ocikuvano = rezultaty.chopped(1) + QStringLiteral(", 9001tt503: 3}");
    EXPECT_EQ(store().toText(), ocikuvano);
    EXPECT_EQ(dochekatysya(secureStore().read(QStringLiteral("results"))), ocikuvano);

    // A package download ends too, and nothing is installed.
    const auto rezultat = zaTerminom(rozpakovkaIgor(QStringLiteral("9001"), repo.path(), 1.0), ms);
    EXPECT_LT(ms, kMezhaMs);
    ASSERT_FALSE(rezultat.ok());
    // What came was an archive that did not unpack, or no whole answer at all.
    EXPECT_EQ(rezultat.error().startsWith(QStringLiteral("download failed")), !zbii.arkhivDiishov);
    EXPECT_FALSE(dochekatysya(perevirUstanovku(QStringLiteral("9001"))));
    EXPECT_EQ(QFile::exists(katalogIgor() + QStringLiteral("/9001.log")), zbii.arkhivDiishov);

    // The service comes back: the queued mark reaches it, and the package installs.
    server.povedinka = Povedinka::Normalno;
    if (!zbii.povedinka) {
        ASSERT_TRUE(server.zapustyty(server.port()));
    }
    EXPECT_TRUE(dochekatysya(repo.check()).ok());
    EXPECT_EQ(server.ocinky.value(QStringLiteral("9001tt503")), QStringLiteral("3"));
    EXPECT_TRUE(repo.nevidpravleni().isEmpty());
    EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt503")), 3);
    EXPECT_TRUE(dochekatysya(rozpakovkaIgor(QStringLiteral("9001"), repo.path(), 1.0)).ok());
    EXPECT_TRUE(dochekatysya(perevirUstanovku(QStringLiteral("9001"))));
}

INSTANTIATE_TEST_SUITE_P(Fault, ServiceFaults,
                         ::testing::Values(Fault{"refused", std::nullopt, false, false, "4"},
                                           Fault{"status500json", Povedinka::Status500Json, true, true, "unusable"},
                                           Fault{"html200", Povedinka::Html200, true, true, "unusable"},
                                           Fault{"cutbody", Povedinka::ObirvaneTilo, false, false, "4"},
                                           Fault{"stallbeforeheaders", Povedinka::ZatrymkaZagolovkiv, false, false,
                                                 "4"},
                                           Fault{"drip", Povedinka::Krapli, false, false, "4"},
                                           Fault{"gigabyte", Povedinka::Gigabait, false, false, "4"}),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.nazva); });

} // namespace
