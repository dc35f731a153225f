// NevidpravleniOcinky: "unsent marks", marks awaiting the service (docs/glossary.md).
#pragma once

#include <QList>
#include <QString>

/// One mark report that the service has not yet confirmed: the exact form that was sent
/// (so that it goes again unchanged) and the mark it carries.
struct ZvitOcinky {
    QString login;
    QString pass;
    QString imei;
    QString text; ///< the "text" document, as sent
    QString kod;  ///< collection code
    QString id;   ///< task id
    int mark = 0;

    bool tojZhe(const ZvitOcinky& inshyi) const {
        return login == inshyi.login && kod == inshyi.kod && id == inshyi.id;
    }
    bool operator==(const ZvitOcinky&) const = default;
};

/// The marks waiting for the service's confirmation, kept in the secure store under
/// `klyuch()` next to the results, so that they outlive a restart, an unreachable service
/// and the erasing of the results before a check.
class NevidpravleniOcinky {
public:
    static QString klyuch() { return QStringLiteral("neVidpravleni"); }

    /// Adds a report; a newer report of the same account and task replaces the older one,
    /// since the game screen only reports a mark better than the last.
    void dodaty(const ZvitOcinky& zvit);
    /// Removes exactly this report (a newer one for the same task stays).
    void prybraty(const ZvitOcinky& zvit);
    /// Adds the stored reports that are not held yet (a report held in memory is newer).
    void obyednaty(const QString& zberezheno);

    const QList<ZvitOcinky>& spysok() const { return zvity_; }
    bool isEmpty() const { return zvity_.isEmpty(); }
    /// The stored form: a compact JSON array.
    QString tekst() const;
    static QList<ZvitOcinky> zTekstu(const QString& tekst);

private:
    QList<ZvitOcinky> zvity_;
};
