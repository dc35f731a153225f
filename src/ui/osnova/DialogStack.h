#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QQuickItem;

/// The dialogs open over the current page, oldest first, and the one way every screen waits
/// for a dialog. Each dialog of the application is an `AppDialog`, which reports here when it
/// opens and closes; its answer is what it was closed with (`finish(value)`, true for
/// accept, false for reject), or an invalid value when it closed without one.
class DialogStack : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// How many dialogs are open.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// The dialog on top, or null.
    Q_PROPERTY(QObject* top READ top NOTIFY countChanged)

public:
    static DialogStack& instance();
    static DialogStack* create(QQmlEngine*, QJSEngine*);

    int count() const { return int(open_.size()); }
    QObject* top() const { return open_.isEmpty() ? nullptr : open_.last().data(); }
    bool isOpen(QObject* dialog) const { return open_.contains(dialog); }

    /// Closes the dialog on top without an answer; false when no dialog is open.
    Q_INVOKABLE bool closeTop();

    /// Opens a dialog declared in QML and completes with its answer once it has closed.
    QCoro::Task<QVariant> exec(QObject* dialog);
    /// Completes with the answer of an open dialog once it has closed (at once, with no
    /// answer, when it is not open). A dialog destroyed while open closes without an answer.
    QCoro::Task<QVariant> closed(QObject* dialog);
    /// Makes an `AppDialog` from a QML file over `page` (with initial properties), opens it,
    /// completes with its answer and then deletes it. No answer when the file cannot be made.
    QCoro::Task<QVariant> show(QQuickItem* page, QUrl dialog, QVariantMap properties = {});

    // The reports of `AppDialog`: about to show, about to hide, closed (with its answer).
    Q_INVOKABLE void reportOpening(QObject* dialog);
    Q_INVOKABLE void reportClosing(QObject* dialog);
    Q_INVOKABLE void reportClosed(QObject* dialog, const QVariant& answer);

signals:
    void countChanged();
    /// A dialog closed (or was destroyed while open) with this answer.
    void dialogClosed(QObject* dialog, const QVariant& answer);

private slots:
    void destroyedWhileOpen(QObject* dialog);

private:
    DialogStack() = default;
    void forget(QObject* dialog);

    QList<QPointer<QObject>> open_;
};
