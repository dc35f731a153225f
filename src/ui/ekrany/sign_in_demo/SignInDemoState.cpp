/*
 * Backs the account menu: it shows the sign-in and sign-out dialogs, reacts to their outcome and
 * relays login changes to QML. The invokable methods start coroutines and drop the returned task,
 * which does not stop them, so a coroutine can outlive this object. Those that touch members after
 * a wait hold a QPointer to it and check that first. Signing out checks the password locally
 * before it asks the service.
 */
#include "ui/ekrany/sign_in_demo/SignInDemoState.h"

#include "ui/osnova/DialogStack.h"
#include "ui/osnova/L10n.h"
#include "core/ServiceConfig.h"
#include "dani/BooksRepository.h"
#include "ui/ekrany/ScreenServices.h"
#include "ui/vi4ky/Dialogs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QQuickWindow>

SignInDemoState::SignInDemoState(QObject* parent) : QObject(parent) {
    // login and signedIn read the repository afresh, so this relay is what makes their QML
    // bindings update.
    connect(&ScreenServices::repository(), &BooksRepository::loginChanged, this, &SignInDemoState::accountChanged);
}

void SignInDemoState::setPage(QQuickItem* page) {
    if (page_ == page) return;
    page_ = page;
    emit pageChanged();
}

QString SignInDemoState::login() const {
    return ScreenServices::repository().login();
}

QString SignInDemoState::version() {
    return QStringLiteral("v") + appVersion() + QLatin1Char('.') + appBuildNumber();
}

QString SignInDemoState::supportUrl() {
    return ScreenServices::baseUrl() + QStringLiteral("/contact/");
}

// The salt goes first: salt "ab" with password "1" hashes "ab1". toHex writes lower-case digits
// and the comparison is case-sensitive, so saltedHash must be lower case too.
bool SignInDemoState::passwordMatches(const QString& salt, const QString& saltedHash, const QString& password) {
    const QByteArray md5 = QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Md5).toHex();
    // No stored hash confirms nothing.
    return !saltedHash.isEmpty() && QString::fromLatin1(md5) == saltedHash;
}

void SignInDemoState::showSignIn() {
    auto shown = signIn();
}

QCoro::Task<void> SignInDemoState::signIn() {
    QPointer<SignInDemoState> self(this);
    (void)co_await Dialogs::signIn(page_, this);
    if (self) emit accountChanged();
}

void SignInDemoState::signInResult(const QVariant& status, bool /*isPhone*/) {
    // Both undefined and null from QML become nullopt, which signedInResult reads as "no error
    // reported".
    const std::optional<QString> s =
        status.isValid() && !status.isNull() ? std::optional(status.toString()) : std::nullopt;
    auto handled = signedInResult(s);
}

QCoro::Task<void> SignInDemoState::signedInResult(std::optional<QString> status) {
    const QString login = ScreenServices::repository().login();
    // Three outcomes: a login without a status is a success, a status is an error to show, and
    // neither means that nothing happens.
    if (!login.isEmpty() && !status) {
        co_await Dialogs::showMessageOf(page_, QStringLiteral("signedIn"), login);
        // closeTop acts on whatever dialog is on top at that moment, so the message is awaited
        // first.
        DialogStack::instance().closeTop();
    } else if (status) {
        QPointer<SignInDemoState> self(this);
        const bool retry = co_await Dialogs::pokazyPomylku(page_, *status, false);
        if (retry && self) emit retrySignIn();
    }
}

void SignInDemoState::showSignOut() {
    auto shown = signOutDialog();
}

QCoro::Task<void> SignInDemoState::signOutDialog() {
    QPointer<SignInDemoState> self(this);
    QVariantMap properties;
    properties.insert(QStringLiteral("handler"), QVariant::fromValue<QObject*>(this));
    const QString file = QStringLiteral("SignOutDialog.qml");
    (void)co_await Dialogs::ask(page_, file, properties);
    if (self) emit accountChanged();
}

void SignInDemoState::vyity() {
    // QCoro tasks run at once up to their first real wait, so an accepted password has set busy_
    // before this method returns, and a second press stops here.
    if (busy_) return;
    auto going = signOut();
}

QCoro::Task<void> SignInDemoState::signOut() {
    QPointer<SignInDemoState> self(this);
    BooksRepository& repo = ScreenServices::repository();
    if (!passwordMatches(repo.salt(), repo.saltedHash(), password_)) {
        co_await Dialogs::showMessageOf(page_, QStringLiteral("wrongPassword"));
        co_return;
    }
    busy_ = true;
    emit busyChanged();
    const auto outcome = co_await ScreenServices::signOut();
    // The object may have gone during the wait; busy_ must not be touched then.
    if (!self) co_return;
    // Cleared before the error branch, so that vyity works again after a failed attempt.
    busy_ = false;
    emit busyChanged();
    if (outcome.error) {
        // Nothing was cleared; the dialog stays open so the pupil can try again.
        co_await Dialogs::showMessage(
            page_, QStringLiteral("Не вдалося вийти: немає зв'язку з сервісом. Спробуйте пізніше."),
            QStringLiteral("Could not sign out: the service cannot be reached. Try again later."));
        co_return;
    }
    emit accountChanged();
    if (page_ && page_->window()) {
        if (QQuickItem* focused = page_->window()->activeFocusItem()) focused->setFocus(false);
    }
    // Must come before the closing message: with that message open, closeTop would close it
    // instead of the sign-out dialog.
    DialogStack::instance().closeTop();
    // The service answered the hand-over with an error: signed out all the same, but the pupil
    // is told that the marks have not reached it yet, not that all went well.
    co_await Dialogs::showMessageOf(page_, outcome.marksQueued ? QStringLiteral("signOutMarksQueued")
                                                               : QStringLiteral("success"));
}

void SignInDemoState::closeApp() {
    QCoreApplication::exit(0);
}
