#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

/// The profile menu's state: who is signed in, signing in through the sign-in dialog, and
/// signing out once the account's password is confirmed against its stored salted hash.
class SignInDemoState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QString login READ login NOTIFY accountChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountChanged)
    /// "v", the version, "." and the build number.
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString supportUrl READ supportUrl CONSTANT)
    /// The password typed in the sign-out dialog, kept while the menu is open.
    Q_PROPERTY(QString password MEMBER password_ NOTIFY passwordChanged)
    /// A sign-out is on its way.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit SignInDemoState(QObject* parent = nullptr);

    QQuickItem* page() const { return page_; }
    void setPage(QQuickItem* page);
    QString login() const;
    bool signedIn() const { return !login().isEmpty(); }
    static QString version();
    static QString supportUrl();
    bool busy() const { return busy_; }

    /// Whether the password matches the account: MD5 of the salt followed by the password.
    static bool passwordMatches(const QString& salt, const QString& saltedHash, const QString& password);

    /// Shows the sign-in dialog.
    Q_INVOKABLE void showSignIn();
    /// Handles the outcome of a sign-in made through the dialog.
    Q_INVOKABLE void signInResult(const QVariant& status, bool isPhone);
    /// Shows the sign-out dialog.
    Q_INVOKABLE void showSignOut();
    /// The sign-out dialog's button: signs out when the typed password is the account's.
    Q_INVOKABLE void vyity();
    /// Ends the application.
    Q_INVOKABLE static void closeApp();

signals:
    void pageChanged();
    void accountChanged();
    void passwordChanged();
    void busyChanged();
    /// The pupil chose "try again" after no connection: the sign-in form sends its request again.
    void retrySignIn();

private:
    QCoro::Task<void> signIn();
    QCoro::Task<void> signedInResult(std::optional<QString> status);
    QCoro::Task<void> signOutDialog();
    QCoro::Task<void> signOut();

    QPointer<QQuickItem> page_;
    QString password_;
    bool busy_ = false;
};
