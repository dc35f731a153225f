// MovaTema: "language-theme", the language-and-theme notifier (docs/glossary.md).
#pragma once

#include <QLocale>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

/// The language-and-theme notifier (`movaTema`). It holds no state of its own: its values are
/// read from the settings store each time. The settings screen notifies it after writing a
/// choice, and the root of the window rebuilds at once.
class MovaTema : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The resolved interface language code ("uk" or "en").
    Q_PROPERTY(QString movaKod READ movaKod NOTIFY movaTemaChanged)
    /// The stored choice: "uk", "en", or "" to follow the system.
    Q_PROPERTY(QString vybranaMova READ vybranaMova NOTIFY movaTemaChanged)
    /// 0 system, 1 light, 2 dark.
    Q_PROPERTY(int tema READ temaIndex NOTIFY movaTemaChanged)
    /// The theme as a Material style theme value (Light 0, Dark 1, System 2).
    Q_PROPERTY(int materialTheme READ materialTheme NOTIFY movaTemaChanged)

public:
    enum class Tema : std::uint8_t { System = 0, Light = 1, Dark = 2 };

    static MovaTema& instance();
    static MovaTema* create(QQmlEngine*, QJSEngine*);

    /// The stored interface locale, or none to follow the system.
    std::optional<QLocale> mova() const;
    Tema tema() const;

    QString movaKod() const;
    QString vybranaMova() const;
    int temaIndex() const { return int(tema()); }
    int materialTheme() const;

    /// Stores a language choice ("uk", "en"; anything else follows the system) and notifies.
    Q_INVOKABLE void zminytyMovu(const QString& kod);
    /// Stores a theme (0 system, 1 light, 2 dark) and notifies.
    Q_INVOKABLE void zminytyTemu(int tema);
    /// Tells the listeners that the stored language or theme changed.
    Q_INVOKABLE void notify();

signals:
    void movaTemaChanged();

private:
    // Private, so that QML takes the one instance from `create` instead of making its own.
    MovaTema() = default;
};
