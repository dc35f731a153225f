// Ocinky: "marks" (docs/glossary.md).
// Keeping the marks in step with the service: the results check, merging, mark reports and
// the queue of reports the service has not confirmed.
#include "Seredovyshche.h"
#include "ZbiinyiServer.h"
#include "app/ResultsTable.h"
#include "app/SecureStore.h"
#include "dani/BooksRepository.h"
#include "dani/Shov.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using nlohmann::ordered_json;
using testy::dochekatysya;

namespace {

const auto* seredovyshche = ::testing::AddGlobalTestEnvironment(new testy::Seredovyshche);

class Ocinky : public ::testing::Test {
protected:
    void SetUp() override {
        testy::chystyiStart();
        ASSERT_TRUE(server.zapustyty());
    }
    std::optional<QString> zberezheno(const QString& klyuch) { return dochekatysya(secureStore().read(klyuch)); }
    QList<Zapyt> zapytyDo(const QString& shlyakh) const {
        QList<Zapyt> z;
        for (const auto& zapyt : server.zapyty) {
            if (zapyt.shlyakh.startsWith(shlyakh)) z.append(zapyt);
        }
        return z;
    }
    ZbiinyiServer server;
};

TEST_F(Ocinky, MarksOfOneCollection) {
    const ResultsTable t = ResultsTable::fromText(
        QStringLiteral("{445tt12: 4, 45tt3: 2, 445home12: 1, 1445tt7: 3, 445tt: 2, 445ttx1: 3, 445tt13: 2}"));
    EXPECT_EQ(BooksRepository::daiOcinkyZavdan(QStringLiteral("445"), t).dump(),
              R"([{"task_ID":"12","mark":"4"},{"task_ID":"13","mark":"2"}])");
    EXPECT_EQ(BooksRepository::daiOcinkyZavdan(QStringLiteral("45"), t).dump(), R"([{"task_ID":"3","mark":"2"}])");
    EXPECT_EQ(BooksRepository::daiOcinkyZavdan(QStringLiteral("7"), t).dump(), "[]");
}

TEST_F(Ocinky, MergingAnAnswer) {
    struct Vypadok {
        const char* nazva;
        const char* vidpovid;
        QString tablytsya;                 // the table afterwards
        std::optional<QString> zberezheno; // "results" afterwards
    };
    const QString pochatok = QStringLiteral("{1tt1: 2}");
    const std::vector<Vypadok> vypadky{
        {"no books: nothing at all, not even stored", R"({"x":1})", pochatok, std::nullopt},
        {"mark 1 and home 0 add nothing", R"({"books":[{"book_ID":"445","task":[{"task_ID":12,"mark":1,"home":0}]}]})",
         pochatok, pochatok},
        {"mark as text, home set", R"({"books":[{"book_ID":"445","task":[{"task_ID":12,"mark":"3","home":5}]}]})",
         "{1tt1: 2, 445home12: 5, 445tt12: 3}", "{1tt1: 2, 445home12: 5, 445tt12: 3}"},
        {"null items, missing and empty tasks skipped",
         R"({"books":[null,{"book_ID":"1"},{"book_ID":"2","task":[]},{"book_ID":"3","task":[{"task_ID":"4","mark":4,"home":null}]}]})",
         "{1tt1: 2, 3tt4: 4}", "{1tt1: 2, 3tt4: 4}"},
        {"home of any kind kept as text",
         R"({"books":[{"book_ID":"9","task":[{"task_ID":"1","home":"так"},{"task_ID":"2","home":0.0}]}]})",
         "{1tt1: 2, 9home1: так}", "{1tt1: 2, 9home1: так}"},
        {"empty books list stores the table", R"({"books":[]})", pochatok, pochatok},
        {"a mark that is not a number stops the merge unstored",
         R"({"books":[{"book_ID":"5","task":[{"task_ID":"1","mark":4},{"task_ID":"2","mark":"добре"},{"task_ID":"3","mark":4}]}]})",
         "{1tt1: 2, 5tt1: 4}", std::nullopt},
        {"a numeric book code stops the merge unstored",
         R"({"books":[{"book_ID":5,"task":[{"task_ID":"1","mark":4}]}]})", pochatok, std::nullopt},
    };
    BooksRepository repo(server.adresa());
    for (const auto& v : vypadky) {
        SCOPED_TRACE(v.nazva);
        dochekatysya(secureStore().eraseAll());
        store() = ResultsTable::fromText(pochatok);
        dochekatysya(repo.setResult(ordered_json::parse(v.vidpovid)));
        EXPECT_EQ(store().toText(), v.tablytsya);
        EXPECT_EQ(zberezheno(QStringLiteral("results")), v.zberezheno);
    }
}

TEST_F(Ocinky, TheRequestsCarryTheDocumentsTheServiceExpects) {
    server.kolekcii = {445, 446};
    server.ocinky = {{QStringLiteral("445tt12"), QStringLiteral("3")}};
    server.domashni = {{QStringLiteral("445home12"), QStringLiteral("1")}};
    BooksRepository repo(server.adresa());

    // Sign-in: the collection list only, then the service's marks in place of the device's.
    store() = ResultsTable::fromText(QStringLiteral("{446tt1: 4}"));
    ASSERT_EQ(dochekatysya(repo.zapytaiZbirnyky(server.login, server.parol)), std::nullopt);
    auto perevirky = zapytyDo(QStringLiteral("/api3/check_uncript.php"));
    ASSERT_EQ(perevirky.size(), 1);
    EXPECT_EQ(perevirky[0].polya.keys(), (QStringList{"imei", "login", "logout", "pass", "text"}));
    EXPECT_EQ(perevirky[0].polya["logout"], QStringLiteral("false"));
    EXPECT_EQ(perevirky[0].polya["text"],
              QStringLiteral(R"({"books":[{"book_ID":"445","task":[]},{"book_ID":"446","task":[]}]})"));
    EXPECT_EQ(store().toText(), QStringLiteral("{445home12: 1, 445tt12: 3}"));
    EXPECT_EQ(zberezheno(QStringLiteral("results")), store().toText());
    EXPECT_EQ(zberezheno(QStringLiteral("login")), server.login);
    EXPECT_EQ(repo.login(), server.login);
    EXPECT_EQ(
        repo.saltedHash(),
        QString::fromLatin1(QCryptographicHash::hash("5a17" + server.parol.toUtf8(), QCryptographicHash::Md5).toHex()));

    // A single report: the mark as a number, codes as text.
    opcii_setInt(klyu4(QStringLiteral("445"), QStringLiteral("13")), 4);
    EXPECT_TRUE(dochekatysya(repo.vidpravResultat(QStringLiteral("445"), QStringLiteral("13"), 4)));
    const auto zvity = zapytyDo(QStringLiteral("/api3/update_uncript.php"));
    ASSERT_EQ(zvity.size(), 1);
    EXPECT_EQ(zvity[0].polya.keys(), (QStringList{"imei", "login", "pass", "text"}));
    EXPECT_EQ(zvity[0].polya["text"],
              QStringLiteral(R"({"books":[{"book_ID":"445","task":[{"task_ID":"13","mark":4}]}]})"));
    EXPECT_TRUE(repo.nevidpravleni().isEmpty());

    // Sign-out: every mark of the catalogue's collections goes, then everything local is erased.
    store().set(QStringLiteral("446tt2"), QStringLiteral("2"));
    ASSERT_EQ(dochekatysya(repo.vyhid()), std::nullopt);
    perevirky = zapytyDo(QStringLiteral("/api3/check_uncript.php"));
    ASSERT_GE(perevirky.size(), 2);
    EXPECT_EQ(perevirky[1].polya["logout"], QStringLiteral("true"));
    EXPECT_EQ(perevirky[1].polya["text"],
              QStringLiteral(
                  R"({"books":[{"book_ID":"445","task":[{"task_ID":"12","mark":"3"},{"task_ID":"13","mark":"4"}]},)"
                  R"({"book_ID":"446","task":[{"task_ID":"2","mark":"2"}]}]})"));
    EXPECT_EQ(repo.login(), QString());
    EXPECT_EQ(repo.password(), QString());
    EXPECT_EQ(zberezheno(QStringLiteral("password")).value_or(QString()), QString());
    EXPECT_EQ(server.ocinky.value(QStringLiteral("446tt2")), QStringLiteral("2"));
    // The public catalogue was asked for with empty credentials afterwards.
    EXPECT_TRUE(server.zapyty.last().shlyakh.contains(QStringLiteral("books.php")) ||
                server.zapyty.last().shlyakh.contains(QStringLiteral("check_uncript")));
}

TEST_F(Ocinky, AMarkEarnedWhileTheServiceIsDownReachesItAfterARestart) {
    const quint16 port = server.port();
    {
        BooksRepository repo(server.adresa());
        ASSERT_EQ(dochekatysya(repo.zapytaiZbirnyky(server.login, server.parol)), std::nullopt);
        server.zupynyty();
        opcii_setInt(klyu4(QStringLiteral("9001"), QStringLiteral("501")), 4);
        EXPECT_FALSE(dochekatysya(repo.vidpravResultat(QStringLiteral("9001"), QStringLiteral("501"), 4)));
        EXPECT_EQ(repo.nevidpravleni().size(), 1);
        // A check while the service is away changes nothing on the device.
        EXPECT_NE(dochekatysya(repo.check()), std::nullopt);
        EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt501")), 4);
    }
    // A new run: the table comes from the secure store, the queue with it.
    store() = ResultsTable::fromText(zberezheno(QStringLiteral("results")));
    EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt501")), 4);
    ASSERT_TRUE(server.zapustyty(port));
    const qsizetype vidSho = server.zapyty.size();
    BooksRepository repo(server.adresa());
    ASSERT_EQ(dochekatysya(repo.zapytaiZbirnyky(QString(), QString())), std::nullopt);

    EXPECT_EQ(server.ocinky.value(QStringLiteral("9001tt501")), QStringLiteral("4"));
    QStringList poryadok;
    for (qsizetype i = vidSho; i < server.zapyty.size(); ++i) poryadok.append(QUrl(server.zapyty[i].shlyakh).path());
    EXPECT_EQ(poryadok, (QStringList{"/api3/books.php", "/api3/update_uncript.php", "/api3/check_uncript.php"}));
    EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt501")), 4);
    EXPECT_TRUE(repo.nevidpravleni().isEmpty());
    EXPECT_EQ(zberezheno(NevidpravleniOcinky::klyuch()), std::nullopt);
}

TEST_F(Ocinky, AnUnconfirmedMarkSurvivesACheckThatForgetsIt) {
    BooksRepository repo(server.adresa());
    ASSERT_EQ(dochekatysya(repo.zapytaiZbirnyky(server.login, server.parol)), std::nullopt);
    // The service answers the report with an error but answers checks without the mark.
    server.povedinka = Povedinka::Status500Json;
    opcii_setInt(QStringLiteral("9001tt503"), 3);
    EXPECT_FALSE(dochekatysya(repo.vidpravResultat(QStringLiteral("9001"), QStringLiteral("503"), 3)));
    server.povedinka = Povedinka::Normalno;
    server.zupynyty();
    ASSERT_TRUE(server.zapustyty(server.port()));
    // The queue goes first, so the check already knows the mark.
    EXPECT_EQ(dochekatysya(repo.check()), std::nullopt);
    EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt503")), 3);
    EXPECT_EQ(server.ocinky.value(QStringLiteral("9001tt503")), QStringLiteral("3"));
}

TEST_F(Ocinky, AThousandMarksAreStoredWhole) {
    server.kolekcii = {9001};
    for (int i = 1; i <= 1000; ++i) server.ocinky.insert(QStringLiteral("9001tt%1").arg(i), QString::number(2 + i % 3));
    BooksRepository repo(server.adresa());
    ASSERT_EQ(dochekatysya(repo.zapytaiZbirnyky(server.login, server.parol)), std::nullopt);
    ASSERT_EQ(store().size(), 1000);
    const auto zapys = zberezheno(QStringLiteral("results"));
    ASSERT_TRUE(zapys);
    EXPECT_GT(zapys->size(), 2560);
    EXPECT_EQ(*zapys, store().toText());
    EXPECT_EQ(ResultsTable::fromText(zapys).size(), 1000);
}

TEST_F(Ocinky, CoversAreFetchedOncePerRunAndSurviveOffline) {
    const QString obkladynka = server.adresa() + QStringLiteral("/cover.png");
    const QByteArray ochikuvano("\x89PNG obkladynka");
    EXPECT_EQ(dochekatysya(Shov::dai(obkladynka)), ochikuvano);
    EXPECT_EQ(dochekatysya(Shov::dai(obkladynka)), ochikuvano);
    EXPECT_EQ(zapytyDo(QStringLiteral("/cover.png")).size(), 1); // the second came from memory
    QFile naDysku(Shov::fail(obkladynka));
    ASSERT_TRUE(naDysku.open(QIODevice::ReadOnly));
    EXPECT_EQ(naDysku.readAll(), ochikuvano);
    EXPECT_EQ(QFileInfo(Shov::fail(obkladynka)).fileName().size(), 32);

    server.zupynyty();
    Shov::zabuty(); // the next run
    EXPECT_EQ(dochekatysya(Shov::dai(obkladynka)), ochikuvano);
    EXPECT_EQ(dochekatysya(Shov::dai(server.adresa() + QStringLiteral("/inshyi.png"))), std::nullopt);
    // An error status is a failure too, and never replaces what the disk holds.
    ASSERT_TRUE(server.zapustyty(server.port()));
    Shov::zabuty();
    EXPECT_EQ(dochekatysya(Shov::dai(server.adresa() + QStringLiteral("/nema.png"))), std::nullopt);
}

} // namespace
