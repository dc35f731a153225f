#include "ui/osnova/DialogStack.h"

#include "core/NextSignal.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

DialogStack& DialogStack::instance() {
    static DialogStack* object = new DialogStack();
    return *object;
}

DialogStack* DialogStack::create(QQmlEngine*, QJSEngine*) {
    DialogStack* object = &instance();
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

bool DialogStack::closeTop() {
    QObject* dialog = top();
    if (!dialog) return false;
    // Closing without an answer: `finish` is how a dialog's own buttons give one.
    return QMetaObject::invokeMethod(dialog, "close");
}

QCoro::Task<QVariant> DialogStack::exec(QObject* dialog) {
    if (!dialog) co_return QVariant();
    // The dialog registers itself while opening, so `closed` finds it open.
    QMetaObject::invokeMethod(dialog, "open");
    co_return co_await closed(dialog);
}

QCoro::Task<QVariant> DialogStack::closed(QObject* dialog) {
    if (!dialog || !isOpen(dialog)) co_return QVariant();
    const auto closing = co_await NextSignal(this, &DialogStack::dialogClosed,
                                             [dialog](QObject* which, const QVariant&) { return which == dialog; });
    co_return closing ? std::get<1>(*closing) : QVariant();
}

QCoro::Task<QVariant> DialogStack::show(QQuickItem* page, QUrl dialog, QVariantMap properties) {
    // The page itself may be made in C++; the nearest item made by QML knows the engine.
    QQuickItem* fromQml = page;
    while (fromQml && !qmlEngine(fromQml)) fromQml = fromQml->parentItem();
    QQmlEngine* engine = fromQml ? qmlEngine(fromQml) : nullptr;
    if (!engine) {
        qWarning() << "A dialog needs a page of a running window:" << dialog;
        co_return QVariant();
    }
    // Local and resource files load at once; a component that is not ready has failed (and
    // Qt would crash making it).
    QQmlComponent component(engine, dialog);
    properties.insert(QStringLiteral("parent"), QVariant::fromValue(page));
    QObject* made =
        component.isReady() ? component.createWithInitialProperties(properties, qmlContext(fromQml)) : nullptr;
    if (!made) {
        qWarning().noquote() << "Cannot make the dialog" << dialog.toString() << component.errorString();
        co_return QVariant();
    }
    // Owned by the page, so that a page closed under an open dialog takes the dialog along.
    made->setParent(page);
    QPointer<QObject> guard(made);
    const QVariant answer = co_await exec(made);
    // Not at once: the dialog is still inside its own "closed" signal here.
    if (guard) guard->deleteLater();
    co_return answer;
}

void DialogStack::reportOpening(QObject* dialog) {
    if (!dialog || open_.contains(dialog)) return;
    open_.append(dialog);
    // A dialog that goes away with its page never says it closed; whoever waits for it must
    // still be released.
    connect(dialog, &QObject::destroyed, this, &DialogStack::destroyedWhileOpen, Qt::UniqueConnection);
    emit countChanged();
}

void DialogStack::reportClosing(QObject* dialog) {
    // Off the stack as soon as it starts to hide, so that a second "close the dialog on top"
    // reaches the one below instead of the one already fading out.
    forget(dialog);
}

void DialogStack::reportClosed(QObject* dialog, const QVariant& answer) {
    forget(dialog);
    if (dialog) disconnect(dialog, &QObject::destroyed, this, &DialogStack::destroyedWhileOpen);
    emit dialogClosed(dialog, answer);
}

void DialogStack::forget(QObject* dialog) {
    const qsizetype before = open_.size();
    open_.removeIf([dialog](const QPointer<QObject>& d) { return d.isNull() || d.data() == dialog; });
    if (open_.size() != before) emit countChanged();
}

void DialogStack::destroyedWhileOpen(QObject* dialog) {
    forget(dialog);
    emit dialogClosed(dialog, QVariant());
}
