// Shov: "keeping", the cached fetcher (docs/glossary.md).
#include "dani/Shov.h"

#include "dani/HttpKlient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

QHash<QString, std::optional<QByteArray>>& Shov::map() {
    static QHash<QString, std::optional<QByteArray>> m;
    return m;
}

QString Shov::katalog() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/eskizy");
}

QString Shov::fileFor(const QString& adresa) {
    const QByteArray hex = QCryptographicHash::hash(adresa.toUtf8(), QCryptographicHash::Sha256).toHex();
    return katalog() + QLatin1Char('/') + QString::fromLatin1(hex.left(32));
}

void Shov::zabuty() {
    map().clear();
}

QCoro::Task<std::optional<QByteArray>> Shov::dai(QString adresa, std::function<bool(const QByteArray&)> prydatni,
                                                 bool* zMerezhi) {
    if (zMerezhi) *zMerezhi = false;
    if (!adresa.contains(QStringLiteral("books.php"))) {
        const auto it = map().constFind(adresa);
        if (it != map().cend()) co_return *it;
    }
    QDir().mkpath(katalog());
    const QString shlyakh = fileFor(adresa);

    const Result<HttpVidpovid> v = co_await httpGet(QUrl(adresa), MerezhaLimity::zapyty());
    std::optional<QByteArray> znachennya;
    if (v && v->uspikh() && (!prydatni || prydatni(v->tilo))) {
        // Written through a temporary file, so a failed write never leaves half an answer
        // to be served later as if it were whole.
        QSaveFile f(shlyakh);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(v->tilo);
            f.commit();
        }
        znachennya = v->tilo;
        if (zMerezhi) *zMerezhi = true;
    } else {
        QFile f(shlyakh);
        if (f.open(QIODevice::ReadOnly)) znachennya = f.readAll();
    }
    map().insert(adresa, znachennya);
    co_return znachennya;
}
