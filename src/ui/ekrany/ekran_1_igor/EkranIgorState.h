#pragma once

#include "dani/Klas.h"
#include "dani/Mova.h"
#include "dani/Predmet.h"
#include "ui/ekrany/ekran_1_igor/KartkyModel.h"
#include "ui/vi4ky/Dialogs.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QNetworkAccessManager;

/// The catalogue screen's state and actions: the account's collections as cards, filtered by
/// class, subject and the search text, each card driving the installer. The page only lays
/// the cards out and forwards taps, keys and choices here.
class EkranIgorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The page the screen's dialogs open over.
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(KartkyModel* kartky READ kartky CONSTANT)
    /// The class and subject menus' entries in the interface language, and the chosen ones.
    Q_PROPERTY(QStringList klasy READ klasy NOTIFY filtersChanged)
    Q_PROPERTY(QStringList predmety READ predmety NOTIFY filtersChanged)
    Q_PROPERTY(int klasIndex READ klasIndex WRITE setKlasIndex NOTIFY filtersChanged)
    Q_PROPERTY(int predmetIndex READ predmetIndex WRITE setPredmetIndex NOTIFY filtersChanged)
    Q_PROPERTY(QString poshuk READ poshuk WRITE setPoshuk NOTIFY poshukChanged)
    /// Whether the top bar shows the search field instead of the logo.
    Q_PROPERTY(bool poleshuku READ poleshuku WRITE setPoleshuku NOTIFY poleshukuChanged)
    /// The signed-in login up to its first "@"; empty when signed out.
    Q_PROPERTY(QString login READ login NOTIFY loginChanged)
    /// A catalogue request is on its way.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// What the offline notice says, in the interface language: the cards come from the
    /// catalogue saved at the last answer because the service is out of reach. Empty online.
    Q_PROPERTY(QString offlineNotice READ offlineNotice NOTIFY offlineChanged)
    Q_PROPERTY(QString offlineRetry READ offlineRetry NOTIFY offlineChanged)
    /// The text of a downloading card's cancel button, in the interface language.
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY offlineChanged)
    /// The platform's secure store is not available: marks and the account last for this run
    /// only. True until the pupil has dismissed the notice, once per run.
    Q_PROPERTY(bool secretsNotKept READ secretsNotKept NOTIFY secretsNoticeChanged)

public:
    explicit EkranIgorState(QObject* parent = nullptr);

    QQuickItem* page() const { return page_; }
    void setPage(QQuickItem* page);
    KartkyModel* kartky() { return &kartky_; }
    QStringList klasy() const;
    QStringList predmety() const;
    int klasIndex() const;
    int predmetIndex() const;
    void setKlasIndex(int index);
    void setPredmetIndex(int index);
    QString poshuk() const { return poshuk_; }
    void setPoshuk(const QString& poshuk);
    bool poleshuku() const { return poleshuku_; }
    void setPoleshuku(bool open);
    QString login() const;
    bool loading() const { return loading_; }
    QString offlineNotice() const;
    QString offlineRetry() const { return Dialogs::text("Спробувати ще", "Try again"); }
    QString cancelText() const;

    /// Asks for the account's catalogue (the stored account) and handles the outcome.
    Q_INVOKABLE void zapytaiZbirnyky();
    /// Handles the outcome of a sign-in made through the sign-in dialog.
    Q_INVOKABLE void signInResult(const QVariant& status, bool isPhone);
    /// Shows the sign-in dialog.
    Q_INVOKABLE void showBanner();
    /// Shows the cards again from the repository (marks and houses fresh).
    Q_INVOKABLE void rebuild();
    bool secretsNotKept() const { return secretsNotice_ == Notice::Shown; }
    /// The pupil has read the notice; it does not come back in this run.
    Q_INVOKABLE void dismissSecretsNotice();
    /// A card came into view: check its installed state and fetch its cover, once per screen.
    Q_INVOKABLE void cardShown(int kod);
    /// A tap (or Enter) on a card: install it, or open it when it is installed.
    Q_INVOKABLE void activate(int kod);
    /// A long press, right button or Menu key on an installed card: offer deletion.
    Q_INVOKABLE void offerDelete(int kod);
    /// Starts installing a collection.
    Q_INVOKABLE void ska4atyVstanovyty(int kod, double version);
    /// Ends a card's download under way (its cancel button); the card is then not installed.
    Q_INVOKABLE void cancelInstall(int kod);

    /// Handles a catalogue request's outcome: status none is success.
    QCoro::Task<void> zapytZbirnykivVidpovid(std::optional<QString> status, bool showSignIn, bool isPhone = false);

signals:
    void pageChanged();
    void filtersChanged();
    void poshukChanged();
    void poleshukuChanged();
    void loginChanged();
    void loadingChanged();
    void offlineChanged();
    void secretsNoticeChanged();
    /// Open the installed collection's topics (the page pushes it).
    void openCollection(int kod, const QString& name, const QString& poshuk, const QVariant& cover,
                        const QString& coverUrl);
    /// Open the profile menu.
    void openProfile();
    /// The pupil chose "try again" after no connection: the sign-in form sends its request again.
    void retrySignIn();

private:
    QCoro::Task<void> request();
    QCoro::Task<void> signInDialog();
    QCoro::Task<void> fetchCover(int kod, QString address);
    QCoro::Task<void> check(int kod);
    QCoro::Task<void> install(int kod, double version);
    QCoro::Task<void> open(int kod);
    QCoro::Task<void> deleteCollection(int kod);
    void watchDownload(int kod, const QString& address);
    void restoreFilters();
    QString movaMenu() const;

    QPointer<QQuickItem> page_;
    bool signInOpen_ = false;
    enum class Notice { NotYet, Shown, Dismissed };
    Notice secretsNotice_ = Notice::NotYet;
    void checkSecrets();
    KartkyModel kartky_;
    Predmet predmet_;
    Klas klas_;
    Mova mova_ = Mova::vsi;
    QString poshuk_;
    bool poleshuku_ = false;
    bool loading_ = false;
    bool offline_ = false;
    QSet<int> coverFetches_;
    QNetworkAccessManager* net_ = nullptr;
};
