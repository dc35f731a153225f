#include "dani/BooksRepository.h"

#include "dani/BoundedJson.h"
#include "dani/JsonText.h"
#include "core/Opcii.h"
#include "core/ResultsTable.h"
#include "core/SecureStore.h"
#include "core/ServiceConfig.h"
#include "core/rizne.h"
#include "dani/Shov.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcKatalog, "tovika.katalog")

using nlohmann::ordered_json;

namespace {

// Each reader of a catalogue part fails with what was wrong when the part does not have the
// expected type.
QString std2q(const std::string& s) {
    return QString::fromStdString(s);
}

// The pointer leads into the caller's answer and is valid only while that answer lives unchanged.
Result<const ordered_json*> obyektVidpovidi(const ordered_json& o, const char* klyuch) {
    const auto it = o.find(klyuch);
    if (it == o.end() || !it->is_object()) return fail(QStringLiteral("\"%1\" is not an object").arg(klyuch));
    return &*it;
}

// A number is refused too: "HACK": "5" passes, "HACK": 5 does not.
Result<QString> tekstVidpovidi(const ordered_json& o, const char* klyuch) {
    const auto it = o.find(klyuch);
    if (it == o.end() || !it->is_string()) return fail(QStringLiteral("\"%1\" is not a text").arg(klyuch));
    return QString::fromStdString(it->get<std::string>());
}

// Keeps the languages in the order of the answer; a single name that is not a text fails the whole
// member.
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

// A class number within what a school can mean; a larger one would wrap when kept as an int.
std::optional<int> nomerKlasu(const QString& tekst) {
    const auto n = cileChyslo<qint64>(tekst);
    if (!n || *n < -1 || *n > 1000) return std::nullopt;
    return static_cast<int>(*n);
}

// A collection code as the service can mean it: decimal digits only, no sign, no leading zero,
// at most 9 digits, above 0. Anything looser lets two members name one package ("0202" and
// "202", or 4294967397 wrapping to 101), or names a folder like "-5".
std::optional<int> kodZbirnyka(const std::string& imya) {
    if (imya.empty() || imya.size() > 9 || imya[0] == '0') return std::nullopt;
    int kod = 0;
    for (const char c : imya) {
        if (c < '0' || c > '9') return std::nullopt;
        kod = kod * 10 + (c - '0');
    }
    return kod;
}

// A package version: finite and of a sensible size. "inf" or "nan" would be stored as a word
// that reads back as 0 and offer the update at every opening.
double versiya(const QString& tekst) {
    bool ok = false;
    const double v = tekst.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) && v >= 0 && v < 1e6 ? v : 0;
}

// More collections than any account has; beyond it the answer is not the service's.
constexpr qsizetype kMaxZbirnykiv = 20000;

Mova movaZbirnyka(const ordered_json& o) {
    const auto it = o.find("LANG");
    if (it == o.end() || !it->is_string()) return Mova::uk;
    const QString lang = QString::fromStdString(it->get<std::string>());
    if (lang == QStringLiteral("англійська")) return Mova::en;
    return Mova::uk; // "українська" and every other language word
}

// A collection without a title is not refused but gets the text "null". A title such as "A</br>B"
// becomes "A. B".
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
        const auto n = (rik.is_string() || rik.is_number_integer()) ? nomerKlasu(tekstZJson(rik)) : std::nullopt;
        if (!n) return fail(zbirka + QStringLiteral(" has a class that is not a number"));
        z.year.append(*n);
    }
    if (const auto it = o.find("VERSION"); it != o.end()) z.version = versiya(tekstZJson(*it));
    if (const auto it = o.find("TASK_COUNT"); it != o.end()) {
        const qint64 n = cileChyslo<qint64>(tekstZJson(*it)).value_or(0);
        z.taskCount = n >= 0 && n <= 1000000 ? static_cast<int>(n) : 0;
    }
    return z;
}

// The answer as JSON, read once and within bounds; discarded (not an object) when it is not
// valid UTF-8 or not JSON.
QCoro::Task<ordered_json> chytatyVidpovid(QByteArray bajty) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8.decode(bajty);
    if (utf8.hasError()) co_return ordered_json(nullptr);
    auto json = co_await chytatyJsonFonom(std::move(bajty));
    if (!json) {
        qCWarning(lcKatalog) << "catalogue answer refused:" << json.error();
        co_return ordered_json(nullptr);
    }
    co_return std::move(json).value();
}

// The file a catalogue answer is kept in. It is named by a keyed hash of the address, whose
// key lives in the secure store: the address holds the password, and a plain hash of it lets
// a guess list find the password from the file name in a moment.
QString failKatalogu(const QByteArray& klyuch, const QString& adresa) {
    const QByteArray hex =
        QMessageAuthenticationCode::hash(adresa.toUtf8(), klyuch, QCryptographicHash::Sha256).toHex();
    return Shov::katalog() + QStringLiteral("/katalog-") + QString::fromLatin1(hex.left(32));
}

QCoro::Task<QByteArray> klyuchKeshu() {
    const QString imya = QStringLiteral("keshKatalogu");
    if (const auto ye = co_await secureStore().read(imya); ye && ye->size() >= 32) co_return ye->toLatin1();
    QByteArray novyi(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(novyi.data()), novyi.size() / 4);
    const QByteArray hex = novyi.toHex();
    (void)co_await secureStore().write(imya, QString::fromLatin1(hex));
    co_return hex;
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

// The object is never deleted, so its destructor cannot run during static teardown, after things
// it uses are gone.
BooksRepository& booksRepository() {
    static BooksRepository* repo = new BooksRepository(serviceBaseUrl()); // lives to the end of the process
    return *repo;
}

QString BooksRepository::khesh32(const QString& tekst) {
    return QString::fromLatin1(QCryptographicHash::hash(tekst.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QCoro::Task<QString> BooksRepository::getDeviceId() {
#ifdef Q_OS_WIN
    // The 64-bit view is named because a 32-bit process would otherwise be redirected to its own
    // branch of the registry.
    const QSettings reyestr(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"),
                            QSettings::Registry64Format);
    co_return reyestr.value(QStringLiteral("ProductId")).toString();
#else
    // The trailing line break must go, since the text is hashed and one more character would give
    // another identifier. An unreadable file gives an empty text.
    QFile f(QStringLiteral("/etc/machine-id"));
    if (!f.open(QIODevice::ReadOnly)) co_return QString();
    co_return QString::fromLatin1(f.readAll()).trimmed();
#endif
}

struct BooksRepository::Katalog {
    QString path;
    QList<Klas> klasy;
    QList<Predmet> predmety;
    QList<Zbirnyk> books;
};

Result<void> BooksRepository::rozberySpysok(const ordered_json& vidpovid) {
    auto k = chytatyKatalog(vidpovid);
    if (!k) return fail(k.error());
    zastosuvaty(std::move(k).value());
    return success();
}

void BooksRepository::zastosuvaty(Katalog k) {
    path_ = std::move(k.path);
    klasy_ = std::move(k.klasy);
    predmety_ = std::move(k.predmety);
    books_ = std::move(k.books);
    emit booksChanged();
}

// Reads the whole answer before anything is taken from it, so that a broken answer changes
// nothing and is never cached.
Result<BooksRepository::Katalog> BooksRepository::chytatyKatalog(const ordered_json& vidpovid) {
    if (!vidpovid.is_object()) return fail(QStringLiteral("the answer is not an object"));
    if (vidpovid.contains("PRIZNAK")) return fail(QStringLiteral("the answer is a refusal"));
    Katalog katalog;
    const auto path = tekstVidpovidi(vidpovid, "PATH");
    if (!path) return fail(path.error());
    katalog.path = *path;

    QList<Klas> klasy{klasVsi()};
    const auto chlenyKlasiv = obyektVidpovidi(vidpovid, "CLASSES");
    if (!chlenyKlasiv) return fail(chlenyKlasiv.error());
    for (const auto& [imya, chlen] : (*chlenyKlasiv)->items()) {
        const auto nomer = nomerKlasu(QString::fromStdString(imya));
        if (!nomer) return fail(QStringLiteral("class %1 is not a number").arg(std2q(imya)));
        auto n = nazvy(chlen, imya);
        if (!n) return fail(n.error());
        klasy.append(Klas{*nomer, std::move(n).value()});
    }
    QList<Predmet> predmety{predmetVsi()};
    const auto chlenyPredmetiv = obyektVidpovidi(vidpovid, "SUBJECTS");
    if (!chlenyPredmetiv) return fail(chlenyPredmetiv.error());
    for (const auto& [imya, chlen] : (*chlenyPredmetiv)->items()) {
        auto n = nazvy(chlen, imya);
        if (!n) return fail(n.error());
        predmety.append(Predmet{QString::fromStdString(imya), std::move(n).value()});
    }
    katalog.klasy = klasy;
    katalog.predmety = predmety;

    struct Miscse {
        qint64 hack;
        Zbirnyk z;
    };
    QList<Miscse> spysok;
    QSet<int> kody;
    for (const auto& [imya, chlen] : vidpovid.items()) {
        const auto kod = kodZbirnyka(imya);
        // The first member with a code counts; a repeat would make a second card for one package.
        if (!kod || kody.contains(*kod)) continue;
        kody.insert(*kod);
        if (spysok.size() >= kMaxZbirnykiv) return fail(QStringLiteral("more than %1 collections").arg(kMaxZbirnykiv));
        auto z = zbirnykZ(*kod, chlen, katalog.predmety);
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
    katalog.books = std::move(books);
    return katalog;
}

namespace {
BooksRepository::DzhereloUstanovlenykh& dzhereloUstanovlenykh() {
    static BooksRepository::DzhereloUstanovlenykh dzherelo;
    return dzherelo;
}
} // namespace

void BooksRepository::setDzhereloUstanovlenykh(DzhereloUstanovlenykh dzherelo) {
    dzhereloUstanovlenykh() = std::move(dzherelo);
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
    const QByteArray klyuch = co_await klyuchKeshu();
    const QString failKeshu = failKatalogu(klyuch, adresa);
    // Where earlier versions kept the answer: named by a plain hash of the address.
    const QString staryiFail = Shov::fileFor(adresa);

    // The catalogue carries the password in its query: no redirect may take it elsewhere.
    MerezhaLimity lim = MerezhaLimity::zapyty();
    lim.tilkySvoieDzherelo = true;
    const Result<HttpResponse> http = co_await httpGet(QUrl(adresa), lim);
    bool zMerezhi = false;
    bool dijshlo = false; // the service answered, though perhaps with nothing usable
    ordered_json vidpovid;
    std::optional<Katalog> katalog;
    if (http && http->uspikh()) {
        dijshlo = true;
        vidpovid = co_await chytatyVidpovid(http->tilo);
        if (const auto it = vidpovid.is_object() ? vidpovid.find("PRIZNAK") : vidpovid.end(); it != vidpovid.end())
            co_return fail(ServiceStatus::fromText(tekstZJson(*it)));
        if (auto k = chytatyKatalog(vidpovid)) {
            katalog = std::move(k).value();
            zMerezhi = true;
            // Only an answer that passed the whole reading is kept for offline starts.
            QDir().mkpath(Shov::katalog());
            QSaveFile f(failKeshu);
            if (f.open(QIODevice::WriteOnly)) {
                f.write(http->tilo);
                f.commit();
            }
            QFile::remove(staryiFail);
        } else {
            qCWarning(lcKatalog) << "unusable catalogue answer:" << k.error();
        }
    } else if (http) {
        dijshlo = true;
        qCWarning(lcKatalog) << "catalogue answered with status" << http->status;
    } else {
        qCInfo(lcKatalog) << "catalogue not reached:" << http.error();
    }
    if (!katalog) {
        // The last usable answer for these credentials; one kept by an earlier version under its
        // old name is read once and moved to the new one.
        for (const QString& shlyakh : {failKeshu, staryiFail}) {
            QFile f(shlyakh);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray bajty = f.readAll();
            f.close();
            ordered_json zberezhena = co_await chytatyVidpovid(bajty);
            auto k = chytatyKatalog(zberezhena);
            if (shlyakh == staryiFail) {
                if (k) {
                    QSaveFile novyi(failKeshu);
                    if (novyi.open(QIODevice::WriteOnly)) {
                        novyi.write(bajty);
                        novyi.commit();
                    }
                }
                QFile::remove(staryiFail);
            }
            if (!k) continue;
            katalog = std::move(k).value();
            vidpovid = std::move(zberezhena);
            break;
        }
    }
    if (!katalog) {
        // Nothing to show from the service: what is installed still opens, whatever the
        // cache held. A catalogue that answered earlier in this run is kept instead.
        if (!books_ && dzhereloUstanovlenykh()) {
            QList<Zbirnyk> karty{zbirnyk445(baza_)};
            for (Zbirnyk& z : dzhereloUstanovlenykh()())
                if (z.id != 445) karty.append(std::move(z));
            books_ = std::move(karty);
            emit booksChanged();
        }
        co_return fail(dijshlo ? ServiceStatus::unusableAnswer() : ServiceStatus::noUsableAnswer());
    }
    zastosuvaty(std::move(*katalog));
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

// A comma in the search text selects the structured form, which ignores the subject, class and
// language arguments; otherwise all the filters apply together.
QList<Zbirnyk> BooksRepository::loadBooks(const Predmet& predmet, const QString& poshuk, const Klas& klas, Mova mova) {
    // Before any catalogue has been read, one built-in collection stands in and stays in books_,
    // without booksChanged being emitted.
    if (!books_) books_ = QList<Zbirnyk>{zbirnyk445(baza_)};
    const QList<Zbirnyk>& usi = *books_;
    // Short lists are not filtered: four collections all come back whatever was asked, five are
    // searched.
    if (usi.size() < 5) return usi;

    QList<Zbirnyk> rezultat;
    // The form is title start, class, part number. "Алгебра,7,2" keeps titles starting with
    // "алгебра", then those of the first class whose names contain "7", then those with "частина
    // 2" or "2 частина" in the title.
    if (poshuk.contains(QLatin1Char(','))) {
        const QStringList chastyny = poshuk.split(QLatin1Char(','));
        // The title start ignores case but keeps its spaces, whereas the class part is compared
        // exactly as typed.
        const QString pochatok = chastyny[0].toLower();
        for (const auto& z : usi) {
            if (z.name.toLower().startsWith(pochatok)) rezultat.append(z);
        }
        if (chastyny.size() >= 2) {
            const auto k = std::find_if(klasy_.cbegin(), klasy_.cend(),
                                        [&](const Klas& k) { return nazvyTekst(k.name).contains(chastyny[1]); });
            // A class that matches nothing leaves the result as it is instead of emptying it; a
            // part that is not a number does the same below.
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
        // Class -1, Mova::vsi and subject "-1" each switch their own filter off; a collection must
        // pass all the others.
        if (klas.nomer != -1 && !z.year.contains(klas.nomer)) continue;
        if (mova != Mova::vsi && z.mova != mova) continue;
        if (!shukane.isEmpty() && !z.name.toLower().contains(shukane)) continue;
        if (predmet.kod != QStringLiteral("-1") && z.predmetId != predmet.kod) continue;
        rezultat.append(z);
    }
    return rezultat;
}

QCoro::Task<Result<PidsumokPerevirky>> BooksRepository::vyhid() {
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
    for (const QString& f : QDir(Shov::katalog()).entryList({QStringLiteral("katalog-*")}, QDir::Files))
        QFile::remove(Shov::katalog() + QLatin1Char('/') + f);
    // The public catalogue; the sign-out has happened whatever it answers.
    (void)co_await zapytaiZbirnyky(QString(), QString());
    co_return *perevirka;
}
