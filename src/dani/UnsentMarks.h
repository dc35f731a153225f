// UnsentMarks: marks awaiting the service.
#pragma once

#include <QList>
#include <QString>

/// One mark the service has not yet taken: whose it is and what it is. It holds no password
/// and no document: the credentials are added when it is sent, and only while its own account
/// is signed in, so a queued report can neither leak a password nor go under another account.
struct ZvitOcinky {
    QString login; ///< the account that earned the mark
    QString kod;   ///< collection code
    QString id;    ///< task id
    int mark = 0;

    bool tojZhe(const ZvitOcinky& inshyi) const {
        return login == inshyi.login && kod == inshyi.kod && id == inshyi.id;
    }
    bool operator==(const ZvitOcinky&) const = default;
};

/// The marks waiting for the service to take them, kept in the secure store under `klyuch()`
/// next to the results, so that they outlive a restart, an unreachable service, the erasing of
/// the results before a check and the sign-out of their account.
class UnsentMarks {
public:
    static QString klyuch() { return QStringLiteral("neVidpravleni"); }

    /// Adds a report; a report of the same account and task keeps the better mark, since the
    /// game screen only reports a mark better than the last.
    void dodaty(const ZvitOcinky& zvit);
    /// Removes exactly this report (a newer one for the same task stays).
    void prybraty(const ZvitOcinky& zvit);
    /// Removes every report of the account.
    void prybratyAkaunt(const QString& login);
    /// Adds stored reports; of two reports of one task the better mark stays.
    void obyednaty(const QString& zberezheno);

    const QList<ZvitOcinky>& spysok() const { return zvity_; }
    /// The reports of one account, in the order they were queued.
    QList<ZvitOcinky> akauntu(const QString& login) const;
    bool isEmpty() const { return zvity_.isEmpty(); }
    /// The stored form: a compact JSON array.
    QString tekst() const;
    static QList<ZvitOcinky> zTekstu(const QString& tekst);

private:
    QList<ZvitOcinky> zvity_;
};
