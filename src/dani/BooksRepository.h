#pragma once

#include "core/Result.h"
#include "dani/HttpClient.h"
#include "dani/MarksFallbackFile.h"
#include "dani/UnsentMarks.h"
#include "dani/ServiceCode.h"
#include "dani/Zbirnyk.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QCoro/QCoroTask>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

class ResultsTable;

/// What a results check did with the service's answer.
enum class PidsumokPerevirky : std::uint8_t {
    Zastosovano,   ///< the service's marks replaced the device's
    Nevykorystano, ///< an answer came but was no results answer (an error status, a page): nothing changed
};

/// The application's link to the service: signs the pupil in, fetches and filters the
/// catalogue, keeps the signed-in account, signs out, and keeps the marks in step with the
/// service. A mark stays queued in the secure store (without any password; in a fallback file
/// while the keyring refuses it) until the service's own marks show it, and is sent again
/// while the app runs and before every results check of its own account; a check keeps every
/// mark of the account that the device holds above the service's, so none is ever replaced.
class BooksRepository : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString login READ login NOTIFY loginChanged)

public:
    /// A repository talking to the service at the base address (scheme and host, no trailing "/").
    explicit BooksRepository(QString bazovaAdresa, QObject* parent = nullptr);

    // --- account and catalogue ---

    /// Signs in and fetches the catalogue; an empty login takes both values from the secure
    /// store. Fails with "1" for a wrong login or password, "4" when no usable answer came (and
    /// no earlier answer is cached), or the service's own code. The catalogue having answered,
    /// the account is stored even when the results check after it cannot reach the service;
    /// marks of another account on the device leave the table for that account's queue first.
    QCoro::Task<Result<void, ServiceStatus>> zapytaiZbirnyky(QString login, QString password);
    /// The collections the catalogue screen shows for the filters (plain or structured search).
    QList<Zbirnyk> loadBooks(const Predmet& predmet, const QString& poshuk, const Klas& klas, Mova mova);
    /// Signs out: hands all marks over, forgets the account, empties the results table, clears
    /// the settings, removes the account's keys and its saved catalogues, and fetches the public
    /// catalogue. Marks the hand-over's answer does not show stay in the queue, under the
    /// account's login, for its next sign-in. Fails with the transport error of the hand-over
    /// (nothing changed then); otherwise says whether the service took the marks (`Zastosovano`)
    /// or they wait in the queue (`Nevykorystano`).
    QCoro::Task<Result<PidsumokPerevirky>> vyhid();
    /// Reads a catalogue answer into `path`, `klasy`, `predmety` and (last) `books`; on failure
    /// says what was wrong (then `books` is unchanged).
    Result<void> rozberySpysok(const nlohmann::ordered_json& vidpovid);
    /// A catalogue answer read whole: what `rozberySpysok` takes from it.
    struct Katalog;
    /// Reads a catalogue answer without taking anything from it; says what was wrong.
    static Result<Katalog> chytatyKatalog(const nlohmann::ordered_json& vidpovid);

    /// The installation's stable identifier: the Windows product id, elsewhere /etc/machine-id.
    static QCoro::Task<QString> getDeviceId();
    /// The identifier sent to the service: SHA-256 of the text, 32 lowercase hex digits.
    static QString khesh32(const QString& tekst);

    // --- marks ---

    /// The results check: sends the account's queued marks, then the collection list (with all
    /// marks at sign-out). A results answer replaces the local results, except the account's
    /// marks above the service's, which stay and are queued again; queued marks the answer
    /// shows leave the queue. Fails with the transport error when the service could not be
    /// reached (nothing changed then).
    QCoro::Task<Result<PidsumokPerevirky>> check(bool logout = false);
    /// Merges a results answer into the results table and stores the table.
    QCoro::Task<void> setResult(nlohmann::ordered_json vidpovid);
    /// Empties the results table in memory; the stored record is replaced by the next write,
    /// never erased first.
    QCoro::Task<void> udalitDomaski();
    /// Reports one mark, with the rest of the account's queue. Callers need not wait: a
    /// signed-in account's report is queued on the device (before the caller stores the mark in
    /// the results) until the service's own marks hold it, or the service refuses it as
    /// malformed; an answer that is not the service's keeps it queued and is tried again later,
    /// waiting longer each time. Succeeds when the service took it now; otherwise says why not.
    QCoro::Task<Result<void>> vidpravResultat(QString kod, QString id, int mark);
    /// The marks of one collection, as task objects of a results check.
    static nlohmann::ordered_json daiOcinkyZavdan(const QString& kod, const ResultsTable& tablytsya);

    // --- state read by the screens and the installer ---
    const QList<Predmet>& predmety() const { return predmety_; }
    const QList<Klas>& klasy() const { return klasy_; }
    const QString& path() const { return path_; }
    const QString& imei() const { return imei_; }
    const std::optional<QList<Zbirnyk>>& books() const { return books_; }
    const QString& login() const { return login_; }
    /// The last catalogue that answered came from the cache: the service was out of reach.
    bool zKeshu() const { return zKeshu_; }
    const QString& password() const { return password_; }
    const QString& salt() const { return salt_; }
    const QString& saltedHash() const { return saltedHash_; }
    const QString& bazovaAdresa() const { return baza_; }
    /// Points the repository at another service before its first request: a demo service started
    /// for a classroom or a test answers on an address known only once it runs.
    void setBazovaAdresa(QString adresa);
    /// The reports still waiting for the service to take them.
    const QList<ZvitOcinky>& nevidpravleni() const { return nevidpravleni_.spysok(); }
    /// Cards of the collections installed on this computer, for a start with no catalogue
    /// at all: the installer provides them, the data layer knows no games folder.
    using DzhereloUstanovlenykh = std::function<QList<Zbirnyk>()>;
    static void setDzhereloUstanovlenykh(DzhereloUstanovlenykh dzherelo);

signals:
    void loginChanged();
    void booksChanged();
    /// Marks could not be saved in the keyring and went to the fallback file; once per run.
    void marksNotInKeyring();

private:
    struct Nadislano;
    void zastosuvaty(Katalog k);
    QCoro::Task<void> zavantazhNevidpravleni();
    void zberezhyNevidpravleni();
    QCoro::Task<Nadislano> nadislaty(QList<ZvitOcinky> zvity);
    QString adresaKatalogu(const QString& login, const QString& password) const;
    QCoro::Task<Result<void>> dovidpravyty();
    QCoro::Task<void> zapysatyChergu(QString tekst, bool porozhnya);
    void zapysatyZapasnyi(const QString& tekst);
    void zaplanuvatyPovtor();
    QCoro::Task<void> povtorytyZvity();
    void zastosuvatyNevidpravleni(bool zapysaty = true);
    void vidklastyOcinkyAkauntu(const QString& vlasnyk);
    static bool zlytyVidpovid(const nlohmann::ordered_json& vidpovid, ResultsTable& tablytsya);

    QString baza_;
    QList<Predmet> predmety_;
    QList<Klas> klasy_;
    QString path_;
    QString imei_;
    std::optional<QList<Zbirnyk>> books_;
    QString login_;
    QString password_;
    QString salt_;
    QString saltedHash_;
    UnsentMarks nevidpravleni_;
    bool nevidpravleniZavantazheno_ = false;
    MarksFallbackFile zapasnyi_;
    bool povidomleno_ = false; // the pupil was told that marks stay outside the keyring
    // Sends the queue again after an answer that was not the service's, waiting longer each time.
    QTimer povtor_;
    qint64 povtorMs_ = 0;
    bool zKeshu_ = false;
    // The account whose password the service refused for a report: its reports wait for the
    // pupil to sign in again instead of being sent with a password known to be wrong.
    QString parolZastariv_;
};

/// The process-wide repository, on the built-in service address.
BooksRepository& booksRepository();
