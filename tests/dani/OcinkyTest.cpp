// Ocinky: "marks" (docs/glossary.md).
// Keeping the marks in step with the service: the results check, merging, mark reports and
// the queue of reports the service has not confirmed.
#include "DataTestEnvironment.h"
#include "FaultyServer.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "dani/BooksRepository.h"
#include "dani/Shov.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

using nlohmann::ordered_json;
using testy::dochekatysya;

namespace {

const auto* seredovyshche = ::testing::AddGlobalTestEnvironment(new testy::DataTestEnvironment);

class Ocinky : public ::testing::Test {
protected:
    void SetUp() override {
        testy::cleanStart();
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
    FaultyServer server;
};

// The tests that talk to the service run twice: against a service that labels its JSON as
// such, and against one that answers like a PHP script setting no header (every answer
// `text/html; charset=UTF-8`, a taken report with an empty body).
class OcinkyServisu : public Ocinky, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Ocinky::SetUp();
        // The flag is set on the running server, before the test sends its first request.
        server.yakPhp = GetParam();
    }
    static bool uviity(BooksRepository& repo, const QString& login, const QString& parol) {
        return dochekatysya(repo.zapytaiZbirnyky(login, parol)).ok();
    }
    // Reports are told apart by the login in the form, which lets a test show under whose account
    // a mark was sent.
    QList<Zapyt> zvityVid(const QString& login) const {
        QList<Zapyt> z;
        for (const auto& zapyt : zapytyDo(QStringLiteral("/api3/update_uncript.php"))) {
            if (zapyt.polya.value(QStringLiteral("login")) == login) z.append(zapyt);
        }
        return z;
    }
    // Looks inside the stored values, so a password that is part of a longer text, such as a
    // queued report, is found too.
    bool ydeVSkhovyshchi(const QString& tekst) {
        const auto usi = dochekatysya(secureStore().readAll());
        return std::any_of(usi.cbegin(), usi.cend(), [&](const QString& v) { return v.contains(tekst); });
    }
};

INSTANTIATE_TEST_SUITE_P(Servisy, OcinkyServisu, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "LikePhp" : "LabelledJson");
                         });

TEST_F(Ocinky, MarksOfOneCollection) {
    // Only 445tt12 and 445tt13 are marks of collection 445. The other keys come close: 1445tt7
    // contains "445tt", 445home12 is homework, 445tt has no task and 445ttx1 has one that is not a
    // number.
    const ResultsTable t = ResultsTable::fromText(
        QStringLiteral("{445tt12: 4, 45tt3: 2, 445home12: 1, 1445tt7: 3, 445tt: 2, 445ttx1: 3, 445tt13: 2}"));
    EXPECT_EQ(BooksRepository::daiOcinkyZavdan(QStringLiteral("445"), t).dump(),
              R"([{"task_ID":"12","mark":"4"},{"task_ID":"13","mark":"2"}])");
    // The keys of 445 contain "45tt" as well, so the code has to match from the start of the key.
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
        {"marks the game never gives are not marks",
         R"({"books":[{"book_ID":"7","task":[{"task_ID":"1","mark":99},{"task_ID":"2","mark":"5"},{"task_ID":"3","mark":-4},{"task_ID":"4","mark":"4"}]}]})",
         "{1tt1: 2, 7tt4: 4}", "{1tt1: 2, 7tt4: 4}"},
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

TEST_P(OcinkyServisu, TheRequestsCarryTheDocumentsTheServiceExpects) {
    server.kolekcii = {445, 446};
    server.ocinky = {{QStringLiteral("445tt12"), QStringLiteral("3")}};
    server.domashni = {{QStringLiteral("445home12"), QStringLiteral("1")}};
    BooksRepository repo(server.adresa());

    // Sign-in: the collection list only, then the service's marks in place of the device's.
    store() = ResultsTable::fromText(QStringLiteral("{446tt1: 4}"));
    ASSERT_EQ(testy::status(dochekatysya(repo.zapytaiZbirnyky(server.login, server.parol))), std::nullopt);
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
    EXPECT_TRUE(dochekatysya(repo.vidpravResultat(QStringLiteral("445"), QStringLiteral("13"), 4)).ok());
    const auto zvity = zapytyDo(QStringLiteral("/api3/update_uncript.php"));
    ASSERT_EQ(zvity.size(), 1);
    EXPECT_EQ(zvity[0].polya.keys(), (QStringList{"imei", "login", "pass", "text"}));
    EXPECT_EQ(zvity[0].polya["text"],
              QStringLiteral(R"({"books":[{"book_ID":"445","task":[{"task_ID":"13","mark":4}]}]})"));
    // The service's marks in its answer confirm the report; a PHP service's empty answer does
    // not, and the report waits for the next results check to show the mark.
    EXPECT_EQ(repo.nevidpravleni().size(), GetParam() ? 1 : 0);

    // Sign-out: every mark of the catalogue's collections goes, then everything local is erased.
    store().set(QStringLiteral("446tt2"), QStringLiteral("2"));
    ASSERT_TRUE(dochekatysya(repo.vyhid()).ok());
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
    // The public catalogue was asked for with empty credentials after the marks went.
    const auto vykhid = std::find_if(server.zapyty.cbegin(), server.zapyty.cend(),
                                     [](const Zapyt& z) { return z.polya.value("logout") == QStringLiteral("true"); });
    ASSERT_NE(vykhid, server.zapyty.cend());
    EXPECT_TRUE(std::any_of(vykhid + 1, server.zapyty.cend(), [](const Zapyt& z) {
        const QUrl url(z.shlyakh);
        const QUrlQuery zapyt(url);
        return url.path() == QStringLiteral("/api3/books.php") && zapyt.hasQueryItem(QStringLiteral("login")) &&
               zapyt.queryItemValue(QStringLiteral("login")).isEmpty() &&
               zapyt.queryItemValue(QStringLiteral("pass")).isEmpty();
    })) << "no catalogue request without credentials after the sign-out";
}

TEST_P(OcinkyServisu, AMarkEarnedWhileTheServiceIsDownReachesItAfterARestart) {
    const quint16 port = server.port();
    {
        BooksRepository repo(server.adresa());
        ASSERT_EQ(testy::status(dochekatysya(repo.zapytaiZbirnyky(server.login, server.parol))), std::nullopt);
        server.zupynyty();
        opcii_setInt(klyu4(QStringLiteral("9001"), QStringLiteral("501")), 4);
        EXPECT_FALSE(dochekatysya(repo.vidpravResultat(QStringLiteral("9001"), QStringLiteral("501"), 4)).ok());
        EXPECT_EQ(repo.nevidpravleni().size(), 1);
        // A check while the service is away changes nothing on the device.
        EXPECT_FALSE(dochekatysya(repo.check()).ok());
        EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt501")), 4);
    }
    // A new run: the table comes from the secure store, the queue with it.
    store() = ResultsTable::fromText(zberezheno(QStringLiteral("results")));
    EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt501")), 4);
    ASSERT_TRUE(server.zapustyty(port));
    const qsizetype vidSho = server.zapyty.size();
    BooksRepository repo(server.adresa());
    ASSERT_EQ(testy::status(dochekatysya(repo.zapytaiZbirnyky(QString(), QString()))), std::nullopt);

    EXPECT_EQ(server.ocinky.value(QStringLiteral("9001tt501")), QStringLiteral("4"));
    QStringList poryadok;
    for (qsizetype i = vidSho; i < server.zapyty.size(); ++i) poryadok.append(QUrl(server.zapyty[i].shlyakh).path());
    EXPECT_EQ(poryadok, (QStringList{"/api3/books.php", "/api3/update_uncript.php", "/api3/check_uncript.php"}));
    EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt501")), 4);
    EXPECT_TRUE(repo.nevidpravleni().isEmpty());
    EXPECT_EQ(zberezheno(UnsentMarks::klyuch()), std::nullopt);
}

TEST_P(OcinkyServisu, AnUnconfirmedMarkSurvivesACheckThatForgetsIt) {
    BooksRepository repo(server.adresa());
    ASSERT_EQ(testy::status(dochekatysya(repo.zapytaiZbirnyky(server.login, server.parol))), std::nullopt);
    // The service answers the report with an error but answers checks without the mark.
    server.povedinka = Povedinka::Status500Json;
    opcii_setInt(QStringLiteral("9001tt503"), 3);
    // The service answered, but with an error status, so the report counts as unconfirmed and is
    // queued just as when there is no connection.
    EXPECT_FALSE(dochekatysya(repo.vidpravResultat(QStringLiteral("9001"), QStringLiteral("503"), 3)).ok());
    server.povedinka = Povedinka::Normalno;
    server.zupynyty();
    ASSERT_TRUE(server.zapustyty(server.port()));
    // The queue goes first, so the check already knows the mark.
    EXPECT_TRUE(dochekatysya(repo.check()).ok());
    EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt503")), 3);
    // The direct report had failed, so the mark can have come to the service only from the queue.
    EXPECT_EQ(server.ocinky.value(QStringLiteral("9001tt503")), QStringLiteral("3"));
}

TEST_P(OcinkyServisu, AReportLeavesTheQueueOnlyWhenTheServiceShowsTheMark) {
    struct Vypadok {
        const char* nazva;
        GotovaVidpovid vidpovid;
        bool vidSluzhby;     // the service itself gave the answer, having stored the mark
        bool lyshayetsya;    // still queued after the answer
        bool znovu;          // sent again before the next results check
        bool vSluzhbiPislya; // the service holds the mark after that check
    };
    const QByteArray php = "text/html; charset=UTF-8";
    const QByteArray json = "application/json";
    const std::vector<Vypadok> vypadky{
        {"the service's marks holding it",
         {200, json, R"({"books":[{"book_ID":"9001","task":[{"task_ID":"501","mark":"4"}]}]})"},
         true,
         false,
         false,
         true},
        {"the service's marks without it", {200, json, R"({"books":[]})"}, false, true, true, true},
        {"the empty answer of a PHP service that stored it", {200, php, ""}, true, true, true, true},
        {"an empty answer from something in between", {200, php, ""}, false, true, true, true},
        {"a proxy's JSON", {200, json, R"({"error":"maintenance"})"}, false, true, true, true},
        {"an object that is not the service's", {200, php, R"({"status":"ok"})"}, false, true, true, true},
        {"an empty object", {200, json, "{}"}, false, true, true, true},
        {"not found, as text", {404, "text/plain", "not found"}, false, true, true, true},
        {"a code the protocol does not name", {200, json, R"({"PRIZNAK":"7"})"}, false, true, true, true},
        {"a page from something in between",
         {200, php, "<!DOCTYPE html><html><body>Log in</body></html>"},
         false,
         true,
         true,
         true},
        {"a page that starts after blanks", {200, "text/plain", "\n  <html>busy</html>"}, false, true, true, true},
        {"server error", {500, json, R"({"error":"internal"})"}, false, true, true, true},
        {"server busy page", {503, php, "<html>busy</html>"}, false, true, true, true},
        // Refused: the report leaves the queue, but the device keeps its mark above the
        // service's and the check sends it again.
        {"malformed report", {400, php, R"({"PRIZNAK":"2"})"}, false, false, true, true},
        {"password changed", {200, php, R"({"PRIZNAK":"1"})"}, false, true, false, false},
    };
    for (const auto& v : vypadky) {
        SCOPED_TRACE(v.nazva);
        testy::cleanStart();
        server.zapyty.clear();
        server.ocinky.clear();
        BooksRepository repo(server.adresa());
        ASSERT_TRUE(uviity(repo, server.login, server.parol));
        server.vidpovidiNaZvity = {v.vidpovid};
        server.gotoviVidSluzhby = v.vidSluzhby;
        opcii_setInt(QStringLiteral("9001tt501"), 4);
        (void)dochekatysya(repo.vidpravResultat(QStringLiteral("9001"), QStringLiteral("501"), 4));
        EXPECT_EQ(repo.nevidpravleni().size(), v.lyshayetsya ? 1 : 0);

        (void)dochekatysya(repo.check());
        EXPECT_EQ(zvityVid(server.login).size(), v.znovu ? 2 : 1);
        EXPECT_EQ(server.ocinky.value(QStringLiteral("9001tt501")), v.vSluzhbiPislya ? QStringLiteral("4") : QString());
        // Whatever the answer, the check never takes the pupil's mark away.
        EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt501")), 4);
        EXPECT_TRUE(zberezheno(QStringLiteral("results")).value_or(QString()).contains(QStringLiteral("9001tt501: 4")));
        // A mark stays queued exactly as long as the service's results do not show it (a PHP
        // service's empty answer to a report sent after the check waits for the next check).
        (void)dochekatysya(repo.check());
        EXPECT_EQ(repo.nevidpravleni().isEmpty(), v.vSluzhbiPislya);
    }
}

// While the app runs, the queue goes again on its own once the service answers, waiting
// longer after each failure, instead of waiting for the next sign-in.
TEST_P(OcinkyServisu, TheQueueIsSentAgainWhileTheAppRuns) {
    BooksRepository repo(server.adresa());
    ASSERT_TRUE(uviity(repo, server.login, server.parol));
    opcii().setInt(QStringLiteral("zvity_povtor_ms"), 200);
    server.vidpovidiNaZvity = {{503, "text/html", "<html>busy</html>"}, {500, "application/json", "{}"}};
    opcii_setInt(QStringLiteral("9001tt501"), 4);
    EXPECT_FALSE(dochekatysya(repo.vidpravResultat(QStringLiteral("9001"), QStringLiteral("501"), 4)).ok());
    QElapsedTimer t;
    t.start();
    while (server.ocinky.value(QStringLiteral("9001tt501")).isEmpty() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(server.ocinky.value(QStringLiteral("9001tt501")), QStringLiteral("4"));
    // Two failures, then the third try: after 200 ms and then 400 ms more.
    EXPECT_EQ(zvityVid(server.login).size(), 3);
    EXPECT_GE(t.elapsed(), 550);
}

TEST_P(OcinkyServisu, AReportRefusedForAChangedPasswordGoesWithTheNewOneAfterSignIn) {
    BooksRepository repo(server.adresa());
    ASSERT_TRUE(uviity(repo, server.login, server.parol));
    // The password changes on the server only; the repository goes on with the one it signed in
    // with.
    server.parol = QStringLiteral("Novyi-Parol-2");
    opcii_setInt(QStringLiteral("9001tt501"), 4);
    (void)dochekatysya(repo.vidpravResultat(QStringLiteral("9001"), QStringLiteral("501"), 4));
    ASSERT_EQ(repo.nevidpravleni().size(), 1);
    // The old password is known to be wrong: the check does not send the report again, and
    // the service's answer does not wipe the mark.
    (void)dochekatysya(repo.check());
    EXPECT_EQ(zvityVid(server.login).size(), 1);
    EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt501")), 4);

    ASSERT_TRUE(uviity(repo, server.login, server.parol));
    EXPECT_EQ(server.ocinky.value(QStringLiteral("9001tt501")), QStringLiteral("4"));
    ASSERT_EQ(zvityVid(server.login).size(), 2);
    // The queued report goes out with the password of the new sign-in, not with the one that was
    // valid when the mark was earned.
    EXPECT_EQ(zvityVid(server.login).last().polya.value(QStringLiteral("pass")), server.parol);
    EXPECT_TRUE(repo.nevidpravleni().isEmpty());
    EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt501")), 4);
}

TEST_P(OcinkyServisu, SignOutLeavesNoPasswordAndNoMarksOfTheAccount) {
    struct Vypadok {
        const char* nazva;
        Povedinka perevirka; // how the service answers the sign-out's check
        bool peredano;       // the marks were handed over
    };
    const std::vector<Vypadok> vypadky{
        {"check answered", Povedinka::Normalno, true},
        {"check got a server error", Povedinka::Status500Json, false},
        {"check got a page", Povedinka::Html200, false},
    };
    for (const auto& v : vypadky) {
        SCOPED_TRACE(v.nazva);
        testy::cleanStart();
        server.zapyty.clear();
        server.ocinky.clear();
        server.inshiAkaunty = {{QStringLiteral("olena"), QStringLiteral("sonechko-5")}};
        BooksRepository repo(server.adresa());
        ASSERT_TRUE(uviity(repo, server.login, server.parol));
        // One report the service failed to take, one mark earned without a report.
        server.vidpovidiNaZvity = {{500, "application/json", "{}"}};
        opcii_setInt(QStringLiteral("9001tt501"), 4);
        (void)dochekatysya(repo.vidpravResultat(QStringLiteral("9001"), QStringLiteral("501"), 4));
        opcii_setInt(QStringLiteral("9001tt502"), 3);
        server.vidpovidiNaZvity = {{500, "application/json", "{}"}};
        server.povedinkaDlya = {{QStringLiteral("/api3/check_uncript.php"), v.perevirka}};

        ASSERT_TRUE(dochekatysya(repo.vyhid()).ok());
        server.povedinkaDlya.clear();
        EXPECT_TRUE(store().isEmpty());
        EXPECT_FALSE(ydeVSkhovyshchi(server.parol));
        // The public catalogue's sign-in stores the empty account, as every successful one does.
        EXPECT_EQ(zberezheno(QStringLiteral("login")).value_or(QString()), QString());
        EXPECT_EQ(zberezheno(QStringLiteral("results")).value_or(QStringLiteral("{}")), QStringLiteral("{}"));
        EXPECT_EQ(repo.nevidpravleni().isEmpty(), v.peredano);
        for (const auto& z : repo.nevidpravleni()) EXPECT_EQ(z.login, server.login);
        if (v.peredano) {
            EXPECT_EQ(server.ocinky.value(QStringLiteral("9001tt501")), QStringLiteral("4"));
            EXPECT_EQ(server.ocinky.value(QStringLiteral("9001tt502")), QStringLiteral("3"));
        }

        // The next pupil's sign-in sends nothing of the first pupil's under the new account.
        ASSERT_TRUE(uviity(repo, QStringLiteral("olena"), QStringLiteral("sonechko-5")));
        EXPECT_TRUE(zvityVid(QStringLiteral("olena")).isEmpty());
        ASSERT_TRUE(dochekatysya(repo.vyhid()).ok());

        // The first pupil's next sign-in hands over what was kept.
        ASSERT_TRUE(uviity(repo, server.login, server.parol));
        EXPECT_EQ(server.ocinky.value(QStringLiteral("9001tt501")), QStringLiteral("4"));
        EXPECT_EQ(server.ocinky.value(QStringLiteral("9001tt502")), QStringLiteral("3"));
        EXPECT_TRUE(repo.nevidpravleni().isEmpty());
    }
}

TEST_P(OcinkyServisu, ASignInWhoseCheckCannotReachTheServiceKeepsTheAccountAndHidesOtherMarks) {
    // The device still holds the marks of the account signed in before.
    ASSERT_TRUE(dochekatysya(secureStore().write(QStringLiteral("login"), QStringLiteral("olena"))));
    ASSERT_TRUE(dochekatysya(secureStore().write(QStringLiteral("password"), QStringLiteral("sonechko-5"))));
    store() = ResultsTable::fromText(QStringLiteral("{9001tt501: 4, 9001home501: 1}"));
    // The table is in memory and in the store alike, as a real earlier session would leave it.
    ASSERT_TRUE(dochekatysya(secureStore().write(QStringLiteral("results"), store().toText())));
    // Only the check is disturbed. The catalogue still answers, and that is enough for the sign-in
    // to succeed.
    server.povedinkaDlya = {{QStringLiteral("/api3/check_uncript.php"), Povedinka::ObirvaneTilo}};
    {
        BooksRepository repo(server.adresa());
        ASSERT_TRUE(uviity(repo, server.login, server.parol));
        EXPECT_EQ(repo.login(), server.login);
        EXPECT_EQ(zberezheno(QStringLiteral("login")), server.login);
        EXPECT_EQ(zberezheno(QStringLiteral("password")), server.parol);
        // Another account's marks are neither shown nor sent under this one; they wait for
        // their own account in the queue.
        EXPECT_EQ(opcii_getInt(QStringLiteral("9001tt501")), std::nullopt);
        EXPECT_EQ(store().value(QStringLiteral("9001home501")), std::nullopt);
        // The stored copy has to lose the marks as well, or the next start would load them under
        // the new account.
        EXPECT_FALSE(zberezheno(QStringLiteral("results")).value_or(QString()).contains(QStringLiteral("9001tt501")));
        EXPECT_TRUE(zvityVid(server.login).isEmpty());
        // Two entries were hidden, but one report waits: the homework marker is not a mark to be
        // reported.
        ASSERT_EQ(repo.nevidpravleni().size(), 1);
        EXPECT_EQ(repo.nevidpravleni().first().login, QStringLiteral("olena"));
    }
    // The next start signs the same pupil in from the secure store.
    server.povedinkaDlya.clear();
    store() = ResultsTable::fromText(zberezheno(QStringLiteral("results")));
    BooksRepository nastupnyi(server.adresa());
    // The empty credentials work only if the account was stored in spite of the failed check.
    ASSERT_TRUE(uviity(nastupnyi, QString(), QString()));
    EXPECT_EQ(nastupnyi.login(), server.login);
}

TEST_P(OcinkyServisu, AThousandMarksAreStoredWhole) {
    server.kolekcii = {9001};
    // The marks run 3, 4, 2 and so on, since 2 + i % 3 gives 3 for i = 1, 4 for 2 and 2 for 3.
    // None is 1, because a mark of 1 adds no key and the table would fall short of 1000.
    for (int i = 1; i <= 1000; ++i) server.ocinky.insert(QStringLiteral("9001tt%1").arg(i), QString::number(2 + i % 3));
    BooksRepository repo(server.adresa());
    ASSERT_EQ(testy::status(dochekatysya(repo.zapytaiZbirnyky(server.login, server.parol))), std::nullopt);
    ASSERT_EQ(store().size(), 1000);
    const auto zapys = zberezheno(QStringLiteral("results"));
    ASSERT_TRUE(zapys);
    // The shortest entry, such as "9001tt1: 3", has ten characters, so a thousand of them go far
    // beyond this length and a shortened text would be noticed.
    EXPECT_GT(zapys->size(), 2560);
    EXPECT_EQ(*zapys, store().toText());
    // Reading the text back shows that it is whole as a table too, down to its last entry.
    EXPECT_EQ(ResultsTable::fromText(zapys).size(), 1000);
}

TEST_F(Ocinky, CoversAreFetchedOncePerRunAndSurviveOffline) {
    const QString obkladynka = server.adresa() + QStringLiteral("/cover.png");
    const QByteArray ochikuvano("\x89PNG obkladynka");
    EXPECT_EQ(dochekatysya(Shov::dai(obkladynka)), ochikuvano);
    EXPECT_EQ(dochekatysya(Shov::dai(obkladynka)), ochikuvano);
    EXPECT_EQ(zapytyDo(QStringLiteral("/cover.png")).size(), 1); // the second came from memory
    QFile naDysku(Shov::fileFor(obkladynka));
    ASSERT_TRUE(naDysku.open(QIODevice::ReadOnly));
    EXPECT_EQ(naDysku.readAll(), ochikuvano);
    EXPECT_EQ(QFileInfo(Shov::fileFor(obkladynka)).fileName().size(), 32);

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
