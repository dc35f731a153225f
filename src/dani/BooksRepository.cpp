#include "dani/BooksRepository.h"

#include "dani/JsonTekst.h"
#include "core/Opcii.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "core/ServiceConfig.h"
#include "core/rizne.h"
#include "dani/Shov.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>

Q_LOGGING_CATEGORY(lcKatalog, "tovika.katalog")

using nlohmann::ordered_json;

namespace {

// Each reader of a catalogue part fails with what was wrong when the part does not have the
// expected type.
QString std2q(const std::string& s) {
    return QString::fromStdString(s);
}

Result<const ordered_json*> obyektVidpovidi(const ordered_json& o, const char* klyuch) {
    const auto it = o.find(klyuch);
    if (it == o.end() || !it->is_object()) return fail(QStringLiteral("\"%1\" is not an object").arg(klyuch));
    return &*it;
}

Result<QString> tekstVidpovidi(const ordered_json& o, const char* klyuch) {
    const auto it = o.find(klyuch);
    if (it == o.end() || !it->is_string()) return fail(QStringLiteral("\"%1\" is not a text").arg(klyuch));
    return QString::fromStdString(it->get<std::string>());
}

Result<NazvyMov> nazvy(const ordered_json& chlen, const std::string& imya) {
    if (!chlen.is_object()) return fail(QStringLiteral("member %1 is not an object").arg(std2q(imya)));
    const auto it = chlen.find("name");
    if (it == chlen.end() || !it->is_object())
        return fail(QStringLiteral("member %1 has no name map").arg(std2q(imya)));
    NazvyMov n;
    for (const auto& [mova, nazva] : it->items()) {
        if (!nazva.is_string()) return fail(QStringLiteral("member %1 has a name that is not a text").arg(std2q(imya)));
        n.append({QString::fromStdString(mova), QString::fromStdString(nazva.get<std::string>())});
    }
    return n;
}

Mova movaZbirnyka(const ordered_json& o) {
    const auto it = o.find("LANG");
    if (it == o.end() || !it->is_string()) return Mova::uk;
    const QString lang = QString::fromStdString(it->get<std::string>());
    if (lang == QStringLiteral("англійська")) return Mova::en;
    return Mova::uk; // "українська" and every other language word
}

QString nazvaZbirnyka(const ordered_json& o) {
    const auto it = o.find("NAME");
    QString name = it == o.end() ? QStringLiteral("null") : tekstZJson(*it);
    // The service marks line breaks in titles; the escaped form is accepted as well.
    name.replace(QStringLiteral("&lt;/br&gt;"), QStringLiteral("</br>"));
    return name.split(QStringLiteral("</br>")).join(QStringLiteral(". "));
}

Result<Zbirnyk> zbirnykZ(int kod, const ordered_json& o, const QList<Predmet>& predmety) {
    const QString zbirka = QStringLiteral("collection %1").arg(kod);
    if (!o.is_object()) return fail(zbirka + QStringLiteral(" is not an object"));
    Zbirnyk z;
    z.id = kod;
    const auto predmetId = tekstVidpovidi(o, "PREDMET_ID");
    if (!predmetId) return fail(zbirka + QStringLiteral(": ") + predmetId.error());
    const auto predmet =
        std::find_if(predmety.cbegin(), predmety.cend(), [&](const Predmet& p) { return p.kod == *predmetId; });
    if (predmet == predmety.cend()) return fail(zbirka + QStringLiteral(" names an unknown subject"));
    z.predmetId = predmet->kod;
    z.name = nazvaZbirnyka(o);
    const auto pictures = tekstVidpovidi(o, "PICTURES");
    if (!pictures) return fail(zbirka + QStringLiteral(": ") + pictures.error());
    z.pictures = *pictures;
    z.mova = movaZbirnyka(o);
    const auto roky = o.find("YEAR");
    if (roky == o.end() || !roky->is_array()) return fail(zbirka + QStringLiteral(" has no class list"));
    for (const auto& rik : *roky) {
        const auto n =
            (rik.is_string() || rik.is_number_integer()) ? cileChyslo<qint64>(tekstZJson(rik)) : std::nullopt;
        if (!n) return fail(zbirka + QStringLiteral(" has a class that is not a number"));
        z.year.append(static_cast<int>(*n));
    }
    if (const auto it = o.find("VERSION"); it != o.end()) {
        bool ok = false;
        const double v = tekstZJson(*it).trimmed().toDouble(&ok);
        z.version = ok ? v : 0;
    }
    if (const auto it = o.find("TASK_COUNT"); it != o.end())
        z.taskCount = static_cast<int>(cileChyslo<qint64>(tekstZJson(*it)).value_or(0));
    return z;
}

// The answer as JSON; discarded (not an object) when it is not valid UTF-8 or not JSON.
ordered_json chytatyVidpovid(const QByteArray& bajty) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString tekst = utf8.decode(bajty);
    if (utf8.hasError()) return nullptr;
    return ordered_json::parse(tekst.toStdString(), nullptr, false);
}

} // namespace

BooksRepository::BooksRepository(QString bazovaAdresa, QObject* parent)
    : QObject(parent), baza_(std::move(bazovaAdresa)), predmety_{predmetVsi()}, klasy_{klasVsi()} {
    while (baza_.endsWith(QLatin1Char('/'))) baza_.chop(1);
    povtor_.setSingleShot(true);
    connect(&povtor_, &QTimer::timeout, this, [this] { (void)povtorytyZvity(); });
}

void BooksRepository::setBazovaAdresa(QString adresa) {
    baza_ = std::move(adresa);
    while (baza_.endsWith(QLatin1Char('/'))) baza_.chop(1);
}

BooksRepository& booksRepository() {
    static BooksRepository* repo = new BooksRepository(serviceBaseUrl()); // lives to the end of the process
    return *repo;
}

QString BooksRepository::khesh32(const QString& tekst) {
    return QString::fromLatin1(QCryptographicHash::hash(tekst.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QCoro::Task<QString> BooksRepository::getDeviceId() {
#ifdef Q_OS_WIN
    const QSettings reyestr(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"),
                            QSettings::Registry64Format);
    co_return reyestr.value(QStringLiteral("ProductId")).toString();
#else
    QFile f(QStringLiteral("/etc/machine-id"));
    if (!f.open(QIODevice::ReadOnly)) co_return QString();
    co_return QString::fromLatin1(f.readAll()).trimmed();
#endif
}

Result<void> BooksRepository::rozberySpysok(const ordered_json& vidpovid) {
    if (!vidpovid.is_object()) return fail(QStringLiteral("the answer is not an object"));
    const auto path = tekstVidpovidi(vidpovid, "PATH");
    if (!path) return fail(path.error());
    path_ = *path;

    QList<Klas> klasy{klasVsi()};
    const auto chlenyKlasiv = obyektVidpovidi(vidpovid, "CLASSES");
    if (!chlenyKlasiv) return fail(chlenyKlasiv.error());
    for (const auto& [imya, chlen] : (*chlenyKlasiv)->items()) {
        const auto nomer = cileChyslo<qint64>(QString::fromStdString(imya));
        if (!nomer) return fail(QStringLiteral("class %1 is not a number").arg(std2q(imya)));
        auto n = nazvy(chlen, imya);
        if (!n) return fail(n.error());
        klasy.append(Klas{static_cast<int>(*nomer), std::move(n).value()});
    }
    QList<Predmet> predmety{predmetVsi()};
    const auto chlenyPredmetiv = obyektVidpovidi(vidpovid, "SUBJECTS");
    if (!chlenyPredmetiv) return fail(chlenyPredmetiv.error());
    for (const auto& [imya, chlen] : (*chlenyPredmetiv)->items()) {
        auto n = nazvy(chlen, imya);
        if (!n) return fail(n.error());
        predmety.append(Predmet{QString::fromStdString(imya), std::move(n).value()});
    }
    klasy_ = klasy;
    predmety_ = predmety;

    struct Miscse {
        qint64 hack;
        Zbirnyk z;
    };
    QList<Miscse> spysok;
    for (const auto& [imya, chlen] : vidpovid.items()) {
        const auto kod = cileChyslo<qint64>(QString::fromStdString(imya));
        if (!kod || imya.empty() || imya.find_first_of(" \t") != std::string::npos) continue;
        auto z = zbirnykZ(static_cast<int>(*kod), chlen, predmety_);
        if (!z) return fail(z.error());
        const auto hackTekst = tekstVidpovidi(chlen, "HACK");
        const auto hack = hackTekst ? cileChyslo<qint64>(*hackTekst) : std::nullopt;
        if (!hack) return fail(QStringLiteral("collection %1 has no place in the list").arg(std2q(imya)));
        spysok.append({*hack, std::move(z).value()});
    }
    std::stable_sort(spysok.begin(), spysok.end(), [](const Miscse& a, const Miscse& b) { return a.hack < b.hack; });
    QList<Zbirnyk> books;
    books.reserve(spysok.size());
    for (auto& m : spysok) books.append(std::move(m.z));
    books_ = std::move(books);
    emit booksChanged();
    return success();
}

QCoro::Task<Result<void, ServiceStatus>> BooksRepository::zapytaiZbirnyky(QString login, QString password) {
    // The queue is read before anything may write it: a queue written from memory alone would
    // replace the stored one, and with it another pupil's undelivered marks.
    co_await zavantazhNevidpravleni();
    const std::optional<QString> zberezhenyi = co_await secureStore().read(QStringLiteral("login"));
    // Whose marks the table holds: the account signed in now, else the one signed in last.
    const QString vlasnyk = login_.isEmpty() ? zberezhenyi.value_or(QString()) : login_;
    if (login.isEmpty()) {
        login = zberezhenyi.value_or(QString());
        password = (co_await secureStore().read(QStringLiteral("password"))).value_or(QString());
    }
    imei_ = khesh32(co_await getDeviceId());
    const QString adresa = adresaKatalogu(login, password);
    bool zMerezhi = false;
    const std::function<bool(const QByteArray&)> prydatni = [](const QByteArray& b) {
        return chytatyVidpovid(b).is_object();
    };
    const std::optional<QByteArray> bajty = co_await Shov::dai(adresa, prydatni, &zMerezhi);
    ordered_json vidpovid = chytatyVidpovid(bajty.value_or(QByteArray()));
    if (!vidpovid.is_object()) vidpovid = ordered_json{{"PRIZNAK", "4"}};

    if (const auto it = vidpovid.find("PRIZNAK"); it != vidpovid.end())
        co_return fail(ServiceStatus::fromText(tekstZJson(*it)));

    if (const auto rozibrano = rozberySpysok(vidpovid); !rozibrano) {
        qCWarning(lcKatalog) << "unusable catalogue answer:" << rozibrano.error();
        co_return fail(ServiceStatus::noUsableAnswer());
    }
    if (vlasnyk != login) vidklastyOcinkyAkauntu(vlasnyk);
    login_ = login;
    salt_ = vidpovid.contains("SALT") ? tekstZJson(vidpovid["SALT"]) : QStringLiteral("null");
    saltedHash_ =
        QString::fromLatin1(QCryptographicHash::hash((salt_ + password).toUtf8(), QCryptographicHash::Md5).toHex());
    password_ = password;
    // The service has just accepted this password: reports waiting for it may go again.
    if (zMerezhi && parolZastariv_ == login) parolZastariv_.clear();
    emit loginChanged();

    // The account is stored before the results check fills the table with its marks: the
    // stored login says whose marks the stored table holds, and a kill between the two must
    // not leave one pupil's marks under another's name. The catalogue answered (from the
    // service or from its cached answer to these very credentials), so the account is valid
    // and is kept even when the check cannot reach the service.
    if (zberezhenyi != login) (void)co_await secureStore().write(QStringLiteral("login"), login);
    (void)co_await secureStore().write(QStringLiteral("password"), password);
    // Queued marks of the account show at once, also offline and after a run whose results
    // could not be stored; only now, since the stored table is the stored login's.
    zastosuvatyNevidpravleni();
    zKeshu_ = !zMerezhi;
    if (!zMerezhi) {
        qCInfo(lcKatalog) << "service unreachable: using the cached catalogue";
    } else if (const auto perevirka = co_await check(false); !perevirka) {
        // The pupil works offline; local marks stay as they are and queued reports go next time.
        qCWarning(lcKatalog) << "results check failed, working without it:" << perevirka.error();
    }
    co_return success();
}

QString BooksRepository::adresaKatalogu(const QString& login, const QString& password) const {
    return baza_ + QStringLiteral("/api3/books.php?login=") + QString::fromLatin1(QUrl::toPercentEncoding(login)) +
           QStringLiteral("&pass=") + QString::fromLatin1(QUrl::toPercentEncoding(password)) +
           QStringLiteral("&imei=") + imei_;
}

QList<Zbirnyk> BooksRepository::loadBooks(const Predmet& predmet, const QString& poshuk, const Klas& klas, Mova mova) {
    if (!books_) books_ = QList<Zbirnyk>{zbirnyk445(baza_)};
    const QList<Zbirnyk>& usi = *books_;
    if (usi.size() < 5) return usi;

    QList<Zbirnyk> rezultat;
    if (poshuk.contains(QLatin1Char(','))) {
        const QStringList chastyny = poshuk.split(QLatin1Char(','));
        const QString pochatok = chastyny[0].toLower();
        for (const auto& z : usi) {
            if (z.name.toLower().startsWith(pochatok)) rezultat.append(z);
        }
        if (chastyny.size() >= 2) {
            const auto k = std::find_if(klasy_.cbegin(), klasy_.cend(),
                                        [&](const Klas& k) { return nazvyTekst(k.name).contains(chastyny[1]); });
            if (k != klasy_.cend()) {
                const int nomer = k->nomer;
                rezultat.removeIf([nomer](const Zbirnyk& z) { return !z.year.contains(nomer); });
            }
        }
        if (chastyny.size() >= 3) {
            bool ok = false;
            const int n = chastyny[2].trimmed().toInt(&ok, 10);
            if (ok) {
                const QString pislya = QStringLiteral("частина ") + QString::number(n);
                const QString pered = QString::number(n) + QStringLiteral(" частина");
                rezultat.removeIf([&](const Zbirnyk& z) {
                    const QString t = z.name.toLower();
                    return !t.contains(pislya) && !t.contains(pered);
                });
            }
        }
        return rezultat;
    }

    const QString shukane = poshuk.toLower();
    for (const auto& z : usi) {
        if (klas.nomer != -1 && !z.year.contains(klas.nomer)) continue;
        if (mova != Mova::vsi && z.mova != mova) continue;
        if (!shukane.isEmpty() && !z.name.toLower().contains(shukane)) continue;
        if (predmet.kod != QStringLiteral("-1") && z.predmetId != predmet.kod) continue;
        rezultat.append(z);
    }
    return rezultat;
}

QCoro::Task<Result<void>> BooksRepository::vyhid() {
    co_await zavantazhNevidpravleni();
    const QString katalogAdresa = adresaKatalogu(login_, password_);
    const auto perevirka = co_await check(true);
    if (!perevirka) co_return fail(perevirka.error());
    const QString staryi = login_;
    // Handed over: the check left in the queue exactly the marks its answer does not hold.
    // Otherwise (an error status or a page answered) every mark of the account waits in the
    // queue for its next sign-in.
    if (*perevirka == PidsumokPerevirky::Zastosovano) {
        store().clear();
        zberezhyResultaty();
    } else {
        qCWarning(lcKatalog) << "sign-out: the service did not take the marks; they stay queued for the account";
        vidklastyOcinkyAkauntu(staryi);
    }
    if (!nevidpravleni_.akauntu(staryi).isEmpty())
        qCWarning(lcKatalog) << "sign-out:" << nevidpravleni_.akauntu(staryi).size()
                             << "marks stay queued for the account's next sign-in";
    login_.clear();
    salt_.clear();
    saltedHash_.clear();
    password_.clear();
    povtor_.stop();
    emit loginChanged();
    if (opciiIsOpen()) opcii().clear();
    // The account's secrets go, one key at a time after the queue and the emptied results
    // were written: nothing is erased that is still needed, and the password goes before the
    // login, so a kill in between leaves no password under a name.
    (void)co_await secureStore().remove(QStringLiteral("password"));
    (void)co_await secureStore().remove(QStringLiteral("login"));
    // The account's catalogue as cached for offline starts: its address holds the password.
    QFile::remove(Shov::fileFor(katalogAdresa));
    // The public catalogue; the sign-out has happened whatever it answers.
    (void)co_await zapytaiZbirnyky(QString(), QString());
    co_return success();
}
