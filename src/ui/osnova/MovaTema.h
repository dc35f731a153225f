// MovaTema: "language-theme", the language-and-theme notifier (docs/glossary.md).
#pragma once

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

/// The language-and-theme notifier (`movaTema`). It holds no state of its own: its values are
/// read from the settings store each time. The settings screen notifies it after writing a
/// choice; the texts, colours and the toolkit's locale follow at once, and the open pages stay.
class MovaTema : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The resolved interface language code ("uk" or "en").
    Q_PROPERTY(QString movaKod READ movaKod NOTIFY movaTemaChanged)
    /// The resolved interface locale's name ("uk_UA" or "en_GB"), for `Qt.locale()`.
    Q_PROPERTY(QString localeName READ localeName NOTIFY movaTemaChanged)
    /// The stored choice when it names a supported locale ("uk", "en"), else "".
    Q_PROPERTY(QString vybranaMova READ vybranaMova NOTIFY movaTemaChanged)
    /// Whether a language is stored at all, and whether it names a supported locale.
    Q_PROPERTY(LanguageChoice languageChoice READ languageChoice NOTIFY movaTemaChanged)
    /// The supported locales in order, each as { name: "uk_UA", language: "uk", country: "UA" }.
    Q_PROPERTY(QVariantList supportedLocales READ supportedLocales CONSTANT)
    /// 0 system, 1 light, 2 dark.
    Q_PROPERTY(int tema READ temaIndex NOTIFY movaTemaChanged)
    /// The theme as a Material style theme value (Light 0, Dark 1, System 2).
    Q_PROPERTY(int materialTheme READ materialTheme NOTIFY movaTemaChanged)

public:
    enum class Tema : std::uint8_t { System = 0, Light = 1, Dark = 2 };

    /// Nothing stored (follow the system), a stored code of a supported locale, or a stored
    /// value that matches none (the interface then follows the system as well).
    enum class LanguageChoice : std::uint8_t { System, Supported, Unsupported };
    Q_ENUM(LanguageChoice)

    static MovaTema& instance();
    static MovaTema* create(QQmlEngine* engine, QJSEngine*);

    /// The stored interface locale, or none to follow the system.
    std::optional<QLocale> mova() const;
    Tema tema() const;
    /// The locale the interface uses: the stored one, else the system's resolution.
    QLocale locale() const;

    QString movaKod() const;
    QString localeName() const { return locale().name(); }
    QString vybranaMova() const;
    LanguageChoice languageChoice() const;
    static QVariantList supportedLocales();
    int temaIndex() const { return int(tema()); }
    int materialTheme() const;

    /// Stores a language choice ("uk", "en"; anything else follows the system) and notifies.
    Q_INVOKABLE void zminytyMovu(const QString& kod);
    /// Stores a theme (0 system, 1 light, 2 dark) and notifies.
    Q_INVOKABLE void zminytyTemu(int tema);
    /// Tells the listeners that the stored language or theme changed.
    Q_INVOKABLE void notify();
    /// Points the toolkit at the current locale: the default QLocale, the texts' language and
    /// every QML engine's `uiLanguage`. Start-up calls it once before the window exists.
    void applyLocale();

signals:
    void movaTemaChanged();

private:
    // Private, so that QML takes the one instance from `create` instead of making its own.
    MovaTema() = default;
    QList<QPointer<QQmlEngine>> engines_;
};
