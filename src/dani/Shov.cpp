// Shov: "keeping", the cached fetcher (docs/glossary.md).
#include "dani/Shov.h"

#include "core/Opcii.h"
#include "dani/HttpClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>

// The map lives for the whole run and no lock guards it, so calls have to stay on one thread.
QHash<QString, std::optional<QByteArray>>& Shov::map() {
    static QHash<QString, std::optional<QByteArray>> m;
    return m;
}

namespace {

// Bytes kept in memory at most; beyond them the oldest addresses are remembered only as
// "on disk", and read from there when asked again (still without the network).
constexpr qint64 kMaxUPamyati = 32LL * 1024 * 1024;

struct Pamyat {
    QList<QString> poryadok; // oldest first
    QSet<QString> naDysku;
    qint64 bajtiv = 0;
    int zapysiv = 0;
};
Pamyat& pamyat() {
    static Pamyat p;
    return p;
}

qint64 maxNaDysku() {
    constexpr qint64 kZaZamovchuvannyam = 256LL * 1024 * 1024;
    if (!opciiIsOpen()) return kZaZamovchuvannyam;
    const auto v = opcii().getInt(QStringLiteral("eskizy_max_bajtiv"));
    return v && *v > 0 ? *v : kZaZamovchuvannyam;
}

// Keeps the cover files within their budget: the least recently written go first. The saved
// catalogues are not covers and stay.
void obrizatyDysk(const QString& katalog, qint64 mezha) {
    QFileInfoList faily = QDir(katalog).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    qint64 razom = 0;
    for (const QFileInfo& f : faily) razom += f.size();
    for (const QFileInfo& f : faily) {
        if (razom <= mezha * 3 / 4) break;
        if (f.fileName().startsWith(QStringLiteral("katalog-"))) continue;
        if (QFile::remove(f.filePath())) razom -= f.size();
    }
}

} // namespace

QString Shov::katalog() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/eskizy");
}

QString Shov::fileFor(const QString& adresa) {
    const QByteArray hex = QCryptographicHash::hash(adresa.toUtf8(), QCryptographicHash::Sha256).toHex();
    return katalog() + QLatin1Char('/') + QString::fromLatin1(hex.left(32));
}

void Shov::zabuty() {
    map().clear();
    pamyat() = Pamyat();
}

void Shov::obrizaty() {
    obrizatyDysk(katalog(), maxNaDysku());
}

QCoro::Task<std::optional<QByteArray>> Shov::dai(QString adresa, std::function<bool(const QByteArray&)> prydatni,
                                                 bool* zMerezhi) {
    if (zMerezhi) *zMerezhi = false;
    // Only the network is asked: an address from an answer naming a local file (file://,
    // qrc:) or another scheme would copy the device's own files into the cache.
    const QUrl url(adresa);
    if (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")) co_return std::nullopt;
    QDir().mkpath(katalog());
    const QString shlyakh = fileFor(adresa);
    if (!adresa.contains(QStringLiteral("books.php"))) {
        const auto it = map().constFind(adresa);
        if (it != map().cend()) co_return *it;
        if (pamyat().naDysku.contains(adresa)) {
            QFile f(shlyakh);
            if (f.open(QIODevice::ReadOnly)) co_return f.readAll();
        }
    }

    const Result<HttpResponse> v = co_await httpGet(url, MerezhaLimity::zapyty());
    std::optional<QByteArray> znachennya;
    if (v && v->uspikh() && (!prydatni || prydatni(v->tilo))) {
        // Written through a temporary file, so a failed write never leaves half an answer
        // to be served later as if it were whole.
        QSaveFile f(shlyakh);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(v->tilo);
            f.commit();
        }
        if (++pamyat().zapysiv % 64 == 0) {
            // Now and then, on a worker: a listing of thousands of files is not for the UI thread.
            const QString k = katalog();
            const qint64 mezha = maxNaDysku();
            (void)QtConcurrent::run([k, mezha] { obrizatyDysk(k, mezha); });
        }
        znachennya = v->tilo;
        if (zMerezhi) *zMerezhi = true;
    } else {
        QFile f(shlyakh);
        if (f.open(QIODevice::ReadOnly)) znachennya = f.readAll();
    }
    Pamyat& p = pamyat();
    if (const auto stare = map().constFind(adresa); stare != map().cend() && *stare) {
        p.bajtiv -= (*stare)->size();
        p.poryadok.removeOne(adresa);
    }
    map().insert(adresa, znachennya);
    if (znachennya) {
        p.bajtiv += znachennya->size();
        p.poryadok.append(adresa);
    }
    while (p.bajtiv > kMaxUPamyati && !p.poryadok.isEmpty()) {
        const QString naiStarisha = p.poryadok.takeFirst();
        const auto it = map().find(naiStarisha);
        if (it == map().end()) continue;
        if (*it) p.bajtiv -= (*it)->size();
        map().erase(it);
        p.naDysku.insert(naiStarisha);
    }
    co_return znachennya;
}
