// HttpKlient: "HTTP client", bounded HTTP exchanges (docs/glossary.md).
#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>
#include <functional>

class QNetworkAccessManager;

/// Bounds of one kind of request, so that a stalled, dripping or oversized answer cannot hold
/// a screen: the whole exchange ends by `terminMs`, a silence longer than `tyshaMs` ends it
/// earlier, and an answer longer than `maxBajtiv` is cut off and counts as a failure.
struct MerezhaLimity {
    int terminMs = 20000;
    int tyshaMs = 10000;
    qint64 maxBajtiv = 16LL * 1024 * 1024;

    /// Limits of the service's requests and cover fetches: the settings "merezha_termin_ms",
    /// "merezha_tysha_ms" and "merezha_max_bajtiv", or the defaults above.
    static MerezhaLimity zapyty();
    /// Limits of package downloads: "zavantazhennya_termin_ms" (default 2 hours),
    /// "merezha_tysha_ms" and "zavantazhennya_max_bajtiv" (default 2 GiB).
    static MerezhaLimity zavantazhennya();
};

/// A whole answer, whatever its status. An exchange whose answer did not arrive whole (no
/// connection, a timeout, a body cut off or over the limit) is an error instead.
struct HttpVidpovid {
    int status = 0;  ///< HTTP status
    QByteArray tilo; ///< the body (empty when streamed elsewhere)
    QByteArray typ;  ///< the Content-Type header

    /// A status below 400.
    bool uspikh() const { return status > 0 && status < 400; }
};

/// The application's one network access manager; it lives on the UI thread.
QNetworkAccessManager& merezha();

/// Fields of an HTML form, in order.
using FormaPolya = QList<QPair<QString, QString>>;
/// The form's body: each name and value percent-encoded as UTF-8, joined by "=" and "&".
QByteArray zakodujFormu(const FormaPolya& polya);

/// A GET whose body is kept in memory (at most `lim.maxBajtiv`).
QCoro::Task<Result<HttpVidpovid>> httpGet(QUrl url, MerezhaLimity lim);
/// A form POST whose answer is kept in memory.
QCoro::Task<Result<HttpVidpovid>> httpPostForm(QUrl url, FormaPolya polya, MerezhaLimity lim);
/// A GET whose body goes chunk by chunk to `spozhyvach` as it arrives and is never held whole;
/// the consumer returns false to stop the transfer (a failed disk write).
QCoro::Task<Result<HttpVidpovid>> httpGetPotokom(QUrl url, MerezhaLimity lim,
                                                 std::function<bool(const QByteArray&)> spozhyvach);
