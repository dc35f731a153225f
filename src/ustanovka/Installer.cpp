// Installer: downloading and installing.
#include "ustanovka/Installer.h"

#include "core/Opcii.h"
#include "dani/HttpClient.h"
#include "ustanovka/Unpacker.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QPromise>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcUstanovka, "tovika.ustanovka")

namespace {

QString gotovyiKatalogIgor() {
    const QString igry = katalogIgor();
    QDir().mkpath(igry);
    return igry;
}

// The shared cap, which a setting may lower (tests) but which the checker applies as well.
qint64 maxRozpakovano() {
    constexpr qint64 kZaZamovchuvannyam = kMaxRozpakovano;
    if (!opciiIsOpen()) return kZaZamovchuvannyam;
    const auto v = opcii().getInt(QStringLiteral("rozpakovka_max_bajtiv"));
    return v && *v > 0 ? std::min<qint64>(*v, kZaZamovchuvannyam) : kZaZamovchuvannyam;
}

// The collections with an installation or deletion under way, each with a future that ends
// when the operation does.
QHash<QString, QFuture<void>>& zaiyati() {
    static QHash<QString, QFuture<void>> z;
    return z;
}

// Holds the collection for one operation; two operations on one collection would unpack into
// the same tmp folder and rename over each other.
class Zamok {
public:
    explicit Zamok(QString kod) : kod_(std::move(kod)) {
        kinets_.start();
        zaiyati().insert(kod_, kinets_.future());
    }
    ~Zamok() {
        zaiyati().remove(kod_);
        kinets_.finish();
    }
    Zamok(const Zamok&) = delete;
    Zamok& operator=(const Zamok&) = delete;

private:
    QString kod_;
    QPromise<void> kinets_;
};

// The downloads under way, each with the sign that ends it.
QHash<QString, std::shared_ptr<ZnakSkasuvannya>>& skasuvannya() {
    static QHash<QString, std::shared_ptr<ZnakSkasuvannya>> z;
    return z;
}

const QString& tekstNemaMistsya() {
    static const QString t = QStringLiteral("no room");
    return t;
}
const QString& tekstZavantazhennya() {
    static const QString t = QStringLiteral("download failed: ");
    return t;
}

// Bytes under a folder, on a worker: the games folder may hold tens of thousands of files.
QCoro::Task<qint64> rozmirKatalogu(QString shlyakh) {
    QFuture<qint64> robota = QtConcurrent::run([shlyakh] {
        qint64 razom = 0;
        QDirIterator it(shlyakh, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            razom += it.fileInfo().size();
        }
        return razom;
    });
    co_return co_await robota;
}

QCoro::Task<void> dochekatysyaCherhy(QString kod) {
    while (zaiyati().contains(kod)) {
        QFuture<void> inshyi = zaiyati().value(kod);
        co_await inshyi;
    }
}

// Anything thrown on the worker (a bad_alloc, a library's exception) becomes an error that is
// logged, instead of escaping a thread nobody watches.
template <typename F>
Result<void> bezVyniatkiv(const QString& shcho, F&& robota) {
    try {
        return robota();
    } catch (const std::exception& e) {
        return fail(QStringLiteral("%1 stopped: %2").arg(shcho, QString::fromUtf8(e.what())));
    } catch (...) {
        return fail(QStringLiteral("%1 stopped by an unknown error").arg(shcho));
    }
}

} // namespace

QString katalogIgor() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/igry");
}

QCoro::Task<bool> perevirUstanovku(QString kod) {
    const QString paket = gotovyiKatalogIgor() + QLatin1Char('/') + kod;
    co_return QFileInfo(paket).isDir() && QFileInfo(paket + QStringLiteral("/versia.txt")).isFile();
}

qint64 biudzhetIgor() {
    constexpr qint64 kZaZamovchuvannyam = 20LL * 1024 * 1024 * 1024;
    if (!opciiIsOpen()) return kZaZamovchuvannyam;
    const auto v = opcii().getInt(QStringLiteral("igry_max_bajtiv"));
    return v && *v > 0 ? *v : kZaZamovchuvannyam;
}

void skasuvatyUstanovku(const QString& kod) {
    if (const auto znak = skasuvannya().value(kod)) znak->skasuvaty();
}

VydNevdachi vydNevdachi(const QString& pomylka) {
    if (pomylka.startsWith(tekstNemaMistsya())) return VydNevdachi::Mistse;
    if (!pomylka.startsWith(tekstZavantazhennya())) return VydNevdachi::Arkhiv;
    const QString prychyna = pomylka.mid(tekstZavantazhennya().size());
    if (prychyna.startsWith(tekstSkasovano())) return VydNevdachi::Skasovano;
    if (prychyna.startsWith(tekstPovilno())) return VydNevdachi::Povilno;
    if (prychyna.startsWith(tekstNemaMistsya())) return VydNevdachi::Mistse;
    // An archive longer than any package came whole enough: the service sent something wrong.
    if (prychyna.contains(QStringLiteral("the limit of"))) return VydNevdachi::Arkhiv;
    return VydNevdachi::Merezha;
}

QCoro::Task<Result<void>> downloadFile(QString adresa, QString shlyakh, qint64 mistse,
                                       std::shared_ptr<ZnakSkasuvannya> znak) {
    QFile cil(shlyakh);
    bool vidkryto = false;
    qint64 zapysano = 0;
    bool zabahato = false;
    // The target is replaced only once the service has answered, and the body goes straight
    // to disk as it arrives.
    auto dopysaty = [&](const QByteArray& shmatok) {
        if (!vidkryto) {
            QFile::remove(shlyakh);
            if (!cil.open(QIODevice::WriteOnly)) return false;
            vidkryto = true;
        }
        zapysano += shmatok.size();
        if (mistse >= 0 && zapysano > mistse) {
            zabahato = true;
            return false;
        }
        return cil.write(shmatok) == shmatok.size();
    };
    std::function<bool(const QByteArray&)> spozhyvach = dopysaty;
    const QUrl url(adresa);
    const Result<HttpResponse> v =
        co_await httpGetPotokom(url, MerezhaLimity::zavantazhennya(), spozhyvach, std::move(znak));
    if (v && !vidkryto) dopysaty(QByteArray());
    const bool zapysanoVse = !vidkryto || cil.flush();
    cil.close();
    // Half an archive is of no use and may be gigabytes: it goes at once.
    if (!v || !zapysanoVse) QFile::remove(shlyakh);
    if (zabahato) co_return fail(tekstNemaMistsya() + QStringLiteral(": the games folder's budget is reached"));
    if (!v) co_return fail(v.error());
    if (!zapysanoVse) co_return fail(QStringLiteral("cannot write ") + shlyakh);
    co_return success();
}

bool pomylkaZavantazhennya(const QString& pomylka) {
    return pomylka.startsWith(tekstZavantazhennya());
}

QCoro::Task<Result<void>> rozpakovkaIgor(QString kod, QString path, double versia) {
    co_await dochekatysyaCherhy(kod);
    Zamok zamok(kod);
    const QString igry = gotovyiKatalogIgor();
    if (co_await perevirUstanovku(kod)) co_return success();
    const QString arkhiv = igry + QLatin1Char('/') + kod + QStringLiteral(".zip");
    // Leftovers of an earlier attempt at this collection are counted as free: they are replaced.
    QFile::remove(arkhiv);
    const qint64 vilno = biudzhetIgor() - co_await rozmirKatalogu(igry);
    if (vilno <= 0) co_return fail(tekstNemaMistsya() + QStringLiteral(": the games folder's budget is reached"));
    auto znak = std::make_shared<ZnakSkasuvannya>();
    skasuvannya().insert(kod, znak);
    const auto zavantazheno = co_await downloadFile(path + kod + QStringLiteral(".zip"), arkhiv, vilno, znak);
    skasuvannya().remove(kod);
    if (!zavantazheno) {
        qCWarning(lcUstanovka) << "download of collection" << kod << "failed:" << zavantazheno.error();
        if (zavantazheno.error().startsWith(tekstNemaMistsya())) co_return fail(zavantazheno.error());
        co_return fail(tekstZavantazhennya() + zavantazheno.error());
    }
    // What is unpacked counts against the budget too, beside the archive itself.
    const qint64 maxBytes = std::min(maxRozpakovano(), vilno - QFileInfo(arkhiv).size());
    // The future is made before it is awaited: GCC 12 destroys temporaries of a co_await
    // expression twice when they hold captures.
    QFuture<Result<void>> robota = QtConcurrent::run([igry, kod, versia, maxBytes] {
        return bezVyniatkiv(QStringLiteral("the unpacking"),
                            [&] { return vstanovytyZArkhivu(igry, kod, versia, maxBytes); });
    });
    const Result<void> vstanovleno = co_await robota;
    if (!vstanovleno) {
        qCWarning(lcUstanovka) << "collection" << kod << "not installed:" << vstanovleno.error();
        // When the budget, not the unpacker's own cap, is what the archive outgrew, the
        // archive may be sound: the pupil has to free room, not wait for a better download.
        if (maxBytes < maxRozpakovano() &&
            vstanovleno.error().startsWith(QStringLiteral("the archive would unpack to more than")))
            co_return fail(tekstNemaMistsya() +
                           QStringLiteral(": the games folder's budget is reached while unpacking"));
        co_return fail(vstanovleno.error());
    }
    co_return success();
}

QCoro::Task<Result<void>> vydalytyGru(QString kod) {
    co_await dochekatysyaCherhy(kod);
    Zamok zamok(kod);
    const QString igry = gotovyiKatalogIgor();
    QFuture<Result<void>> robota = QtConcurrent::run(
        [igry, kod] { return bezVyniatkiv(QStringLiteral("the deletion"), [&] { return vydalytyPaket(igry, kod); }); });
    const Result<void> vydaleno = co_await robota;
    if (!vydaleno) qCWarning(lcUstanovka) << "collection" << kod << "deletion:" << vydaleno.error();
    co_return vydaleno;
}
