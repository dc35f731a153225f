// HttpKlient: "HTTP client", bounded HTTP exchanges (docs/glossary.md).
#include "dani/HttpKlient.h"

#include "core/Opcii.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace {

// Falls back to the default when the settings are not open, the value is missing, or it is zero or
// negative, so a stored 0 cannot switch a limit off.
qint64 nalashtuvannya(const char* klyuch, qint64 zaZamovchuvannyam) {
    if (!opciiIsOpen()) return zaZamovchuvannyam;
    const auto v = opcii().getInt(QString::fromLatin1(klyuch));
    return v && *v > 0 ? *v : zaZamovchuvannyam;
}

// QNetworkReply reports an HTTP error status as an error code too; those answers still arrived
// whole, unlike a refused connection, a timeout or a body that broke off.
bool tilkyStatus(QNetworkReply::NetworkError e) {
    // These are Qt's error codes, not HTTP statuses: content errors start at 201 (a 404 arrives as
    // 203) and server errors at 401 (a 500 arrives as 401). Connection errors below 100 and proxy
    // errors from 101 to 199 stay outside both ranges.
    const int kod = static_cast<int>(e);
    // A 400 comes as ProtocolInvalidOperationError.
    return e == QNetworkReply::NoError || e == QNetworkReply::ProtocolInvalidOperationError ||
           (kod >= 201 && kod <= 299) || (kod >= 401 && kod <= 499);
}

// Deletion is left to the event loop because the coroutine can resume from the reply's own
// finished signal, where Qt forbids deleting the reply directly.
struct DeleteLater {
    void operator()(QNetworkReply* r) const { r->deleteLater(); }
};

// Shared with the reply's signal handlers, which may run after a chunk has been taken.
struct Perebih {
    QByteArray tilo;
    // Counts streamed bytes too, when `tilo` stays empty, so the size limit holds in both modes.
    qint64 otrymano = 0;
    // Empty while the exchange may go on; once set, no more chunks are taken and the result is a
    // failure.
    QString prychyna;
};

// Owns `reply` from here on and drives it to its end. Without a consumer the body gathers in
// `tilo`; with one, each chunk goes there instead.
QCoro::Task<Result<HttpVidpovid>> doZavershennya(QNetworkReply* reply, MerezhaLimity lim,
                                                 std::function<bool(const QByteArray&)> spozhyvach) {
    std::unique_ptr<QNetworkReply, DeleteLater> vlasnyk(reply);
    auto stan = std::make_shared<Perebih>();
    // The network thread stops reading the socket when this much waits, so a fast service
    // cannot fill memory while the UI thread is busy.
    reply->setReadBufferSize(1024 * 1024);

    // The first reason wins. It is stored before abort(), which itself emits finished and may wake
    // the waiting code that reads it.
    auto zupynyty = [reply, stan](const QString& chomu) {
        if (stan->prychyna.isEmpty()) stan->prychyna = chomu;
        reply->abort();
    };
    // Refuses an oversized answer as soon as its headers arrive. An answer that announces no
    // length passes here and is caught by the byte count in `zabraty`.
    auto perevirDovzhynu = [reply, lim, zupynyty] {
        const QVariant dovzhyna = reply->header(QNetworkRequest::ContentLengthHeader);
        if (dovzhyna.isValid() && dovzhyna.toLongLong() > lim.maxBajtiv)
            zupynyty(QStringLiteral("the answer announces %1 bytes, more than the limit of %2")
                         .arg(dovzhyna.toLongLong())
                         .arg(lim.maxBajtiv));
    };
    auto zabraty = [reply, stan, lim, spozhyvach, zupynyty] {
        while (stan->prychyna.isEmpty() && reply->bytesAvailable() > 0) {
            const QByteArray shmatok = reply->read(256 * 1024);
            if (shmatok.isEmpty()) break;
            // Counted before the chunk is used, so bytes past the limit reach neither the consumer
            // nor `tilo`; an answer of exactly `maxBajtiv` still passes.
            stan->otrymano += shmatok.size();
            if (stan->otrymano > lim.maxBajtiv) {
                zupynyty(QStringLiteral("the answer is longer than the limit of %1 bytes").arg(lim.maxBajtiv));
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

    QTimer termin;
    termin.setSingleShot(true);
    QObject::connect(&termin, &QTimer::timeout, reply,
                     [zupynyty, lim] { zupynyty(QStringLiteral("no whole answer within %1 ms").arg(lim.terminMs)); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, perevirDovzhynu);
    QObject::connect(reply, &QIODevice::readyRead, reply, zabraty);
    termin.start(lim.terminMs);

    if (!reply->isFinished()) co_await reply;
    termin.stop();
    // Bytes may still be buffered when the reply finishes, so they are drained before the body is
    // taken.
    if (stan->prychyna.isEmpty()) zabraty();

    HttpVidpovid v;
    v.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    v.typ = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // Checked before Qt's own error, which after abort() would only say that the operation was
    // cancelled.
    if (!stan->prychyna.isEmpty()) co_return fail(stan->prychyna);
    // A 404 with its page gets through as an answer; a reply without any HTTP status is a failure
    // even if Qt reports no error.
    if (!tilkyStatus(reply->error()) || v.status == 0) {
        const QString pomylka = reply->errorString();
        co_return fail(pomylka.isEmpty() ? QStringLiteral("no answer") : pomylka);
    }
    v.tilo = std::move(stan->tilo);
    co_return v;
}

QNetworkRequest zapyt(const QUrl& url, const MerezhaLimity& lim) {
    QNetworkRequest r(url);
    // This bounds only silence; `termin` bounds the whole exchange. With the defaults, a service
    // sending one byte every 9 seconds never trips the 10-second silence limit but is stopped at
    // 20 seconds.
    r.setTransferTimeout(lim.tyshaMs);
    return r;
}

} // namespace

MerezhaLimity MerezhaLimity::zapyty() {
    MerezhaLimity l;
    l.terminMs = static_cast<int>(nalashtuvannya("merezha_termin_ms", 20000));
    l.tyshaMs = static_cast<int>(nalashtuvannya("merezha_tysha_ms", 10000));
    l.maxBajtiv = nalashtuvannya("merezha_max_bajtiv", 16LL * 1024 * 1024);
    return l;
}

MerezhaLimity MerezhaLimity::zavantazhennya() {
    MerezhaLimity l;
    l.terminMs = static_cast<int>(nalashtuvannya("zavantazhennya_termin_ms", 2LL * 3600 * 1000));
    l.tyshaMs = static_cast<int>(nalashtuvannya("merezha_tysha_ms", 10000));
    // 2 GiB is 2147483648, one more than a 32-bit int holds, hence the LL factor and the qint64
    // field.
    l.maxBajtiv = nalashtuvannya("zavantazhennya_max_bajtiv", 2LL * 1024 * 1024 * 1024);
    return l;
}

QNetworkAccessManager& merezha() {
    // The first call creates the manager and so ties it to the calling thread.
    static QNetworkAccessManager* nam = new QNetworkAccessManager; // lives to the end of the process
    return *nam;
}

QByteArray zakodujFormu(const FormaPolya& polya) {
    QByteArray tilo;
    for (const auto& [imya, znachennya] : polya) {
        if (!tilo.isEmpty()) tilo += '&';
        // Encoding also escapes the separators, so a value "a&b" becomes "a%26b" and cannot split
        // into two fields.
        tilo += QUrl::toPercentEncoding(imya) + '=' + QUrl::toPercentEncoding(znachennya);
    }
    return tilo;
}

QCoro::Task<Result<HttpVidpovid>> httpGet(QUrl url, MerezhaLimity lim) {
    QNetworkReply* reply = merezha().get(zapyt(url, lim));
    co_return co_await doZavershennya(reply, lim, {});
}

QCoro::Task<Result<HttpVidpovid>> httpPostForm(QUrl url, FormaPolya polya, MerezhaLimity lim) {
    QNetworkRequest r = zapyt(url, lim);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = merezha().post(r, zakodujFormu(polya));
    co_return co_await doZavershennya(reply, lim, {});
}

// Chunks are handed over before the caller learns the status, so the consumer also receives the
// body of an error answer, and may hold part of a body when the transfer fails. What it stored
// counts only after a successful result with a good status.
QCoro::Task<Result<HttpVidpovid>> httpGetPotokom(QUrl url, MerezhaLimity lim,
                                                 std::function<bool(const QByteArray&)> spozhyvach) {
    QNetworkReply* reply = merezha().get(zapyt(url, lim));
    co_return co_await doZavershennya(reply, lim, std::move(spozhyvach));
}
