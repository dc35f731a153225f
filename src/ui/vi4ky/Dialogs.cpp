/*
 * Opens dialogs in one pattern: collect the properties in a map, build the URL of the QML file,
 * then await DialogStack::show over the given page. The functions are coroutines that resume with
 * the dialog's answer. Strings come in by value because the coroutine then keeps its own copies
 * across the wait; `page` and `handler` are plain pointers, whose lifetime it does not extend.
 */
#include "ui/vi4ky/Dialogs.h"

#include "ui/osnova/DialogStack.h"
#include "ui/osnova/L10n.h"
#include "core/ServiceConfig.h"
#include "ui/ekrany/ScreenServices.h"

#include <QUrl>

namespace Dialogs {

namespace {
QUrl fileUrl(const QString& file) {
    return QUrl(QStringLiteral("qrc:/Tovika/") + file);
}
} // namespace

QCoro::Task<bool> pokazyPomylku(QQuickItem* page, QString status, bool isPhone) {
    // Arguments are made before the wait: GCC 12 mishandles braced temporaries in co_await.
    QVariantMap properties;
    properties.insert(QStringLiteral("status"), status);
    properties.insert(QStringLiteral("isPhone"), isPhone);
    properties.insert(QStringLiteral("baseUrl"), ScreenServices::baseUrl());
    // The service answered, but with no catalogue: that is not "no connection".
    if (status == QStringLiteral("unusable"))
        properties.insert(QStringLiteral("message"),
                          L10n::text(L10n::instance().mova(), QStringLiteral("serviceUnusable")));
    const QUrl url = fileUrl(QStringLiteral("PokazyPomylku.qml"));
    const QVariant answer = co_await DialogStack::instance().show(page, url, properties);
    // Any other answer counts as "no retry", including an invalid QVariant, whose toString() is
    // empty.
    co_return answer.toString() == QStringLiteral("retry");
}

QCoro::Task<void> showMessage(QQuickItem* page, QString message) {
    QVariantMap properties;
    properties.insert(QStringLiteral("message"), message);
    const QUrl url = fileUrl(QStringLiteral("ShowMessage.qml"));
    (void)co_await DialogStack::instance().show(page, url, properties);
}

QCoro::Task<void> showMessage(QQuickItem* page, QString uk, QString en) {
    QVariantMap properties;
    properties.insert(QStringLiteral("message"), uk);
    properties.insert(QStringLiteral("messageEn"), en);
    const QUrl url = fileUrl(QStringLiteral("ShowMessage.qml"));
    (void)co_await DialogStack::instance().show(page, url, properties);
}

QCoro::Task<void> showMessageOf(QQuickItem* page, QString key, QString suffix) {
    // Both languages are fetched whatever the current one is, so the dialog holds the two texts
    // and can switch while open. For an unknown key only the suffix is left.
    const QString uk = L10n::text(QStringLiteral("uk"), key) + suffix;
    const QString en = L10n::text(QStringLiteral("en"), key) + suffix;
    co_await showMessage(page, uk, en);
}

QCoro::Task<QVariant> signIn(QQuickItem* page, QObject* handler) {
    QVariantMap properties;
    properties.insert(QStringLiteral("handler"), QVariant::fromValue(handler));
    properties.insert(QStringLiteral("baseUrl"), ScreenServices::baseUrl());
    properties.insert(QStringLiteral("partnerHost"), partnerHost());
    const QUrl url = fileUrl(QStringLiteral("SignInDialog.qml"));
    co_return co_await DialogStack::instance().show(page, url, properties);
}

QCoro::Task<QVariant> ask(QQuickItem* page, QString file, QVariantMap properties) {
    const QUrl url = fileUrl(file);
    co_return co_await DialogStack::instance().show(page, url, properties);
}

QString text(const char* uk, const char* en) {
    // The choice is made once, at the call: the returned string does not follow a later language
    // change. Any code but "uk" gives the English text, and both arguments must be UTF-8.
    return QString::fromUtf8(L10n::instance().mova() == QStringLiteral("uk") ? uk : en);
}

} // namespace Dialogs
