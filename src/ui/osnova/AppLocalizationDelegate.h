#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

class L10n;

/// Decides which locales the interface texts support and which one the application uses.
class AppLocalizationDelegate {
public:
    /// The language code of a locale in canonical form ("iw" reads as "he").
    static QString canonicalLanguage(const QString& code);
    static QString canonicalLanguage(const QLocale& locale);
    /// True when the locale's canonical language code is one of `L10n::languages`.
    static bool isSupported(const QLocale& locale);
    /// A new `L10n` bound to the locale's language (the table is in memory: nothing to wait for).
    static L10n* load(const QLocale& locale);
    static bool shouldReload() { return false; }

    /// The supported locales in order of preference: Ukrainian (Ukraine), English (United Kingdom).
    static QList<QLocale> supportedLocales();
    /// The locale the interface uses: the chosen one, else the first supported match among the
    /// system's preferred languages, else the first supported locale.
    static QLocale resolve(const std::optional<QLocale>& chosen, const QStringList& preferredLanguages);
};
