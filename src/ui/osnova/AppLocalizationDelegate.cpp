/*
 * Reduces language codes and locales to one canonical code and matches them against the supported
 * languages. The resolve method compares both sides in that form, so region and spelling variants
 * do not matter.
 */
#include "ui/osnova/AppLocalizationDelegate.h"

#include "ui/osnova/L10n.h"

QString AppLocalizationDelegate::canonicalLanguage(const QString& code) {
    // QLocale maps deprecated ISO 639 codes onto their current languages; a code it does not
    // know is kept as given, lower-cased.
    const QString lang = code.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
    const QLocale::Language language = QLocale::codeToLanguage(lang, QLocale::AnyLanguageCode);
    // "uk-UA" and "uk_UA" are both cut to "uk" above; only codes unknown to QLocale return here.
    if (language == QLocale::AnyLanguage) return lang;
    return QLocale::languageToCode(language, QLocale::ISO639Part1);
}

QString AppLocalizationDelegate::canonicalLanguage(const QLocale& locale) {
    return QLocale::languageToCode(locale.language(), QLocale::ISO639Part1);
}

bool AppLocalizationDelegate::isSupported(const QLocale& locale) {
    return L10n::languages().contains(canonicalLanguage(locale));
}

L10n* AppLocalizationDelegate::load(const QLocale& locale) {
    // The L10n has no parent, so the caller owns it. Unsupported languages give English texts.
    return new L10n(canonicalLanguage(locale));
}

QList<QLocale> AppLocalizationDelegate::supportedLocales() {
    return {QLocale(QLocale::Ukrainian, QLocale::Ukraine), QLocale(QLocale::English, QLocale::UnitedKingdom)};
}

QLocale AppLocalizationDelegate::resolve(const std::optional<QLocale>& chosen, const QStringList& preferredLanguages) {
    // A chosen locale is returned as it is, without a support check.
    if (chosen) return *chosen;
    const QList<QLocale> supported = supportedLocales();
    // The user's order decides: {"de-DE", "en-US", "uk-UA"} skips German and gives English (United
    // Kingdom).
    for (const QString& preferred : preferredLanguages) {
        const QString lang = canonicalLanguage(preferred);
        for (const QLocale& locale : supported) {
            if (canonicalLanguage(locale) == lang) return locale;
        }
    }
    return supported.first();
}
