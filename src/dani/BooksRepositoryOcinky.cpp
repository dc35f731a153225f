// Ocinky: "marks"; the repository's marks synchronisation (docs/glossary.md).
// The marks side of the repository: the results check, merging, erasing and mark reports.
#include "dani/BooksRepository.h"

#include "dani/BoundedJson.h"
#include "dani/HttpKlient.h"
#include "dani/JsonTekst.h"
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

QString tiloTekstom(const HttpVidpovid& v) {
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
    Pryinyato,  // the service took them
    Povtoryty,  // no word from the service itself: try again before the next check
    NovyiParol, // the password changed: try again once the pupil has signed in again
    Vidkhyleno, // the service refused them for good
};

// Judged by the body, not by the Content-Type: a PHP script that sets no header labels its
// JSON, and its empty body, as text/html. A page (a body starting with "<") comes from
// something in between (a captive portal, a proxy, a crashed script), never from the service.
PryiomZvitu pryiomZvitu(const Result<HttpVidpovid>& vidpovid, QString* prychyna) {
    if (!vidpovid) {
        *prychyna = vidpovid.error();
        return PryiomZvitu::Povtoryty;
    }
    const HttpVidpovid& v = *vidpovid;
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
            return s.code == ServiceCode::WrongCredentials ? PryiomZvitu::NovyiParol : PryiomZvitu::Vidkhyleno;
        }
    }
    if (v.status >= 300) {
        *prychyna = QStringLiteral("refused with status %1").arg(v.status);
        return PryiomZvitu::Vidkhyleno;
    }
    if (tilo.isEmpty() || json.is_object()) return PryiomZvitu::Pryinyato;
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
    bool dostavleno; // an answer arrived, whatever it said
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
    co_await secureStore().eraseAll();
    // Reports still on their way are not results of the device but marks owed to the service;
    // they hold no password, so keeping them across the erase keeps no secret.
    zberezhyNevidpravleni();
    store().clear();
}

QCoro::Task<void> BooksRepository::setResult(ordered_json vidpovid) {
    if (!vidpovid.is_object() || !vidpovid.contains("books") || !vidpovid["books"].is_array()) co_return;
    for (const auto& kniga : vidpovid["books"]) {
        if (!kniga.is_object()) continue;
        const auto zavdannya = kniga.find("task");
        if (zavdannya == kniga.end() || zavdannya->is_null() || zavdannya->empty()) continue;
        const auto bookId = kniga.find("book_ID");
        if (bookId == kniga.end() || !bookId->is_string() || !zavdannya->is_array()) {
            qCWarning(lcOcinky) << "results answer: a collection without a text code; merge stopped";
            co_return;
        }
        const QString kod = QString::fromStdString(bookId->get<std::string>());
        for (const auto& z : *zavdannya) {
            if (!z.is_object()) continue;
            const QString taskId = z.contains("task_ID") ? tekstZJson(z["task_ID"]) : QStringLiteral("null");
            if (const auto home = z.find("home");
                home != z.end() && !home->is_null() && !(home->is_number() && home->get<double>() == 0)) {
                store().set(homeworkKey(kod, taskId), tekstZJson(*home));
            }
            if (const auto mark = z.find("mark"); mark != z.end() && !mark->is_null()) {
                bool ok = false;
                const int m = tekstZJson(*mark).trimmed().toInt(&ok, 10);
                if (!ok) {
                    qCWarning(lcOcinky) << "results answer: a mark that is not a number; merge stopped";
                    co_return;
                }
                if (m >= 2) store().set(klyu4(kod, taskId), QString::number(m));
            }
        }
    }
    (void)co_await secureStore().write(QStringLiteral("results"), store().toText());
}

QCoro::Task<Result<PidsumokPerevirky>> BooksRepository::check(bool logout) {
    co_await zavantazhNevidpravleni();
    if (auto vidpravleno = co_await dovidpravyty(); !vidpravleno) co_return fail(vidpravleno.error());
    // At sign-out every mark of the account goes, those still queued included.
    if (logout) zastosuvatyNevidpravleni();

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
    const Result<HttpVidpovid> vidpovidHttp =
        co_await httpPostForm(QUrl(baza_ + QStringLiteral("/api3/check_uncript.php")), forma, MerezhaLimity::zapyty());
    if (!vidpovidHttp) co_return fail(vidpovidHttp.error());
    const HttpVidpovid& v = *vidpovidHttp;

    // Only a real results answer may replace the device's results: an error status or a page
    // that is not the service's JSON would otherwise wipe every mark on the device.
    const auto rozibrano = co_await chytatyJsonFonom(tiloTekstom(v).toUtf8());
    const ordered_json vidpovid = rozibrano ? rozibrano.value() : ordered_json(nullptr);
    if (v.status < 200 || v.status >= 300 || !vidpovid.is_object() || !vidpovid.contains("books") ||
        !vidpovid["books"].is_array() || !vMezhakh(vidpovid["books"])) {
        qCWarning(lcOcinky) << "results check: unusable answer with status" << v.status << "; local results kept";
        co_return PidsumokPerevirky::Nevykorystano;
    }
    co_await udalitDomaski();
    co_await setResult(vidpovid);
    zastosuvatyNevidpravleni();
    co_return PidsumokPerevirky::Zastosovano;
}

QCoro::Task<Result<void>> BooksRepository::vidpravResultat(QString kod, QString id, int mark) {
    const ZvitOcinky zvit{login_, kod, id, mark};
    // Named, not braced inside the co_await: GCC 12 cannot keep an initializer list there.
    const QList<ZvitOcinky> odyn{zvit};
    QPointer<BooksRepository> sam(this);
    if (login_.isEmpty()) {
        // Nobody is signed in: no account to owe the mark to, so it is sent once and not kept.
        const Nadislano n = co_await nadislaty(odyn);
        if (n.pryiom == PryiomZvitu::Pryinyato) co_return success();
        co_return fail(n.prychyna);
    }
    co_await zavantazhNevidpravleni();
    if (!sam) co_return fail(QStringLiteral("the repository is gone"));
    nevidpravleni_.dodaty(zvit);
    zberezhyNevidpravleni();
    if (parolZastariv_ == login_) co_return fail(QStringLiteral("queued until the pupil signs in again"));
    const Nadislano n = co_await nadislaty(odyn);
    if (n.pryiom == PryiomZvitu::Pryinyato) co_return success();
    co_return fail(n.prychyna);
}

QCoro::Task<BooksRepository::Nadislano> BooksRepository::nadislaty(QList<ZvitOcinky> zvity) {
    // The credentials are those of the account signed in now; a caller sends only its reports.
    const FormaPolya forma{{QStringLiteral("login"), login_},
                           {QStringLiteral("pass"), password_},
                           {QStringLiteral("imei"), imei_},
                           {QStringLiteral("text"), QString::fromStdString(dokumentZvitu(zvity).dump())}};
    const QString login = login_;
    QPointer<BooksRepository> sam(this);
    const Result<HttpVidpovid> v =
        co_await httpPostForm(QUrl(baza_ + QStringLiteral("/api3/update_uncript.php")), forma, MerezhaLimity::zapyty());
    Nadislano n{PryiomZvitu::Pryinyato, QString(), v.ok()};
    n.pryiom = pryiomZvitu(v, &n.prychyna);
    if (!sam || login.isEmpty()) co_return n;
    switch (n.pryiom) {
    case PryiomZvitu::Pryinyato: break;
    case PryiomZvitu::Povtoryty:
        qCInfo(lcOcinky) << zvity.size() << "mark report(s) stay queued:" << n.prychyna;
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
    if (!n.dostavleno) co_return fail(n.prychyna);
    co_return success();
}

QCoro::Task<void> BooksRepository::zavantazhNevidpravleni() {
    if (nevidpravleniZavantazheno_) co_return;
    const auto zberezheno = co_await secureStore().read(NevidpravleniOcinky::klyuch());
    // Stored reports are merged, never assigned: reports queued meanwhile are newer.
    if (zberezheno) nevidpravleni_.obyednaty(*zberezheno);
    nevidpravleniZavantazheno_ = true;
    // A queue stored by an earlier version held passwords: it is stored again without them.
    if (zberezheno && *zberezheno != nevidpravleni_.tekst()) zberezhyNevidpravleni();
}

void BooksRepository::zberezhyNevidpravleni() {
    // Not waited for: the secure store runs writes in the order issued, so the last list wins.
    if (nevidpravleni_.isEmpty())
        (void)secureStore().remove(NevidpravleniOcinky::klyuch());
    else
        (void)secureStore().write(NevidpravleniOcinky::klyuch(), nevidpravleni_.tekst());
}

void BooksRepository::zastosuvatyNevidpravleni() {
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
    if (zmineno) zberezhyResultaty();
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
            if (m.hasMatch() && ok) nevidpravleni_.dodaty({vlasnyk, m.captured(1), m.captured(2), mark});
        }
        zberezhyNevidpravleni();
    }
    store().clear();
    zberezhyResultaty();
}
