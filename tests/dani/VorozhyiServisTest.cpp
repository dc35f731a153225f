// VorozhyiServis: "hostile service" (docs/glossary.md).
// The real repository and installer against a service that answers to hurt: nothing crashes
// or freezes, no secret leaves, and neither the saved catalogue nor a mark is lost.
#include "DataTestEnvironment.h"
#include "RawZip.h"
#include "FaultyServer.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "dani/BooksRepository.h"
#include "dani/BoundedJson.h"
#include "dani/Shov.h"
#include "gra/GameContent.h"
#include "ustanovka/InstalledCards.h"
#include "ustanovka/Installer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

using nlohmann::ordered_json;
using testy::dochekatysya;

namespace {

const auto* seredovyshche = ::testing::AddGlobalTestEnvironment(new testy::DataTestEnvironment);

class VorozhyiServis : public ::testing::Test {
protected:
    void SetUp() override {
        testy::cleanStart();
        ASSERT_TRUE(server.zapustyty());
        server.paketyKatalog = pakety.path();
        QFile paket(pakety.filePath(QStringLiteral("9001.zip")));
        ASSERT_TRUE(paket.open(QIODevice::WriteOnly));
        paket.write(
            syryiZip({{"materials/tutorialu.json", "{}", true}, {"materials/html_file/a.svg", "<div><svg/></div>"}}));
    }
    bool uviity(BooksRepository& repo) { return dochekatysya(repo.zapytaiZbirnyky(server.login, server.parol)).ok(); }
    std::optional<QString> status(BooksRepository& repo) {
        return testy::status(dochekatysya(repo.zapytaiZbirnyky(server.login, server.parol)));
    }
    static QStringList failyKeshu() { return QDir(Shov::katalog()).entryList(QDir::Files); }
    static QByteArray prochytaty(const QString& f) {
        QFile file(f);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The saved catalogue answers: each file of the cache that is no cover.
    static QByteArray zberezhenyiKatalog() {
        QByteArray vse;
        for (const QString& f : failyKeshu())
            if (f.startsWith(QStringLiteral("katalog-"))) vse += prochytaty(Shov::katalog() + QLatin1Char('/') + f);
        return vse;
    }
    QString adresaKatalogu(const BooksRepository& repo) const {
        return server.adresa() + QStringLiteral("/api3/books.php?login=") + server.login + QStringLiteral("&pass=") +
               QString::fromLatin1(QUrl::toPercentEncoding(server.parol)) + QStringLiteral("&imei=") + repo.imei();
    }

    QTemporaryDir pakety;
    FaultyServer server;
};

TEST_F(VorozhyiServis, DeepNestingInAnyAnswerCrashesNothingAndIsNeverCached) {
    BooksRepository repo(server.adresa());
    // No catalogue saved yet: the answer is refused as unusable and nothing is cached.
    server.povedinka = Povedinka::GlybokaVkladenist;
    EXPECT_EQ(status(repo), QStringLiteral("unusable"));
    EXPECT_TRUE(zberezhenyiKatalog().isEmpty());

    // With a good catalogue saved, the deep one changes nothing; a later offline start reads
    // the good one.
    server.povedinka = Povedinka::Normalno;
    ASSERT_TRUE(uviity(repo));
    const QByteArray dobryi = zberezhenyiKatalog();
    ASSERT_FALSE(dobryi.isEmpty());
    server.povedinka = Povedinka::GlybokaVkladenist;
    EXPECT_EQ(status(repo), std::nullopt);
    EXPECT_TRUE(repo.zKeshu());
    EXPECT_EQ(zberezhenyiKatalog(), dobryi);

    // The results check: the deep "home" is no results answer; the marks stay.
    server.povedinka = Povedinka::Normalno;
    server.povedinkaDlya = {{QStringLiteral("/api3/check_uncript.php"), Povedinka::GlybokaVkladenist},
                            {QStringLiteral("/api3/update_uncript.php"), Povedinka::GlybokaVkladenist}};
    opcii_setInt(QStringLiteral("9001tt7"), 3);
    const auto perevirka = dochekatysya(repo.check());
    ASSERT_TRUE(perevirka.ok());
    EXPECT_EQ(*perevirka, PidsumokPerevirky::Nevykorystano);
    EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt7")), 3);
    // A mark report answered with a deep refusal.
    (void)dochekatysya(repo.vidpravResultat(QStringLiteral("9001"), QStringLiteral("7"), 3));

    server.zupynyty();
    BooksRepository pislyaPerezapusku(server.adresa());
    EXPECT_EQ(testy::status(dochekatysya(pislyaPerezapusku.zapytaiZbirnyky(QString(), QString()))), std::nullopt);
    EXPECT_EQ(pislyaPerezapusku.books(), repo.books());
}

TEST_F(VorozhyiServis, HugeAnswersNeitherFreezeTheEventLoopNorFloodTheResults) {
    BooksRepository repo(server.adresa());
    ASSERT_TRUE(uviity(repo));
    const auto katalog = repo.books();
    opcii_setInt(QStringLiteral("9001tt7"), 3);
    const QString rezultaty = store().toText();

    // The event loop keeps turning while the answers are read: the longest gap between two
    // ticks of a 20 ms timer is what a pupil would feel as a frozen window.
    QElapsedTimer mizh;
    qint64 naidovshe = 0;
    QTimer tik;
    QObject::connect(&tik, &QTimer::timeout, [&] { naidovshe = std::max(naidovshe, mizh.restart()); });
    server.chleniv = 1200000;
    server.povedinkaDlya = {{QStringLiteral("/api3/books.php"), Povedinka::MiljonyChleniv}};
    opcii().setInt(QStringLiteral("merezha_termin_ms"), 60000);
    opcii().setInt(QStringLiteral("merezha_tysha_ms"), 30000);
    mizh.start();
    tik.start(20);
    QElapsedTimer usogo;
    usogo.start();
    EXPECT_EQ(status(repo), std::nullopt);
    const qint64 katalogMs = usogo.elapsed();
    EXPECT_EQ(repo.books(), katalog);

    // A results answer with more tasks than any account has is no results answer.
    server.chleniv = 200000;
    server.povedinkaDlya = {{QStringLiteral("/api3/check_uncript.php"), Povedinka::MiljonyChleniv}};
    usogo.restart();
    const auto perevirka = dochekatysya(repo.check());
    const qint64 rezultatyMs = usogo.elapsed();
    tik.stop();
    ASSERT_TRUE(perevirka.ok());
    EXPECT_EQ(*perevirka, PidsumokPerevirky::Nevykorystano);
    EXPECT_EQ(store().toText(), rezultaty);
    // Generous: a freeze was tens of seconds. The figures go to the log for the record.
    EXPECT_LT(naidovshe, 2000) << "the event loop stood still";
    std::cout << "1.2 M member catalogue: " << katalogMs << " ms; 200,000 task results: " << rezultatyMs
              << " ms; longest event loop gap: " << naidovshe << " ms\n";
}

TEST_F(VorozhyiServis, ABoundedReaderRefusesWhatNoAnswerHolds) {
    struct Vypadok {
        const char* nazva;
        std::string tekst;
        bool chytayetsya;
    };
    const std::vector<Vypadok> vypadky{
        {"64 levels", std::string(64, '[') + std::string(64, ']'), true},
        {"65 levels", std::string(65, '[') + std::string(65, ']'), false},
        {"70,000 levels of objects",
         [] {
             std::string t;
             for (int i = 0; i < 70000; ++i) t += R"({"a":)";
             return t + "1" + std::string(70000, '}');
         }(),
         false},
        {"not JSON", "{\"a\":", false},
        {"a value after the document", "{} {}", false},
    };
    for (const auto& v : vypadky) {
        SCOPED_TRACE(v.nazva);
        EXPECT_EQ(chytatyJson(v.tekst).ok(), v.chytayetsya);
    }
    // Members keep the text's order; of a repeated name the first one counts.
    const auto json = chytatyJson(R"({"b":1,"a":{"x":[1,2]},"b":{"zamina":true},"c":null})");
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json.value().dump(), R"({"b":1,"a":{"x":[1,2]},"c":null})");
    JsonMezhi mezhi;
    mezhi.maxChleniv = 3;
    EXPECT_TRUE(chytatyJson("[1,2,3]", mezhi).ok());
    EXPECT_FALSE(chytatyJson("[1,2,3,4]", mezhi).ok());
    EXPECT_FALSE(chytatyJson(R"({"a":1,"b":2,"c":3,"d":4})", mezhi).ok());
}

TEST_F(VorozhyiServis, AnEndlessHeaderIsDroppedAtTheDeadline) {
    BooksRepository repo(server.adresa());
    server.povedinka = Povedinka::NeskinchennyiZagolovok;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(status(repo), QStringLiteral("4"));
    EXPECT_LT(t.elapsed(), 4000);
    // Once the request has ended, the connection is closed: the service's socket goes.
    const auto zapyt = server.zapyty.size();
    EXPECT_EQ(zapyt, 1);
    const qint64 pislya = server.vidkrytykhZyednan();
    QElapsedTimer chekaty;
    chekaty.start();
    while (server.vidkrytykhZyednan() > 0 && chekaty.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // What the application's own event loop does between events: objects given up with
        // deleteLater go (a nested loop like this one leaves them otherwise).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(server.vidkrytykhZyednan(), 0) << "open right after the deadline: " << pislya;
}

TEST_F(VorozhyiServis, NoRedirectTakesTheCredentialsToAnotherOrigin) {
    FaultyServer inshyi; // another port is another origin
    ASSERT_TRUE(inshyi.zapustyty());
    inshyi.login = server.login;
    inshyi.parol = server.parol;
    BooksRepository repo(server.adresa());
    ASSERT_TRUE(uviity(repo));
    const auto katalog = repo.books();
    opcii_setInt(QStringLiteral("9001tt7"), 3);
    const QString rezultaty = store().toText();

    server.povedinka = Povedinka::NaInsheDzherelo;
    server.inshaAdresa = inshyi.adresa();
    // The catalogue: the redirect fails the request, and the saved answer serves.
    EXPECT_EQ(status(repo), std::nullopt);
    EXPECT_TRUE(repo.zKeshu());
    EXPECT_EQ(repo.books(), katalog);
    // The results check and a mark report: neither the form nor a bodiless GET goes there.
    EXPECT_FALSE(dochekatysya(repo.check()).ok());
    EXPECT_EQ(store().toText(), rezultaty);
    opcii_setInt(QStringLiteral("9001tt8"), 4);
    EXPECT_FALSE(dochekatysya(repo.vidpravResultat(QStringLiteral("9001"), QStringLiteral("8"), 4)).ok());
    EXPECT_EQ(repo.nevidpravleni().size(), 1);
    EXPECT_TRUE(inshyi.zapyty.isEmpty()) << inshyi.zapyty.first().shlyakh.toStdString();

    // A redirect loop ends at once instead of after the library's fifty hops.
    server.povedinka = Povedinka::PetliaPerenapravlen;
    const auto doPetli = server.zapyty.size();
    EXPECT_EQ(status(repo), std::nullopt);
    EXPECT_LE(server.zapyty.size() - doPetli, 7);
}

TEST_F(VorozhyiServis, TheSavedCatalogueNamesNoPasswordAndAnOldOneIsMovedOnce) {
    BooksRepository repo(server.adresa());
    ASSERT_TRUE(uviity(repo));
    const QString adresa = adresaKatalogu(repo);
    const QString yakRanishe =
        QString::fromLatin1(QCryptographicHash::hash(adresa.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    // A guess list hashed the way the name was made finds nothing: the name is keyed.
    EXPECT_FALSE(failyKeshu().contains(yakRanishe)) << failyKeshu().join(QLatin1Char(' ')).toStdString();
    ASSERT_FALSE(zberezhenyiKatalog().isEmpty());
    for (const QString& f : failyKeshu()) EXPECT_FALSE(f.contains(server.parol));

    // A catalogue kept by an earlier version under the old name serves once offline and moves.
    const QByteArray katalog = zberezhenyiKatalog();
    for (const QString& f : failyKeshu()) QFile::remove(Shov::katalog() + QLatin1Char('/') + f);
    QFile staryi(Shov::katalog() + QLatin1Char('/') + yakRanishe);
    ASSERT_TRUE(staryi.open(QIODevice::WriteOnly));
    staryi.write(katalog);
    staryi.close();
    server.zupynyty();
    BooksRepository offline(server.adresa());
    EXPECT_EQ(status(offline), std::nullopt);
    EXPECT_EQ(offline.books(), repo.books());
    EXPECT_FALSE(failyKeshu().contains(yakRanishe));
    EXPECT_EQ(zberezhenyiKatalog(), katalog);
    // And a wrong password offline still finds no catalogue.
    EXPECT_EQ(testy::status(dochekatysya(offline.zapytaiZbirnyky(server.login, QStringLiteral("ne-toi")))),
              QStringLiteral("4"));
}

TEST_F(VorozhyiServis, OnlyACatalogueThatPassedTheWholeCheckIsSaved) {
    BooksRepository repo(server.adresa());
    ASSERT_TRUE(uviity(repo));
    const auto katalog = repo.books();
    const QByteArray dobryi = zberezhenyiKatalog();
    struct Vypadok {
        const char* nazva;
        Povedinka povedinka;
        std::optional<QString> status;
    };
    const std::vector<Vypadok> vypadky{
        {"parts of the wrong types", Povedinka::NepryhodnyiKatalog, std::nullopt},
        {"a page with status 200", Povedinka::Html200, std::nullopt},
        {"an error status", Povedinka::Status500Json, std::nullopt},
    };
    for (const auto& v : vypadky) {
        SCOPED_TRACE(v.nazva);
        server.povedinka = v.povedinka;
        EXPECT_EQ(status(repo), v.status);
        EXPECT_TRUE(repo.zKeshu());
        EXPECT_EQ(repo.books(), katalog);
        EXPECT_EQ(zberezhenyiKatalog(), dobryi);
    }
    // A refusal the service names goes to the screen, and the saved answer stays.
    server.povedinka = Povedinka::Normalno;
    EXPECT_EQ(testy::status(dochekatysya(repo.zapytaiZbirnyky(server.login, QStringLiteral("ne-toi")))),
              QStringLiteral("1"));
    EXPECT_EQ(zberezhenyiKatalog(), dobryi);
    server.zupynyty();
    BooksRepository offline(server.adresa());
    EXPECT_EQ(status(offline), std::nullopt);
    EXPECT_EQ(offline.books(), katalog);
}

TEST_F(VorozhyiServis, InstalledCollectionsOpenOnAStartWithNoUsableCatalogue) {
    BooksRepository::setDzhereloUstanovlenykh(&kartkyUstanovlenykh);
    // The reference package, served both as a collection of the catalogue and as one an
    // earlier version installed, which left no card beside it.
    for (const char* kod : {"9001.zip", "777.zip"}) {
        QFile::remove(pakety.filePath(QString::fromLatin1(kod)));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(TOVIKA_CONTENT_DIR "/9001.zip"), pakety.filePath(QString::fromLatin1(kod))));
    }
    Zbirnyk vKatalozi;
    {
        BooksRepository repo(server.adresa());
        ASSERT_TRUE(uviity(repo));
        const auto it =
            std::find_if(repo.books()->cbegin(), repo.books()->cend(), [](const Zbirnyk& z) { return z.id == 9001; });
        ASSERT_NE(it, repo.books()->cend());
        vKatalozi = *it;
        ASSERT_TRUE(dochekatysya(rozpakovkaIgor(QStringLiteral("9001"), repo.path(), vKatalozi.version)).ok());
        zapamiatatyKartku(vKatalozi);
        ASSERT_TRUE(dochekatysya(rozpakovkaIgor(QStringLiteral("777"), repo.path(), 1.0)).ok());
    }
    // A folder that is no installed package gets no card.
    ASSERT_TRUE(QDir().mkpath(katalogIgor() + QStringLiteral("/555")));
    ASSERT_TRUE(QDir().mkpath(katalogIgor() + QStringLiteral("/0555/materials")));
    for (const QString& f : failyKeshu())
        if (f.startsWith(QStringLiteral("katalog-"))) QFile::remove(Shov::katalog() + QLatin1Char('/') + f);

    struct Vypadok {
        const char* nazva;
        std::function<void()> pidhotuvaty;
        QString status;
    };
    const std::vector<Vypadok> vypadky{
        {"a page instead of the catalogue", [this] { server.povedinka = Povedinka::Html200; },
         QStringLiteral("unusable")},
        {"the service down", [this] { server.zupynyty(); }, QStringLiteral("4")},
    };
    for (const auto& v : vypadky) {
        SCOPED_TRACE(v.nazva);
        v.pidhotuvaty();
        BooksRepository offline(server.adresa());
        EXPECT_EQ(status(offline), v.status);
        const QList<Zbirnyk> karty = offline.loadBooks(predmetVsi(), QString(), klasVsi(), Mova::vsi);
        ASSERT_EQ(karty.size(), 3);
        EXPECT_EQ(karty[0].id, 445);
        EXPECT_EQ(karty[1].id, 777);
        EXPECT_EQ(karty[1].name, QStringLiteral("777"));
        Zbirnyk ochikuvanyi = vKatalozi;
        ochikuvanyi.version = 0;
        EXPECT_EQ(karty[2], ochikuvanyi);
        // And the collection opens: the topics screen reads its content whole from there.
        for (const char* kod : {"9001", "777"}) {
            const QString kesh = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
            const auto gra =
                dochekatysya(z4ytatyZmist(katalogMaterialiv(kesh, QString::fromLatin1(kod)), QString::fromLatin1(kod)));
            EXPECT_TRUE(gra.ok()) << kod << ": " << (gra.ok() ? std::string() : gra.error().toStdString());
        }
    }
    // A deleted collection's fields go with it: what is left there is known by its code alone.
    zabutyKartku(9001);
    const QList<Zbirnyk> bezZapysu = kartkyUstanovlenykh();
    const auto it = std::find_if(bezZapysu.cbegin(), bezZapysu.cend(), [](const Zbirnyk& z) { return z.id == 9001; });
    ASSERT_NE(it, bezZapysu.cend());
    EXPECT_EQ(it->name, QStringLiteral("9001"));
    BooksRepository::setDzhereloUstanovlenykh({});
}

TEST_F(VorozhyiServis, CollectionCodesVersionsAndCoverAddressesAreOnlyWhatTheServiceCanMean) {
    BooksRepository repo(server.adresa());
    server.povedinka = Povedinka::ZipsovaniKody;
    ASSERT_TRUE(uviity(repo));
    QList<int> kody;
    for (const auto& z : *repo.books()) kody.append(z.id);
    EXPECT_EQ(kody, server.kolekcii);

    server.povedinka = Povedinka::NeskinchennaVersiya;
    ASSERT_TRUE(uviity(repo));
    for (const auto& z : *repo.books()) EXPECT_EQ(z.version, 0.0) << z.id;
    server.povedinka = Povedinka::Normalno;
    ASSERT_TRUE(dochekatysya(rozpakovkaIgor(QStringLiteral("9001"), repo.path(), repo.books()->first().version)).ok());
    EXPECT_EQ(prochytaty(katalogIgor() + QStringLiteral("/9001/versia.txt")), "0.0");

    // A cover at a local address is neither read nor copied into the cache.
    server.povedinka = Povedinka::LokalniObkladynky;
    ASSERT_TRUE(uviity(repo));
    const QStringList doTogo = failyKeshu();
    for (const auto& z : *repo.books()) EXPECT_EQ(dochekatysya(Shov::dai(z.pictures)), std::nullopt) << z.id;
    EXPECT_EQ(dochekatysya(Shov::dai(QStringLiteral("qrc:/Tovika/EkranIgor.qml"))), std::nullopt);
    EXPECT_EQ(failyKeshu(), doTogo);
}

TEST_F(VorozhyiServis, DownloadsEndCleanlyAndSayWhy) {
    BooksRepository repo(server.adresa());
    ASSERT_TRUE(uviity(repo));
    const QString zip = katalogIgor() + QStringLiteral("/9001.zip");
    opcii().setInt(QStringLiteral("zavantazhennya_max_bajtiv"), 8LL * 1024 * 1024);
    opcii().setInt(QStringLiteral("zavantazhennya_termin_ms"), 20000);
    struct Vypadok {
        const char* nazva;
        Povedinka povedinka;
        VydNevdachi vyd;
        std::function<void()> pidhotuvaty;
        bool arkhivZalyshayetsya = false; // a whole archive that did not unpack stays for the log's sake
    };
    const std::vector<Vypadok> vypadky{
        {"an endless archive", Povedinka::NeskinchennyiArkhiv, VydNevdachi::Arkhiv, [] {}},
        {"a dripping archive", Povedinka::KrapliArkhivu, VydNevdachi::Povilno,
         [] {
             opcii().setInt(QStringLiteral("zavantazhennya_min_bajtiv"), 1024);
             opcii().setInt(QStringLiteral("zavantazhennya_vikno_ms"), 1200);
         }},
        {"a dripping archive cancelled", Povedinka::KrapliArkhivu, VydNevdachi::Skasovano,
         [] { QTimer::singleShot(500, [] { skasuvatyUstanovku(QStringLiteral("9001")); }); }},
        // A refused archive goes too: trying again fetches it anew.
        {"a page instead of the archive", Povedinka::Html200, VydNevdachi::Arkhiv, [] {}},
        {"the games folder's budget", Povedinka::Normalno, VydNevdachi::Mistse,
         [] { opcii().setInt(QStringLiteral("igry_max_bajtiv"), 200); }},
        // The archive itself fits, what it unpacks to does not.
        {"the games folder's budget while unpacking", Povedinka::Normalno, VydNevdachi::Mistse,
         [this] {
             // The logs of the rows before would eat that little room during the download.
             QDir(katalogIgor()).removeRecursively();
             opcii().setInt(QStringLiteral("igry_max_bajtiv"),
                            QFileInfo(pakety.filePath(QStringLiteral("9001.zip"))).size() + 4);
         }},
    };
    for (const auto& v : vypadky) {
        SCOPED_TRACE(v.nazva);
        opcii().remove(QStringLiteral("zavantazhennya_min_bajtiv"));
        opcii().remove(QStringLiteral("zavantazhennya_vikno_ms"));
        opcii().remove(QStringLiteral("igry_max_bajtiv"));
        server.povedinka = v.povedinka;
        v.pidhotuvaty();
        QElapsedTimer t;
        t.start();
        const auto r = dochekatysya(rozpakovkaIgor(QStringLiteral("9001"), repo.path(), 1.0));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(vydNevdachi(r.error()), v.vyd) << r.error().toStdString();
        EXPECT_LT(t.elapsed(), 10000);
        EXPECT_EQ(QFile::exists(zip), v.arkhivZalyshayetsya);
        EXPECT_FALSE(dochekatysya(perevirUstanovku(QStringLiteral("9001"))));
    }
    opcii().remove(QStringLiteral("igry_max_bajtiv"));
    server.povedinka = Povedinka::Normalno;
    EXPECT_TRUE(dochekatysya(rozpakovkaIgor(QStringLiteral("9001"), repo.path(), 1.0)).ok());
}

TEST_F(VorozhyiServis, ACatalogueThatCannotBeReadSaysSoAndNotNoConnection) {
    BooksRepository repo(server.adresa());
    server.povedinka = Povedinka::Html200;
    EXPECT_EQ(status(repo), QStringLiteral("unusable"));
    server.povedinka = Povedinka::Status500Json;
    EXPECT_EQ(status(repo), QStringLiteral("unusable"));
    server.zupynyty();
    EXPECT_EQ(status(repo), QStringLiteral("4"));
}

TEST_F(VorozhyiServis, ASignOutWhoseMarksTheServiceRefusedSaysSo) {
    BooksRepository repo(server.adresa());
    ASSERT_TRUE(uviity(repo));
    server.povedinkaDlya = {{QStringLiteral("/api3/check_uncript.php"), Povedinka::Status500Json}};
    const auto vyhid = dochekatysya(repo.vyhid());
    ASSERT_TRUE(vyhid.ok());
    EXPECT_EQ(*vyhid, PidsumokPerevirky::Nevykorystano);
    EXPECT_EQ(repo.login(), QString());
}

} // namespace
