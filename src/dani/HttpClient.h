// HttpClient: bounded HTTP exchanges.
#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

class QNetworkAccessManager;

/// Bounds of one kind of request, so that a stalled, dripping or oversized answer cannot hold
/// a screen: the whole exchange ends by `terminMs`, a silence longer than `tyshaMs` ends it
/// earlier, and an answer longer than `maxBytes` is cut off and counts as a failure.
struct MerezhaLimity {
    int terminMs = 20000;
    int tyshaMs = 10000;
    qint64 maxBytes = 16LL * 1024 * 1024;
    /// Redirects are followed only to the same scheme, host and port: a request that carries
    /// the account's password must never hand it to another origin.
    bool tilkySvoieDzherelo = false;
    /// Redirects followed at most; one more ends the exchange as a failure.
    int maxPerenapravlen = 5;
    /// A transfer slower than `minBajtiv` bytes over every `viknoMs` is ended (0: no minimum).
    qint64 minBajtiv = 0;
    int viknoMs = 0;

    /// Limits of the service's requests and cover fetches: the settings "merezha_termin_ms",
    /// "merezha_tysha_ms" and "merezha_max_bajtiv", or the defaults above.
    static MerezhaLimity zapyty();
    /// Limits of package downloads: "zavantazhennya_termin_ms" (default 2 hours),
    /// "merezha_tysha_ms", "zavantazhennya_max_bajtiv" (default 2 GiB), and a minimum rate of
    /// "zavantazhennya_min_bajtiv" (default 60 KiB) over "zavantazhennya_vikno_ms" (default 60 s).
    static MerezhaLimity zavantazhennya();
};

/// Lets a caller end a streamed transfer at any moment (the card's cancel button).
class ZnakSkasuvannya : public QObject {
    Q_OBJECT
public:
    void skasuvaty() {
        skasovano_ = true;
        emit skasovano();
    }
    bool chySkasovano() const { return skasovano_; }
signals:
    void skasovano();

private:
    bool skasovano_ = false;
};

/// The failure text of a transfer ended by its `ZnakSkasuvannya`.
QString tekstSkasovano();
/// The beginning of the failure text of a transfer ended for being slower than its minimum.
QString tekstPovilno();

/// A whole answer, whatever its status. An exchange whose answer did not arrive whole (no
/// connection, a timeout, a body cut off or over the limit) is an error instead.
struct HttpResponse {
    int status = 0;  ///< HTTP status
    QByteArray tilo; ///< the body (empty when streamed elsewhere)
    QByteArray typ;  ///< the Content-Type header
    QUrl kudy;       ///< where a redirect leads (only inside the client: callers get the end of the road)

    /// A 2xx status: redirects are followed inside the client, so a 3xx that reaches a caller
    /// led nowhere.
    bool uspikh() const { return status >= 200 && status < 300; }
};

/// The application's one network access manager; it lives on the UI thread.
QNetworkAccessManager& merezha();

/// Fields of an HTML form, in order.
using FormaPolya = QList<QPair<QString, QString>>;
/// The form's body: each name and value percent-encoded as UTF-8, joined by "=" and "&".
QByteArray zakodujFormu(const FormaPolya& polya);

/// A GET whose body is kept in memory (at most `lim.maxBytes`).
QCoro::Task<Result<HttpResponse>> httpGet(QUrl url, MerezhaLimity lim);
/// A form POST whose answer is kept in memory. A form carries the account's credentials, so
/// its redirects stay on the same origin whatever `lim` says.
QCoro::Task<Result<HttpResponse>> httpPostForm(QUrl url, FormaPolya polya, MerezhaLimity lim);
/// A GET whose body goes chunk by chunk to `spozhyvach` as it arrives and is never held whole;
/// the consumer returns false to stop the transfer (a failed disk write).
QCoro::Task<Result<HttpResponse>> httpGetPotokom(QUrl url, MerezhaLimity lim,
                                                 std::function<bool(const QByteArray&)> spozhyvach,
                                                 std::shared_ptr<ZnakSkasuvannya> skasuvannya = {});
