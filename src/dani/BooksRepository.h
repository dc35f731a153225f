#pragma once

#include "dani/HttpKlient.h"
#include "dani/NevidpravleniOcinky.h"
#include "dani/Zbirnyk.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>
#include <optional>

class ResultsTable;

/// The application's link to the service: signs the pupil in, fetches and filters the
/// catalogue, keeps the signed-in account, signs out, and keeps the marks in step with the
/// service. Marks the service has not confirmed stay queued in the secure store and are sent
/// again, unchanged, before the next results check, so a check can never replace them.
class BooksRepository : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString login READ login NOTIFY loginChanged)

public:
    /// A repository talking to the service at the base address (scheme and host, no trailing "/").
    explicit BooksRepository(QString bazovaAdresa, QObject* parent = nullptr);

    // --- account and catalogue ---

    /// Signs in and fetches the catalogue; an empty login takes both values from the secure
    /// store. Completes with none on success, "1" for a wrong login or password, "4" when no
    /// usable answer came (and no earlier answer is cached), or the service's own code.
    /// When the results check after the catalogue cannot reach the service, the request still
    /// succeeds with the catalogue, but the account is not stored again.
    QCoro::Task<std::optional<QString>> zapytaiZbirnyky(QString login, QString password);
    /// The collections the catalogue screen shows for the filters (plain or structured search).
    QList<Zbirnyk> loadBooks(const Predmet& predmet, const QString& poshuk, const Klas& klas, Mova mova);
    /// Signs out: hands all marks over, forgets the account, clears the settings and the secure
    /// store, and fetches the public catalogue. Completes with none, or with the transport
    /// error of the hand-over, in which case nothing was changed.
    QCoro::Task<std::optional<QString>> vyhid();
    /// Reads a catalogue answer into `path`, `klasy`, `predmety` and (last) `books`; none on
    /// success, else what was wrong (then `books` is unchanged).
    std::optional<QString> rozberySpysok(const nlohmann::ordered_json& vidpovid);

    /// The installation's stable identifier: the Windows product id, elsewhere /etc/machine-id.
    static QCoro::Task<QString> getDeviceId();
    /// The identifier sent to the service: SHA-256 of the text, 32 lowercase hex digits.
    static QString khesh32(const QString& tekst);

    // --- marks ---

    /// The results check: sends the unconfirmed marks, then the collection list (with all marks
    /// at sign-out), and replaces the local results with the service's. Completes with none, or
    /// with the transport error when the service could not be reached (nothing changed then).
    QCoro::Task<std::optional<QString>> check(bool logout = false);
    /// Merges a results answer into the results table and stores the table.
    QCoro::Task<void> setResult(nlohmann::ordered_json vidpovid);
    /// Erases the whole secure store and empties the results table; the queue of unconfirmed
    /// reports is stored again right after the erase.
    QCoro::Task<void> udalitDomaski();
    /// Reports one mark. Callers need not wait: the report is queued on the device until the
    /// service confirms it. The task completes with true when the service confirmed it now.
    QCoro::Task<bool> vidpravResultat(QString kod, QString id, int mark);
    /// The marks of one collection, as task objects of a results check.
    static nlohmann::ordered_json daiOcinkyZavdan(const QString& kod, const ResultsTable& tablytsya);

    // --- state read by the screens and the installer ---
    const QList<Predmet>& predmety() const { return predmety_; }
    const QList<Klas>& klasy() const { return klasy_; }
    const QString& path() const { return path_; }
    const QString& imei() const { return imei_; }
    const std::optional<QList<Zbirnyk>>& books() const { return books_; }
    const QString& login() const { return login_; }
    const QString& password() const { return password_; }
    const QString& salt() const { return salt_; }
    const QString& saltedHash() const { return saltedHash_; }
    const QString& bazovaAdresa() const { return baza_; }
    /// The reports still waiting for the service's confirmation.
    const QList<ZvitOcinky>& nevidpravleni() const { return nevidpravleni_.spysok(); }

signals:
    void loginChanged();
    void booksChanged();

private:
    QCoro::Task<void> zavantazhNevidpravleni();
    void zberezhyNevidpravleni();
    QCoro::Task<HttpVidpovid> nadislaty(ZvitOcinky zvit);
    QCoro::Task<std::optional<QString>> dovidpravyty();
    void zastosuvatyNevidpravleni();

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
    NevidpravleniOcinky nevidpravleni_;
    bool nevidpravleniZavantazheno_ = false;
};

/// The process-wide repository, on the built-in service address.
BooksRepository& booksRepository();
