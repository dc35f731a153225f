// Ocinky: "marks"; the repository's marks synchronisation (docs/glossary.md).
// The marks side of the repository: the results check, merging, erasing and mark reports.
#include "dani/BooksRepository.h"

#include "dani/HttpKlient.h"
#include "dani/JsonTekst.h"
#include "app/ResultsTable.h"
#include "app/SecureStore.h"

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

// The service has taken a report only when it answered it properly; an error status, a page
// from something between us and the service, or a broken transfer leave the report queued.
bool pidtverdzheno(const HttpVidpovid& v) {
    return v.dostavleno && v.status >= 200 && v.status < 300 && !v.typ.toLower().contains("text/html");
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

} // namespace

ordered_json BooksRepository::daiOcinkyZavdan(const QString& kod, const ResultsTable& tablytsya) {
    static const QRegularExpression tsyfry(QStringLiteral("^[0-9]+$"));
    ordered_json zavdannya = ordered_json::array();
    const QString prefiks = kod + QStringLiteral("tt");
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
    // Reports still on their way are not results of the device but marks owed to the service.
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
                store().set(kod + QStringLiteral("home") + taskId, tekstZJson(*home));
            }
            if (const auto mark = z.find("mark"); mark != z.end() && !mark->is_null()) {
                bool ok = false;
                const int m = tekstZJson(*mark).trimmed().toInt(&ok, 10);
                if (!ok) {
                    qCWarning(lcOcinky) << "results answer: a mark that is not a number; merge stopped";
                    co_return;
                }
                if (m >= 2) store().set(kod + QStringLiteral("tt") + taskId, QString::number(m));
            }
        }
    }
    co_await secureStore().write(QStringLiteral("results"), store().toText());
}

QCoro::Task<std::optional<QString>> BooksRepository::check(bool logout) {
    co_await zavantazhNevidpravleni();
    if (auto nedosyazhnyi = co_await dovidpravyty()) co_return nedosyazhnyi;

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
    const HttpVidpovid v =
        co_await httpPostForm(QUrl(baza_ + QStringLiteral("/api3/check_uncript.php")), forma, MerezhaLimity::zapyty());
    if (!v.dostavleno) co_return v.pomylka;

    // Only a real results answer may replace the device's results: an error status or a page
    // that is not the service's JSON would otherwise wipe every mark on the device.
    const ordered_json vidpovid = ordered_json::parse(tiloTekstom(v).toStdString(), nullptr, false);
    if (v.status < 200 || v.status >= 300 || !vidpovid.is_object() || !vidpovid.contains("books") ||
        !vidpovid["books"].is_array()) {
        qCWarning(lcOcinky) << "results check: unusable answer with status" << v.status << "; local results kept";
        co_return std::nullopt;
    }
    co_await udalitDomaski();
    co_await setResult(vidpovid);
    zastosuvatyNevidpravleni();
    co_return std::nullopt;
}

QCoro::Task<bool> BooksRepository::vidpravResultat(QString kod, QString id, int mark) {
    const ordered_json text{
        {"books", ordered_json::array({{{"book_ID", std8(kod)},
                                        {"task", ordered_json::array({{{"task_ID", std8(id)}, {"mark", mark}}})}}})}};
    const ZvitOcinky zvit{login_, password_, imei_, QString::fromStdString(text.dump()), kod, id, mark};
    QPointer<BooksRepository> sam(this);
    co_await zavantazhNevidpravleni();
    if (!sam) co_return false;
    nevidpravleni_.dodaty(zvit);
    zberezhyNevidpravleni();
    co_return pidtverdzheno(co_await nadislaty(zvit));
}

QCoro::Task<HttpVidpovid> BooksRepository::nadislaty(ZvitOcinky zvit) {
    const FormaPolya forma{{QStringLiteral("login"), zvit.login},
                           {QStringLiteral("pass"), zvit.pass},
                           {QStringLiteral("imei"), zvit.imei},
                           {QStringLiteral("text"), zvit.text}};
    QPointer<BooksRepository> sam(this);
    const HttpVidpovid v =
        co_await httpPostForm(QUrl(baza_ + QStringLiteral("/api3/update_uncript.php")), forma, MerezhaLimity::zapyty());
    if (!sam) co_return v;
    if (!pidtverdzheno(v)) {
        qCInfo(lcOcinky) << "mark report for" << zvit.kod << zvit.id
                         << "stays queued:" << (v.dostavleno ? QStringLiteral("status %1").arg(v.status) : v.pomylka);
        co_return v;
    }
    nevidpravleni_.prybraty(zvit);
    zberezhyNevidpravleni();
    co_return v;
}

QCoro::Task<std::optional<QString>> BooksRepository::dovidpravyty() {
    const QList<ZvitOcinky> cherga = nevidpravleni_.spysok();
    for (const auto& zvit : cherga) {
        // A report that did not get through means the service is away: the rest wait, and
        // the check ends at once instead of waiting for the same silence again.
        const HttpVidpovid v = co_await nadislaty(zvit);
        if (!v.dostavleno) co_return v.pomylka;
    }
    co_return std::nullopt;
}

QCoro::Task<void> BooksRepository::zavantazhNevidpravleni() {
    if (nevidpravleniZavantazheno_) co_return;
    const auto zberezheno = co_await secureStore().read(NevidpravleniOcinky::klyuch());
    // Stored reports are merged, never assigned: reports queued meanwhile are newer.
    if (zberezheno) nevidpravleni_.obyednaty(*zberezheno);
    nevidpravleniZavantazheno_ = true;
}

void BooksRepository::zberezhyNevidpravleni() {
    // Not waited for: the secure store runs writes in the order issued, so the last list wins.
    if (nevidpravleni_.isEmpty())
        secureStore().remove(NevidpravleniOcinky::klyuch());
    else
        secureStore().write(NevidpravleniOcinky::klyuch(), nevidpravleni_.tekst());
}

void BooksRepository::zastosuvatyNevidpravleni() {
    // A mark still on its way to the service is newer than what the service returned.
    bool zmineno = false;
    for (const auto& z : nevidpravleni_.spysok()) {
        if (z.login != login_) continue;
        const QString klyuch = klyu4(z.kod, z.id);
        const auto ye = opcii_getInt(klyuch);
        if (!ye || *ye < z.mark) {
            store().set(klyuch, QString::number(z.mark));
            zmineno = true;
        }
    }
    if (zmineno) zberezhyResultaty();
}
