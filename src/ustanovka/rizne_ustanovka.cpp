// rizne_ustanovka: "misc.: installation", downloading and installing (docs/glossary.md).
#include "ustanovka/rizne_ustanovka.h"

#include "app/Opcii.h"
#include "dani/HttpKlient.h"
#include "ustanovka/rizne_rozpakovka.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcUstanovka, "tovika.ustanovka")

namespace {

// Creates the root on demand; mkpath also succeeds when the directory is already there.
QString gotovyiKatalogIgor() {
    const QString igry = katalogIgor();
    QDir().mkpath(igry);
    return igry;
}

// Far above any real package; it only stops an archive that would fill the disk.
qint64 maxRozpakovano() {
    constexpr qint64 kZaZamovchuvannyam = 4LL * 1024 * 1024 * 1024;
    // Until the options are open, and for a missing, zero or negative value, the limit is 4 GiB.
    if (!opciiIsOpen()) return kZaZamovchuvannyam;
    const auto v = opcii().getInt(QStringLiteral("rozpakovka_max_bajtiv"));
    return v && *v > 0 ? *v : kZaZamovchuvannyam;
}

} // namespace

QString katalogIgor() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/igry");
}

QCoro::Task<bool> perevirUstanovku(QString kod) {
    // The folder alone decides; its contents and versia.txt are not looked at.
    co_return QFileInfo(gotovyiKatalogIgor() + QLatin1Char('/') + kod).isDir();
}

QCoro::Task<QString> downloadFile(QString adresa, QString shlyakh) {
    QFile fail(shlyakh);
    bool vidkryto = false;
    // The target is replaced only once the service has answered, and the body goes straight
    // to disk as it arrives.
    auto dopysaty = [&](const QByteArray& shmatok) {
        // The file is opened at the first chunk, so when no chunk arrives and delivery fails, an
        // earlier file at shlyakh stays untouched.
        if (!vidkryto) {
            QFile::remove(shlyakh);
            if (!fail.open(QIODevice::WriteOnly)) return false;
            vidkryto = true;
        }
        return fail.write(shmatok) == shmatok.size();
    };
    // The consumer and the locals it captures by reference live in the coroutine frame, so they
    // last through the co_await.
    std::function<bool(const QByteArray&)> spozhyvach = dopysaty;
    const QUrl url(adresa);
    const HttpVidpovid v = co_await httpGetPotokom(url, MerezhaLimity::zavantazhennya(), spozhyvach);
    if (v.dostavleno && !vidkryto) dopysaty(QByteArray());
    // The flush pushes out buffered bytes while the result can still be checked; an error met
    // inside close would go unseen.
    const bool zapysano = !vidkryto || fail.flush();
    fail.close();
    // A transport error is reported ahead of a write error. What was written so far stays on disk,
    // and the next download removes it at its first chunk.
    if (!v.dostavleno) co_return v.pomylka;
    if (!zapysano) co_return QStringLiteral("cannot write ") + shlyakh;
    co_return QStringLiteral("OK");
}

QCoro::Task<bool> rozpakovkaIgor(QString kod, QString path, double versia) {
    const QString igry = gotovyiKatalogIgor();
    // An installed collection is not downloaded again, whatever versia is passed.
    if (QFileInfo(igry + QLatin1Char('/') + kod).isDir()) co_return true;
    const QString rezultat = co_await downloadFile(path + kod + QStringLiteral(".zip"),
                                                   igry + QLatin1Char('/') + kod + QStringLiteral(".zip"));
    if (rezultat != QStringLiteral("OK")) {
        qCWarning(lcUstanovka) << "download of collection" << kod << "failed:" << rezultat;
        co_return false;
    }
    // The future is made before it is awaited: GCC 12 destroys temporaries of a co_await
    // expression twice when they hold captures.
    QFuture<std::optional<QString>> robota = QtConcurrent::run(vstanovytyZArkhivu, igry, kod, versia, maxRozpakovano());
    const auto pomylka = co_await robota;
    if (pomylka) qCWarning(lcUstanovka) << "collection" << kod << "not installed:" << *pomylka;
    co_return true;
}

QCoro::Task<bool> vydalytyGru(QString kod) {
    const QString paket = gotovyiKatalogIgor() + QLatin1Char('/') + kod;
    // The lambda has its own copy of paket. isDir is asked first because removeRecursively returns
    // true for a missing folder, which would then count as deleted.
    QFuture<bool> robota =
        QtConcurrent::run([paket] { return QFileInfo(paket).isDir() && QDir(paket).removeRecursively(); });
    const bool vydaleno = co_await robota;
    if (!vydaleno)
        qCWarning(lcUstanovka) << "collection" << kod << "could not be deleted: it is not installed or in use";
    co_return false;
}
