// Ocinky: "marks"; the repository's marks synchronisation (docs/glossary.md).
// The marks side of the repository: the results check, merging, erasing and mark reports.
#include "dani/BooksRepository.h"

#include "dani/BoundedJson.h"
#include "dani/HttpClient.h"
#include "dani/JsonText.h"
#include "core/Opcii.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>

Q_LOGGING_CATEGORY(lcOcinky, "tovika.ocinky")

using nlohmann::ordered_json;

namespace {

std::string std8(const QString& s) {
    return s.toStdString();
}

QString tiloTekstom(const HttpResponse& v) {
    const QByteArray typ = v.typ.toLower();
    const qsizetype i = typ.indexOf("charset=");
    if (i >= 0) {
        QByteArray nabir = typ.mid(i + 8);
        const qsizetype kinets = nabir.indexOf(';');
        if (kinets >= 0) nabir.truncate(kinets);
        nabir = nabir.trimmed();
        if (nabir.startsWith('"') && nabir.endsWith('"') && nabir.size() >= 2) nabir = nabir.mid(1, nabir.size() - 2);
        QStringDecoder dekoder(nabir.constData());
        if (dekoder.isValid()) return dekoder.decode(v.tilo);
    }
    return QString::fromLatin1(v.tilo);
}

// What the answer to a mark report means for the reports it carried.
enum class PryiomZvitu : std::uint8_t {
    Pryinyato,  // the service answered with its marks: a report they hold was taken
    Vidpovilo,  // the empty answer of a service that prints nothing once it stored the mark:
                // kept until a results check shows the mark
    Povtoryty,  // no word from the service itself: try again later
    NovyiParol, // the password changed: try again once the pupil has signed in again
    Vidkhyleno, // the service refused them for good, for a reason it names
};

// The marks a results answer holds, by mark key. Only the marks the game gives (2 to 4)
// count: anything else the service sends is no mark of ours.
QHash<QString, int> ocinkyVidpovidi(const ordered_json& vidpovid) {
    QHash<QString, int> ocinky;
    if (!vidpovid.is_object()) return ocinky;
    const auto knygy = vidpovid.find("books");
    if (knygy == vidpovid.end() || !knygy->is_array()) return ocinky;
    for (const auto& kniga : *knygy) {
        if (!kniga.is_object()) continue;
        const auto bookId = kniga.find("book_ID");
        const auto zavdannya = kniga.find("task");
        if (bookId == kniga.end() || !bookId->is_string() || zavdannya == kniga.end() || !zavdannya->is_array())
            continue;
        const QString kod = QString::fromStdString(bookId->get<std::string>());
        for (const auto& z : *zavdannya) {
            if (!z.is_object() || !z.contains("task_ID") || !z.contains("mark") || z["mark"].is_null()) continue;
            bool ok = false;
            const int m = tekstZJson(z["mark"]).trimmed().toInt(&ok, 10);
            if (!ok || m < 2 || m > 4) continue;
            const QString klyuch = kod + QStringLiteral("tt") + tekstZJson(z["task_ID"]);
            ocinky[klyuch] = std::max(ocinky.value(klyuch), m);
        }
    }
    return ocinky;
}

// Judged by the body, not by the Content-Type: a PHP script that sets no header labels its
// JSON, and its empty body, as text/html. What the service answers to a stored mark is its
// marks of the collections reported ({"books": [...]}), or nothing at all from a PHP service;
// a refusal names its code in "PRIZNAK". Anything else (a proxy's {"error": "maintenance"},
// a 404 page, a code the protocol does not define) is not the service's word on the report.
PryiomZvitu pryiomZvitu(const Result<HttpResponse>& vidpovid, QString* prychyna, QHash<QString, int>* ocinky) {
    if (!vidpovid) {
        *prychyna = vidpovid.error();
        return PryiomZvitu::Povtoryty;
    }
    const HttpResponse& v = *vidpovid;
    const QByteArray tilo = v.tilo.trimmed();
    if (tilo.startsWith('<')) {
        *prychyna = QStringLiteral("a page (status %1) instead of the service's answer").arg(v.status);
        return PryiomZvitu::Povtoryty;
    }
    // A server error, a timed-out request or a request refused for its rate may pass.
    if (v.status >= 500 || v.status == 408 || v.status == 429 || v.status < 200) {
        *prychyna = QStringLiteral("status %1").arg(v.status);
        return PryiomZvitu::Povtoryty;
    }
    const ordered_json json = jsonAboNull(tiloTekstom(v).toStdString());
    if (json.is_object()) {
        if (const auto it = json.find("PRIZNAK"); it != json.end()) {
            const ServiceStatus s = ServiceStatus::fromText(tekstZJson(*it));
            *prychyna = QStringLiteral("refused with \"%1\" (status %2)").arg(s.text).arg(v.status);
            switch (s.code) {
            case ServiceCode::WrongCredentials: return PryiomZvitu::NovyiParol;
            case ServiceCode::MalformedReport: return PryiomZvitu::Vidkhyleno;
            case ServiceCode::NoUsableAnswer:
            case ServiceCode::Other: break;
            }
            *prychyna = QStringLiteral("a code the service does not use for reports: \"%1\" (status %2)")
                            .arg(s.text)
                            .arg(v.status);
            return PryiomZvitu::Povtoryty;
        }
    }
    if (v.status < 200 || v.status >= 300) {
        *prychyna = QStringLiteral("status %1").arg(v.status);
        return PryiomZvitu::Povtoryty;
    }
    if (tilo.isEmpty()) return PryiomZvitu::Vidpovilo;
    if (json.is_object() && json.contains("books") && json["books"].is_array()) {
        *ocinky = ocinkyVidpovidi(json);
        return PryiomZvitu::Pryinyato;
    }
    *prychyna = QStringLiteral("an answer that is not the service's (status %1)").arg(v.status);
    return PryiomZvitu::Povtoryty;
}

// The "text" document of a mark report: the marks grouped by collection, in queue order,
// with the codes as text and the mark as a number.
ordered_json dokumentZvitu(const QList<ZvitOcinky>& zvity) {
    ordered_json knygy = ordered_json::array();
    for (const auto& z : zvity) {
        auto it = std::find_if(knygy.begin(), knygy.end(),
                               [&](const ordered_json& k) { return k["book_ID"] == std8(z.kod); });
        if (it == knygy.end()) {
            knygy.push_back({{"book_ID", std8(z.kod)}, {"task", ordered_json::array()}});
            it = knygy.end() - 1;
        }
        (*it)["task"].push_back({{"task_ID", std8(z.id)}, {"mark", z.mark}});
    }
    return ordered_json{{"books", knygy}};
}

// More tasks than all the collections of an account hold. An answer beyond it is no results
// answer: merging it would keep sign-in busy for minutes and fill the secure store.
constexpr std::size_t kMaxZavdan = 20000;

bool vMezhakh(const ordered_json& knygy) {
    std::size_t zavdan = 0;
    for (const auto& k : knygy) {
        if (!k.is_object()) continue;
        if (const auto t = k.find("task"); t != k.end() && t->is_array()) zavdan += t->size();
    }
    return knygy.size() <= kMaxZavdan && zavdan <= kMaxZavdan;
}

const QRegularExpression& klyuchOcinky() {
    static const QRegularExpression re(QStringLiteral("^([0-9]+)tt([0-9]+)$"));
    return re;
}

} // namespace

struct BooksRepository::Nadislano {
    PryiomZvitu pryiom;
    QString prychyna;
    bool delivered;             // an answer arrived, whatever it said
    QHash<QString, int> ocinky; // the service's marks in its answer, by mark key
};

ordered_json BooksRepository::daiOcinkyZavdan(const QString& kod, const ResultsTable& tablytsya) {
    static const QRegularExpression tsyfry(QStringLiteral("^[0-9]+$"));
    ordered_json zavdannya = ordered_json::array();
    const QString prefiks = klyu4(kod, QString()); // every task key of the collection starts so
    for (const auto& [klyuch, znachennya] : tablytsya.entries()) {
        if (!klyuch.startsWith(prefiks)) continue;
        const QString id = klyuch.mid(prefiks.size());
        if (!tsyfry.match(id).hasMatch()) continue;
        zavdannya.push_back({{"task_ID", std8(id)}, {"mark", std8(znachennya)}});
    }
    return zavdannya;
}

QCoro::Task<void> BooksRepository::udalitDomaski() {
    // Only the table in memory: the stored record is replaced by the next write of the
    // results. Erasing the store first would leave, for as long as the rewrite takes, a
    // device without its results, its queue and its account, and a kill then loses them all.
    store().clear();
    co_return;
}

// Merges a results answer into a table; false when the merge stopped at a malformed part.
bool BooksRepository::zlytyVidpovid(const ordered_json& vidpovid, ResultsTable& tablytsya) {
    for (const auto& kniga : vidpovid["books"]) {
        if (!kniga.is_object()) continue;
        const auto zavdannya = kniga.find("task");
        if (zavdannya == kniga.end() || zavdannya->is_null() || zavdannya->empty()) continue;
        const auto bookId = kniga.find("book_ID");
        if (bookId == kniga.end() || !bookId->is_string() || !zavdannya->is_array()) {
            qCWarning(lcOcinky) << "results answer: a collection without a text code; merge stopped";
            return false;
        }
        const QString kod = QString::fromStdString(bookId->get<std::string>());
        for (const auto& z : *zavdannya) {
            if (!z.is_object()) continue;
            const QString taskId = z.contains("task_ID") ? tekstZJson(z["task_ID"]) : QStringLiteral("null");
            if (const auto home = z.find("home");
                home != z.end() && !home->is_null() && !(home->is_number() && home->get<double>() == 0)) {
                tablytsya.set(homeworkKey(kod, taskId), tekstZJson(*home));
            }
            if (const auto mark = z.find("mark"); mark != z.end() && !mark->is_null()) {
                bool ok = false;
                const int m = tekstZJson(*mark).trimmed().toInt(&ok, 10);
                if (!ok) {
                    qCWarning(lcOcinky) << "results answer: a mark that is not a number; merge stopped";
                    return false;
                }
                // The game gives 2, 3 or 4; a 99 would show as a mark and block every real
                // report of the task, since only a better mark is reported.
                if (m >= 2 && m <= 4) tablytsya.set(klyu4(kod, taskId), QString::number(m));
            }
        }
    }
    return true;
}

QCoro::Task<void> BooksRepository::setResult(ordered_json vidpovid) {
    if (!vidpovid.is_object() || !vidpovid.contains("books") || !vidpovid["books"].is_array()) co_return;
    if (!zlytyVidpovid(vidpovid, store())) co_return;
    (void)co_await secureStore().write(QStringLiteral("results"), store().toText());
}

QCoro::Task<Result<PidsumokPerevirky>> BooksRepository::check(bool logout) {
    co_await zavantazhNevidpravleni();
    if (auto vidpravleno = co_await dovidpravyty(); !vidpravleno) co_return fail(vidpravleno.error());
    // At sign-out every mark of the account goes, those still queued included.
    if (logout) zastosuvatyNevidpravleni(false);

    ordered_json knygy = ordered_json::array();
    for (const auto& z : books_.value_or(QList<Zbirnyk>())) {
        const QString kod = QString::number(z.id);
        knygy.push_back(
            {{"book_ID", std8(kod)}, {"task", logout ? daiOcinkyZavdan(kod, store()) : ordered_json::array()}});
    }
    const ordered_json text{{"books", knygy}};
    const FormaPolya forma{{QStringLiteral("logout"), logout ? QStringLiteral("true") : QStringLiteral("false")},
                           {QStringLiteral("login"), login_},
                           {QStringLiteral("pass"), password_},
                           {QStringLiteral("imei"), imei_},
                           {QStringLiteral("text"), QString::fromStdString(text.dump())}};
    QPointer<BooksRepository> sam(this);
    const Result<HttpResponse> vidpovidHttp =
        co_await httpPostForm(QUrl(baza_ + QStringLiteral("/api3/check_uncript.php")), forma, MerezhaLimity::zapyty());
    if (!sam) co_return fail(QStringLiteral("the repository is gone"));
    if (!vidpovidHttp) co_return fail(vidpovidHttp.error());
    const HttpResponse& v = *vidpovidHttp;

    // Only a real results answer may replace the device's results: an error status or a page
    // that is not the service's JSON would otherwise wipe every mark on the device.
    const auto rozibrano = co_await chytatyJsonFonom(tiloTekstom(v).toUtf8());
    const ordered_json vidpovid = rozibrano ? rozibrano.value() : ordered_json(nullptr);
    if (v.status < 200 || v.status >= 300 || !vidpovid.is_object() || !vidpovid.contains("books") ||
        !vidpovid["books"].is_array() || !vMezhakh(vidpovid["books"])) {
        qCWarning(lcOcinky) << "results check: unusable answer with status" << v.status << "; local results kept";
        co_return PidsumokPerevirky::Nevykorystano;
    }
    ResultsTable nova;
    if (!zlytyVidpovid(vidpovid, nova)) {
        qCWarning(lcOcinky) << "results check: a malformed results answer; local results kept";
        co_return PidsumokPerevirky::Nevykorystano;
    }
    const QHash<QString, int> sluzhby = ocinkyVidpovidi(vidpovid);

    // The service keeps the best mark of each task, so a mark of this account that the device
    // holds above the service's has not reached it (a report answered by something else, or a
    // kill before the report was queued). The device keeps it and queues it again, instead of
    // taking the service's table whole and losing the pupil's mark for good.
    const ResultsTable stara = store();
    bool dodano = false;
    if (!login_.isEmpty()) {
        const QList<ZvitOcinky> vzhe = nevidpravleni_.akauntu(login_);
        for (const auto& [klyuch, znachennya] : stara.entries()) {
            const auto m = klyuchOcinky().match(klyuch);
            bool ok = false;
            const int mark = znachennya.trimmed().toInt(&ok);
            if (!m.hasMatch() || !ok || mark < 2 || mark > 4 || sluzhby.value(klyuch) >= mark) continue;
            const ZvitOcinky z{login_, m.captured(1), m.captured(2), mark};
            dodano = dodano || std::none_of(vzhe.cbegin(), vzhe.cend(),
                                            [&](const ZvitOcinky& q) { return q.tojZhe(z) && q.mark >= z.mark; });
            nevidpravleni_.dodaty(z);
        }
        // A report leaves the queue only once the service's own marks hold it.
        for (const auto& z : nevidpravleni_.akauntu(login_)) {
            if (sluzhby.value(klyu4(z.kod, z.id)) >= z.mark) nevidpravleni_.prybraty(z);
        }
    }
    store() = std::move(nova);
    zastosuvatyNevidpravleni(false);
    // The queue before the results: a kill between the two leaves a queue that still holds
    // every mark the new table might lack.
    zberezhyNevidpravleni();
    zberezhyResultaty();
    // The service has just answered: the marks it turned out to lack go to it now. At sign-out
    // they wait for the account's next sign-in instead.
    if (dodano && !logout && parolZastariv_ != login_) (void)co_await nadislaty(nevidpravleni_.akauntu(login_));
    if (!sam) co_return PidsumokPerevirky::Zastosovano;
    if (!logout && !nevidpravleni_.akauntu(login_).isEmpty()) zaplanuvatyPovtor();
    co_return PidsumokPerevirky::Zastosovano;
}

QCoro::Task<Result<void>> BooksRepository::vidpravResultat(QString kod, QString id, int mark) {
    const ZvitOcinky zvit{login_, kod, id, mark};
    QPointer<BooksRepository> sam(this);
    if (login_.isEmpty()) {
        // Nobody is signed in: no account to owe the mark to, so it is sent once and not kept.
        const QList<ZvitOcinky> odyn{zvit};
        const Nadislano n = co_await nadislaty(odyn);
        if (n.pryiom == PryiomZvitu::Pryinyato || n.pryiom == PryiomZvitu::Vidpovilo) co_return success();
        co_return fail(n.prychyna);
    }
    // Queued before anything else is awaited: the game screen stores the mark in the results
    // right after this call, and the queue's write must be issued first.
    nevidpravleni_.dodaty(zvit);
    zberezhyNevidpravleni();
    co_await zavantazhNevidpravleni();
    if (!sam) co_return fail(QStringLiteral("the repository is gone"));
    if (parolZastariv_ == login_) co_return fail(QStringLiteral("queued until the pupil signs in again"));
    // The whole queue of the account goes with the new mark: the service answering again is
    // the moment to hand over what an outage held back.
    const Nadislano n = co_await nadislaty(nevidpravleni_.akauntu(login_));
    if (n.pryiom == PryiomZvitu::Pryinyato && n.ocinky.value(klyu4(kod, id)) >= mark) co_return success();
    if (n.pryiom == PryiomZvitu::Vidpovilo) co_return success();
    co_return fail(n.prychyna.isEmpty() ? QStringLiteral("the service's answer does not hold the mark") : n.prychyna);
}

QCoro::Task<BooksRepository::Nadislano> BooksRepository::nadislaty(QList<ZvitOcinky> zvity) {
    // The credentials are those of the account signed in now; a caller sends only its reports.
    const FormaPolya forma{{QStringLiteral("login"), login_},
                           {QStringLiteral("pass"), password_},
                           {QStringLiteral("imei"), imei_},
                           {QStringLiteral("text"), QString::fromStdString(dokumentZvitu(zvity).dump())}};
    const QString login = login_;
    QPointer<BooksRepository> sam(this);
    const Result<HttpResponse> v =
        co_await httpPostForm(QUrl(baza_ + QStringLiteral("/api3/update_uncript.php")), forma, MerezhaLimity::zapyty());
    Nadislano n{PryiomZvitu::Pryinyato, QString(), v.ok(), {}};
    n.pryiom = pryiomZvitu(v, &n.prychyna, &n.ocinky);
    if (!sam || login.isEmpty() || login != login_) co_return n;
    switch (n.pryiom) {
    case PryiomZvitu::Pryinyato: {
        povtorMs_ = 0;
        bool zmineno = false;
        for (const auto& z : zvity) {
            if (n.ocinky.value(klyu4(z.kod, z.id)) < z.mark) continue;
            nevidpravleni_.prybraty(z);
            zmineno = true;
        }
        if (zmineno) zberezhyNevidpravleni();
        if (!nevidpravleni_.akauntu(login).isEmpty())
            qCInfo(lcOcinky) << "the service's answer does not hold every mark reported; they stay queued";
        co_return n;
    }
    case PryiomZvitu::Vidpovilo:
        povtorMs_ = 0;
        qCInfo(lcOcinky) << zvity.size() << "mark report(s) answered; queued until a results check shows them";
        co_return n;
    case PryiomZvitu::Povtoryty:
        qCInfo(lcOcinky) << zvity.size() << "mark report(s) stay queued:" << n.prychyna;
        zaplanuvatyPovtor();
        co_return n;
    case PryiomZvitu::NovyiParol:
        qCInfo(lcOcinky) << zvity.size() << "mark report(s) wait for the next sign-in:" << n.prychyna;
        parolZastariv_ = login;
        co_return n;
    case PryiomZvitu::Vidkhyleno:
        // Sending the same report again would be refused the same way for ever.
        qCWarning(lcOcinky) << zvity.size() << "mark report(s) dropped, the service" << n.prychyna;
        break;
    }
    for (const auto& z : zvity) nevidpravleni_.prybraty(z);
    zberezhyNevidpravleni();
    co_return n;
}

QCoro::Task<Result<void>> BooksRepository::dovidpravyty() {
    if (login_.isEmpty() || parolZastariv_ == login_) co_return success();
    const QList<ZvitOcinky> cherga = nevidpravleni_.akauntu(login_);
    if (cherga.isEmpty()) co_return success();
    // One request for the whole queue: a device that was offline for a week sends its marks
    // at once instead of one request per task.
    const Nadislano n = co_await nadislaty(cherga);
    // A report that did not get through means the service is away: the check ends at once
    // instead of waiting for the same silence again.
    if (!n.delivered) co_return fail(n.prychyna);
    co_return success();
}

void BooksRepository::zaplanuvatyPovtor() {
    if (povtor_.isActive()) return;
    // Doubling from a short first wait: a service back after a blip gets the marks soon, one
    // down for the day is asked a few times an hour, not every second.
    const qint64 pershyi = opciiIsOpen() ? opcii().getInt(QStringLiteral("zvity_povtor_ms")).value_or(15000) : 15000;
    povtorMs_ = povtorMs_ == 0 ? pershyi : std::min<qint64>(povtorMs_ * 2, 10 * 60 * 1000);
    povtor_.start(int(std::max<qint64>(povtorMs_, 1)));
}

QCoro::Task<void> BooksRepository::povtorytyZvity() {
    if (login_.isEmpty() || parolZastariv_ == login_) co_return;
    co_await zavantazhNevidpravleni();
    const QList<ZvitOcinky> cherga = nevidpravleni_.akauntu(login_);
    if (cherga.isEmpty()) co_return;
    (void)co_await nadislaty(cherga);
}

QCoro::Task<void> BooksRepository::zavantazhNevidpravleni() {
    if (nevidpravleniZavantazheno_) co_return;
    QPointer<BooksRepository> sam(this);
    const auto zberezheno = co_await secureStore().readChecked(UnsentMarks::klyuch());
    if (!sam || nevidpravleniZavantazheno_) co_return;
    // Stored reports are merged, never assigned: reports queued meanwhile are newer.
    const std::optional<QString> zapas = zapasnyi_.read();
    if (zapas) nevidpravleni_.obyednaty(*zapas);
    if (!zberezheno) {
        // The store cannot be read: what it holds is unknown and must not be overwritten. The
        // queue in memory goes to the fallback file until the store answers again.
        qCWarning(lcOcinky) << "the queue of marks cannot be read yet:" << zberezheno.error();
        if (!nevidpravleni_.isEmpty()) zapysatyZapasnyi(nevidpravleni_.tekst());
        co_return;
    }
    if (*zberezheno) nevidpravleni_.obyednaty(**zberezheno);
    nevidpravleniZavantazheno_ = true;
    // A queue stored by an earlier version held passwords, and one in the fallback file is
    // not in the store yet: both are stored again.
    if (zapas || (*zberezheno && **zberezheno != nevidpravleni_.tekst())) zberezhyNevidpravleni();
}

void BooksRepository::zberezhyNevidpravleni() {
    if (!nevidpravleniZavantazheno_) {
        // The stored queue is not known yet; writing this one over it would lose its marks.
        if (!nevidpravleni_.isEmpty()) zapysatyZapasnyi(nevidpravleni_.tekst());
        return;
    }
    // Not waited for: the secure store runs writes in the order issued, so the last list wins.
    (void)zapysatyChergu(nevidpravleni_.tekst(), nevidpravleni_.isEmpty());
}

QCoro::Task<void> BooksRepository::zapysatyChergu(QString tekst, bool porozhnya) {
    QPointer<BooksRepository> sam(this);
    if (porozhnya) {
        co_await secureStore().remove(UnsentMarks::klyuch());
        if (sam) zapasnyi_.remove();
        co_return;
    }
    const Result<void> zapysano = co_await secureStore().write(UnsentMarks::klyuch(), tekst);
    if (!sam) co_return;
    if (zapysano) {
        zapasnyi_.remove();
        co_return;
    }
    zapysatyZapasnyi(tekst);
}

void BooksRepository::zapysatyZapasnyi(const QString& tekst) {
    if (!zapasnyi_.write(tekst)) return;
    if (povidomleno_) return;
    povidomleno_ = true;
    qCWarning(lcOcinky) << "marks could not be saved in the keyring; they are kept in" << zapasnyi_.path();
    emit marksNotInKeyring();
}

void BooksRepository::zastosuvatyNevidpravleni(bool zapysaty) {
    // A mark still on its way to the service is newer than what the service returned.
    if (login_.isEmpty()) return;
    bool zmineno = false;
    for (const auto& z : nevidpravleni_.akauntu(login_)) {
        const QString klyuch = klyu4(z.kod, z.id);
        const auto ye = opcii_getInt(klyuch);
        if (!ye || *ye < z.mark) {
            store().set(klyuch, QString::number(z.mark));
            zmineno = true;
        }
    }
    if (zmineno && zapysaty) zberezhyResultaty();
}

void BooksRepository::vidklastyOcinkyAkauntu(const QString& vlasnyk) {
    // The table's marks belong to `vlasnyk`, who is leaving the device (signed out, or another
    // pupil signs in): they must not be shown or sent under anyone else. A named account's
    // marks wait in the queue for its next sign-in; marks earned while signed out are nobody's.
    if (store().isEmpty()) return;
    if (!vlasnyk.isEmpty()) {
        for (const auto& [klyuch, znachennya] : store().entries()) {
            const auto m = klyuchOcinky().match(klyuch);
            bool ok = false;
            const int mark = znachennya.trimmed().toInt(&ok);
            if (m.hasMatch() && ok && mark >= 2 && mark <= 4)
                nevidpravleni_.dodaty({vlasnyk, m.captured(1), m.captured(2), mark});
        }
        zberezhyNevidpravleni();
    }
    store().clear();
    zberezhyResultaty();
}
