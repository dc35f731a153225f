#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

/// The sign-in form's inputs, their validation and the one request it sends. Two forms side
/// by side: a service account (login and password) and a mobile number with its SMS password.
/// A message shows under an input once it has been changed or its form was submitted.
class FormaAvtoryzaciiState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString login READ login WRITE setLogin NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString smsPassword READ smsPassword WRITE setSmsPassword NOTIFY changed)
    Q_PROPERTY(QString loginError READ loginError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY changed)
    Q_PROPERTY(QString smsPasswordError READ smsPasswordError NOTIFY changed)
    /// A request is on its way; neither form sends another until it completes.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit FormaAvtoryzaciiState(QObject* parent = nullptr);

    /// The validation messages ("" when valid).
    static QString loginMessage(const QString& login);
    static QString phoneMessage(const QString& phone);
    static QString passwordMessage(const QString& password);

    QString login() const { return login_; }
    QString password() const { return password_; }
    QString phone() const { return phone_; }
    QString smsPassword() const { return smsPassword_; }
    void setLogin(const QString& v);
    void setPassword(const QString& v);
    void setPhone(const QString& v);
    void setSmsPassword(const QString& v);
    QString loginError() const { return shown_ & kLogin ? loginMessage(login_) : QString(); }
    QString passwordError() const { return shown_ & kPassword ? passwordMessage(password_) : QString(); }
    QString phoneError() const { return shown_ & kPhone ? phoneMessage(phone_) : QString(); }
    QString smsPasswordError() const { return shown_ & kSms ? passwordMessage(smsPassword_) : QString(); }
    bool busy() const { return busy_; }

    /// Validates the account form and, when valid, signs in with it; false when nothing was sent.
    Q_INVOKABLE bool signInAccount();
    /// Validates the phone form and, when valid, signs in with the 9 typed characters.
    Q_INVOKABLE bool signInPhone();
    /// Sends the last request again, the same way, with what the inputs hold now (after "no
    /// connection"); false when none was sent yet or the inputs no longer validate.
    Q_INVOKABLE bool retry();

signals:
    void changed();
    void busyChanged();
    /// The request completed with this status (null on success); the screen that holds the
    /// form decides what to show.
    void completed(const QVariant& status, bool isPhone);

private:
    enum : unsigned { kLogin = 1, kPassword = 2, kPhone = 4, kSms = 8 };
    QCoro::Task<void> send(QString login, QString password, bool isPhone);

    QString login_, password_, phone_, smsPassword_;
    unsigned shown_ = 0;
    std::optional<bool> lastWay_; // isPhone of the last request sent

    bool busy_ = false;
};
