#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>

class QQuickItem;

/// The dialogs every screen shows the same way, each an `AppDialog` file opened over a page
/// through `DialogStack`; each completes when its dialog has closed.
namespace Dialogs {

/// The error dialog for a service status code ("1": wrong login or password, with a link to
/// recover it; "4": no connection, with "try again"; anything else: a link to support).
/// True when the pupil chose to try again.
QCoro::Task<bool> pokazyPomylku(QQuickItem* page, QString status, bool isPhone = false);
/// The message dialog with one "OK".
QCoro::Task<void> showMessage(QQuickItem* page, QString message);
/// The same with a text in each language: it follows the interface language while it is open.
QCoro::Task<void> showMessage(QQuickItem* page, QString uk, QString en);
/// The message of a key of the shared table, in each language, followed by `suffix`.
QCoro::Task<void> showMessageOf(QQuickItem* page, QString key, QString suffix = {});
/// The sign-in dialog; `handler` gets signInResult(status, isPhone) for each completed request.
QCoro::Task<QVariant> signIn(QQuickItem* page, QObject* handler);
/// Any other dialog file of the screens ("UpdateDialog.qml"); its answer.
QCoro::Task<QVariant> ask(QQuickItem* page, QString file, QVariantMap properties = {});

/// A text the screens show that the shared table does not hold, in the interface language.
QString text(const char* uk, const char* en);

} // namespace Dialogs
