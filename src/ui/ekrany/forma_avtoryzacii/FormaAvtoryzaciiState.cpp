/*
 * Keeps the inputs of two sign-in forms and sends one catalogue request at a time for either.
 * Setters and submits set bits in shown_, which decide whose messages the getters reveal. Both
 * submits share send(), a coroutine that holds busy_ while it waits and reports through
 * completed().
 */
#include "ui/ekrany/forma_avtoryzacii/FormaAvtoryzaciiState.h"

#include "ui/osnova/L10n.h"
#include "ui/ekrany/ScreenServices.h"

#include <QPointer>

FormaAvtoryzaciiState::FormaAvtoryzaciiState(QObject* parent) : QObject(parent) {
    // The messages under the inputs follow the interface language like every other text.
    connect(&L10n::instance(), &L10n::movaChanged, this, &FormaAvtoryzaciiState::changed);
}

QString FormaAvtoryzaciiState::loginMessage(const QString& login) {
    return login.contains(QLatin1Char('@')) && login.size() >= 6 ? QString() : L10n::instance().needEmail();
}

QString FormaAvtoryzaciiState::phoneMessage(const QString& phone) {
    return phone.size() == 9 ? QString() : L10n::instance().nineDigits();
}

QString FormaAvtoryzaciiState::passwordMessage(const QString& password) {
    return password.size() >= 2 ? QString() : L10n::instance().passwordShort();
}

void FormaAvtoryzaciiState::setLogin(const QString& v) {
    if (v == login_) return;
    login_ = v;
    shown_ |= kLogin;
    emit changed();
}

void FormaAvtoryzaciiState::setPassword(const QString& v) {
    if (v == password_) return;
    password_ = v;
    shown_ |= kPassword;
    emit changed();
}

void FormaAvtoryzaciiState::setPhone(const QString& v) {
    if (v == phone_) return;
    phone_ = v;
    shown_ |= kPhone;
    emit changed();
}

void FormaAvtoryzaciiState::setSmsPassword(const QString& v) {
    if (v == smsPassword_) return;
    smsPassword_ = v;
    shown_ |= kSms;
    emit changed();
}

bool FormaAvtoryzaciiState::signInAccount() {
    // The bits are set before validation, so a refused submit also reveals messages under inputs
    // never touched.
    shown_ |= kLogin | kPassword;
    emit changed();
    if (busy_ || !loginMessage(login_).isEmpty() || !passwordMessage(password_).isEmpty()) return false;
    // The coroutine runs at once up to its first wait, so busy_ is already true on return;
    // dropping the task object does not cancel it.
    auto sent = send(login_, password_, false);
    return true;
}

bool FormaAvtoryzaciiState::signInPhone() {
    shown_ |= kPhone | kSms;
    emit changed();
    if (busy_ || !phoneMessage(phone_).isEmpty() || !passwordMessage(smsPassword_).isEmpty()) return false;
    auto sent = send(phone_, smsPassword_, true);
    return true;
}

bool FormaAvtoryzaciiState::retry() {
    if (!lastWay_) return false;
    // The optional separates "nothing sent yet" from false, which means the account form.
    return *lastWay_ ? signInPhone() : signInAccount();
}

// The arguments are taken by value, because the inputs may change or vanish while the request
// waits.
QCoro::Task<void> FormaAvtoryzaciiState::send(QString login, QString password, bool isPhone) {
    QPointer<FormaAvtoryzaciiState> self(this);
    busy_ = true;
    lastWay_ = isPhone;
    emit busyChanged();
    const auto outcome = co_await ScreenServices::requestCatalogue(login, password);
    if (!self) co_return; // the dialog was closed while waiting
    // Cleared before completed() is emitted, so a handler may call retry() directly.
    busy_ = false;
    emit busyChanged();
    emit completed(outcome.status ? QVariant(*outcome.status) : QVariant(), isPhone);
}
