// HttpClient: bounded HTTP exchanges.
#include "dani/HttpClient.h"

#include "core/Opcii.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QTimer>
#include <memory>

namespace {

qint64 nalashtuvannya(const char* klyuch, qint64 zaZamovchuvannyam) {
    if (!opciiIsOpen()) return zaZamovchuvannyam;
    const auto v = opcii().getInt(QString::fromLatin1(klyuch));
    return v && *v > 0 ? *v : zaZamovchuvannyam;
}

// QNetworkReply reports an HTTP error status as an error code too; those answers still arrived
// whole, unlike a refused connection, a timeout or a body that broke off.
bool tilkyStatus(QNetworkReply::NetworkError e) {
    const int kod = static_cast<int>(e);
    // A 400 comes as ProtocolInvalidOperationError.
    return e == QNetworkReply::NoError || e == QNetworkReply::ProtocolInvalidOperationError ||
           (kod >= 201 && kod <= 299) || (kod >= 401 && kod <= 499);
}

struct DeleteLater {
    void operator()(QNetworkReply* r) const { r->deleteLater(); }
};

// The managers that still have replies alive, with how many; and the one new requests use.
// An exchange cut short (a deadline, a silence, a refused redirect, a limit) may leave its
// connection to a hostile service open inside the manager, which goes on reading an endless
// header into memory: aborting the reply does not close it. So such a manager is retired:
// new requests go to a fresh one, and the old one is deleted, closing its connections, as
// soon as its last reply is gone.
struct Upravlinnya {
    QNetworkAccessManager* potochnyi = nullptr;
    QHash<QNetworkAccessManager*, int> zhyvi;
    QSet<QNetworkAccessManager*> vidstavleni;
};
Upravlinnya& upravlinnya() {
    static Upravlinnya u;
    return u;
}

void vidstavyty(QNetworkAccessManager* nam) {
    Upravlinnya& u = upravlinnya();
    if (u.potochnyi == nam) u.potochnyi = nullptr;
    u.vidstavleni.insert(nam);
    if (u.zhyvi.value(nam) == 0) {
        u.vidstavleni.remove(nam);
        u.zhyvi.remove(nam);
        nam->deleteLater();
    }
}

// Counts the reply against its manager until it is destroyed.
QNetworkReply* vrakhuvaty(QNetworkReply* reply) {
    QNetworkAccessManager* nam = reply->manager();
    ++upravlinnya().zhyvi[nam];
    QObject::connect(reply, &QObject::destroyed, nam, [nam] {
        Upravlinnya& u = upravlinnya();
        const int zalyshylos = --u.zhyvi[nam];
        if (zalyshylos <= 0 && u.vidstavleni.contains(nam)) {
            u.vidstavleni.remove(nam);
            u.zhyvi.remove(nam);
            nam->deleteLater();
        }
    });
    return reply;
}

// Shared with the reply's signal handlers, which may run after a chunk has been taken.
struct Perebih {
    QByteArray tilo;
    qint64 otrymano = 0;
    QString prychyna;
    bool perenapravlennya = false; // the answer is a redirect, followed by the caller
};

int portZ(const QUrl& u) {
    return u.port(u.scheme() == QStringLiteral("https") ? 443 : 80);
}

bool teSameDzherelo(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portZ(a) == portZ(b);
}

QCoro::Task<Result<HttpResponse>> doZavershennya(QNetworkReply* reply, MerezhaLimity lim,
                                                 std::function<bool(const QByteArray&)> spozhyvach,
                                                 std::shared_ptr<ZnakSkasuvannya> skasuvannya = {}) {
    std::unique_ptr<QNetworkReply, DeleteLater> vlasnyk(reply);
    auto stan = std::make_shared<Perebih>();
    // The network thread stops reading the socket when this much waits, so a fast service
    // cannot fill memory while the UI thread is busy.
    reply->setReadBufferSize(1024 * 1024);

    auto zupynyty = [reply, stan](const QString& chomu) {
        if (stan->prychyna.isEmpty()) stan->prychyna = chomu;
        reply->abort();
    };
    auto perevirDovzhynu = [reply, lim, stan, zupynyty] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        stan->perenapravlennya = (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
                                 reply->hasRawHeader("Location");
        const QVariant dovzhyna = reply->header(QNetworkRequest::ContentLengthHeader);
        if (dovzhyna.isValid() && dovzhyna.toLongLong() > lim.maxBytes)
            zupynyty(QStringLiteral("the answer announces %1 bytes, more than the limit of %2")
                         .arg(dovzhyna.toLongLong())
                         .arg(lim.maxBytes));
    };
    auto zabraty = [reply, stan, lim, spozhyvach, zupynyty] {
        while (stan->prychyna.isEmpty() && reply->bytesAvailable() > 0) {
            const QByteArray shmatok = reply->read(256 * 1024);
            if (shmatok.isEmpty()) break;
            // A redirect's own body is nobody's answer.
            if (stan->perenapravlennya) continue;
            stan->otrymano += shmatok.size();
            if (stan->otrymano > lim.maxBytes) {
                zupynyty(QStringLiteral("the answer is longer than the limit of %1 bytes").arg(lim.maxBytes));
                return;
            }
            if (spozhyvach) {
                if (!spozhyvach(shmatok)) {
                    zupynyty(QStringLiteral("the answer could not be stored"));
                    return;
                }
            } else {
                stan->tilo += shmatok;
            }
        }
    };

    if (skasuvannya) {
        if (skasuvannya->chySkasovano()) zupynyty(tekstSkasovano());
        QObject::connect(skasuvannya.get(), &ZnakSkasuvannya::skasovano, reply,
                         [zupynyty] { zupynyty(tekstSkasovano()); });
    }
    // A transfer that creeps (a byte a second is no silence) holds a card for hours: below the
    // minimum rate over a whole window it ends with its own reason.
    QTimer shvydkist;
    if (lim.minBajtiv > 0 && lim.viknoMs > 0) {
        auto doVikna = std::make_shared<qint64>(0);
        QObject::connect(&shvydkist, &QTimer::timeout, reply, [stan, doVikna, lim, zupynyty] {
            if (stan->otrymano - *doVikna < lim.minBajtiv)
                zupynyty(tekstPovilno() +
                         QStringLiteral(": less than %1 bytes in %2 s").arg(lim.minBajtiv).arg(lim.viknoMs / 1000.0));
            *doVikna = stan->otrymano;
        });
        shvydkist.start(lim.viknoMs);
    }

    QTimer termin;
    termin.setSingleShot(true);
    QObject::connect(&termin, &QTimer::timeout, reply,
                     [zupynyty, lim] { zupynyty(QStringLiteral("no whole answer within %1 ms").arg(lim.terminMs)); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, perevirDovzhynu);
    QObject::connect(reply, &QIODevice::readyRead, reply, zabraty);
    termin.start(lim.terminMs);

    if (!reply->isFinished()) co_await reply;
    termin.stop();
    shvydkist.stop();
    if (stan->perenapravlennya && stan->prychyna.isEmpty()) {
        HttpResponse v;
        v.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        v.kudy = reply->url().resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
        co_return v;
    }
    if (stan->prychyna.isEmpty()) zabraty();

    HttpResponse v;
    v.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    v.typ = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (!stan->prychyna.isEmpty()) {
        vidstavyty(reply->manager());
        co_return fail(stan->prychyna);
    }
    if (!tilkyStatus(reply->error()) || v.status == 0) {
        // A silence ended by the library, or a connection broken mid-answer.
        if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
            vidstavyty(reply->manager());
        const QString pomylka = reply->errorString();
        co_return fail(pomylka.isEmpty() ? QStringLiteral("no answer") : pomylka);
    }
    v.tilo = std::move(stan->tilo);
    co_return v;
}

QNetworkRequest zapyt(const QUrl& url, const MerezhaLimity& lim) {
    QNetworkRequest r(url);
    r.setTransferTimeout(lim.tyshaMs);
    // Redirects come back as answers and are followed below, where each one is judged.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return r;
}

// Whether the exchange may follow a redirect from `vid` to `kudy`; otherwise why not. Only
// http(s), at most `maxPerenapravlen` hops, and for a request that carries credentials only
// the same scheme, host and port: the password must never reach another origin, and that
// origin's answer must never be taken for the service's.
QString vidmovaPerenapravlennya(const QUrl& pochatok, const QUrl& kudy, int khid, const MerezhaLimity& lim) {
    if (khid > lim.maxPerenapravlen) return QStringLiteral("more than %1 redirects").arg(lim.maxPerenapravlen);
    if (!kudy.isValid() || (kudy.scheme() != QStringLiteral("http") && kudy.scheme() != QStringLiteral("https")))
        return QStringLiteral("a redirect to a %1 address").arg(kudy.scheme());
    if (lim.tilkySvoieDzherelo && !teSameDzherelo(pochatok, kudy))
        return QStringLiteral("a redirect to another origin (%1)").arg(kudy.host());
    return {};
}

// One request and the redirects it leads to. `stvoryty` sends the request to an address with
// the given method ("GET" after a 301, 302 or 303, as browsers do; the same method after a
// 307 or 308).
QCoro::Task<Result<HttpResponse>>
zPerenapravlennyamy(QUrl url, MerezhaLimity lim, QByteArray metod,
                    std::function<QNetworkReply*(const QUrl&, const QByteArray&)> stvoryty,
                    std::function<bool(const QByteArray&)> spozhyvach, std::shared_ptr<ZnakSkasuvannya> skasuvannya) {
    const QUrl pochatok = url;
    for (int khid = 0;; ++khid) {
        QNetworkReply* reply = vrakhuvaty(stvoryty(url, metod));
        Result<HttpResponse> v = co_await doZavershennya(reply, lim, spozhyvach, skasuvannya);
        if (!v || v->kudy.isEmpty()) co_return v;
        const QString vidmova = vidmovaPerenapravlennya(pochatok, v->kudy, khid + 1, lim);
        if (!vidmova.isEmpty()) co_return fail(vidmova);
        if (v->status != 307 && v->status != 308) metod = "GET";
        url = v->kudy;
    }
}

} // namespace

MerezhaLimity MerezhaLimity::zapyty() {
    MerezhaLimity l;
    l.terminMs = static_cast<int>(nalashtuvannya("merezha_termin_ms", 20000));
    l.tyshaMs = static_cast<int>(nalashtuvannya("merezha_tysha_ms", 10000));
    l.maxBytes = nalashtuvannya("merezha_max_bajtiv", 16LL * 1024 * 1024);
    return l;
}

QString tekstSkasovano() {
    return QStringLiteral("cancelled");
}

QString tekstPovilno() {
    return QStringLiteral("too slow");
}

MerezhaLimity MerezhaLimity::zavantazhennya() {
    MerezhaLimity l;
    l.minBajtiv = nalashtuvannya("zavantazhennya_min_bajtiv", 60LL * 1024);
    l.viknoMs = static_cast<int>(nalashtuvannya("zavantazhennya_vikno_ms", 60000));
    l.terminMs = static_cast<int>(nalashtuvannya("zavantazhennya_termin_ms", 2LL * 3600 * 1000));
    l.tyshaMs = static_cast<int>(nalashtuvannya("merezha_tysha_ms", 10000));
    l.maxBytes = nalashtuvannya("zavantazhennya_max_bajtiv", 2LL * 1024 * 1024 * 1024);
    return l;
}

QNetworkAccessManager& merezha() {
    Upravlinnya& u = upravlinnya();
    if (!u.potochnyi) u.potochnyi = new QNetworkAccessManager; // retired ones are deleted, see above
    return *u.potochnyi;
}

QByteArray zakodujFormu(const FormaPolya& polya) {
    QByteArray tilo;
    for (const auto& [imya, znachennya] : polya) {
        if (!tilo.isEmpty()) tilo += '&';
        tilo += QUrl::toPercentEncoding(imya) + '=' + QUrl::toPercentEncoding(znachennya);
    }
    return tilo;
}

// Named, never built inside a co_await: GCC 12 destroys such temporaries twice.
using Stvoryty = std::function<QNetworkReply*(const QUrl&, const QByteArray&)>;

QCoro::Task<Result<HttpResponse>> httpGet(QUrl url, MerezhaLimity lim) {
    const Stvoryty stvoryty = [lim](const QUrl& u, const QByteArray&) { return merezha().get(zapyt(u, lim)); };
    co_return co_await zPerenapravlennyamy(url, lim, "GET", stvoryty, {}, {});
}

QCoro::Task<Result<HttpResponse>> httpPostForm(QUrl url, FormaPolya polya, MerezhaLimity lim) {
    lim.tilkySvoieDzherelo = true;
    const QByteArray tilo = zakodujFormu(polya);
    const Stvoryty stvoryty = [lim, tilo](const QUrl& u, const QByteArray& metod) {
        QNetworkRequest r = zapyt(u, lim);
        if (metod == "GET") return merezha().get(r);
        r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        return merezha().post(r, tilo);
    };
    co_return co_await zPerenapravlennyamy(url, lim, "POST", stvoryty, {}, {});
}

QCoro::Task<Result<HttpResponse>> httpGetPotokom(QUrl url, MerezhaLimity lim,
                                                 std::function<bool(const QByteArray&)> spozhyvach,
                                                 std::shared_ptr<ZnakSkasuvannya> skasuvannya) {
    const Stvoryty stvoryty = [lim](const QUrl& u, const QByteArray&) { return merezha().get(zapyt(u, lim)); };
    co_return co_await zPerenapravlennyamy(url, lim, "GET", stvoryty, std::move(spozhyvach), std::move(skasuvannya));
}
