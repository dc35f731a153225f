/*
 * Checks the text tables and the choice of language without starting the application. The first
 * two tests look texts up by language and key, then through an L10n object whose language changes
 * while it lives. The other two cover the delegate's static functions, which decide whether a
 * locale is supported and which one to use.
 */
#include "app/AppLocalizationDelegate.h"
#include "app/L10n.h"

#include <gtest/gtest.h>

namespace {

TEST(L10n, EveryKeyExistsInBothLanguages) {
    EXPECT_EQ(L10n::languages(), (QStringList{"en", "uk"}));
    // EXPECT rather than ASSERT lets the loop go on after a failure, so one run names every key
    // that lacks a text.
    for (const QString& key : L10n::keys()) {
        EXPECT_FALSE(L10n::text("en", key).isEmpty()) << key.toStdString();
        EXPECT_FALSE(L10n::text("uk", key).isEmpty()) << key.toStdString();
    }
    EXPECT_EQ(L10n::text("en", "title"), L10n::text("uk", "title"));
}

TEST(L10n, AccessorsFollowTheLanguage) {
    L10n l10n("en");
    EXPECT_EQ(l10n.theme(), QStringLiteral("Theme"));
    EXPECT_EQ(l10n.language(), QStringLiteral("Language"));
    EXPECT_EQ(l10n.volume(), QStringLiteral("Sound volume"));
    EXPECT_EQ(l10n.clas(), QStringLiteral("Class"));
    int changes = 0;
    QObject::connect(&l10n, &L10n::movaChanged, [&] { ++changes; });
    l10n.setMova("uk");
    // The repeated call sets the language already in use and must not signal again, hence one
    // change for two calls.
    l10n.setMova("uk");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(l10n.theme(), QStringLiteral("Оформлення"));
    EXPECT_EQ(l10n.language(), QStringLiteral("Мова"));
    EXPECT_EQ(l10n.volume(), QStringLiteral("Гучність"));
    EXPECT_EQ(l10n.title(), QStringLiteral("Tovika"));
}

TEST(AppLocalizationDelegate, SupportsCanonicalEnglishAndUkrainianOnly) {
    struct Case {
        QLocale locale;
        bool supported;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), true},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), true},
        {QLocale(QLocale::Ukrainian, QLocale::Ukraine), true},
        {QLocale(QLocale::German, QLocale::Germany), false},
        {QLocale(QLocale::Russian), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppLocalizationDelegate::isSupported(c.locale), c.supported) << c.locale.name().toStdString();
    // The answer does not depend on support: the old code for Hebrew becomes the current one,
    // though the application has no Hebrew texts.
    EXPECT_EQ(AppLocalizationDelegate::canonicalLanguage(QStringLiteral("iw")), QStringLiteral("he"));
    EXPECT_EQ(AppLocalizationDelegate::canonicalLanguage(QStringLiteral("en-US")), QStringLiteral("en"));
}

TEST(AppLocalizationDelegate, ResolvesFromChoiceThenSystemThenFirstSupported) {
    const QLocale uk(QLocale::Ukrainian, QLocale::Ukraine);
    const QLocale en(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_EQ(AppLocalizationDelegate::resolve(en, {"uk-UA"}), en);
    // Matching goes by language, not country: German is passed over, and en-US gives the supported
    // British English.
    EXPECT_EQ(AppLocalizationDelegate::resolve(std::nullopt, {"de-DE", "en-US"}), en);
    EXPECT_EQ(AppLocalizationDelegate::resolve(std::nullopt, {"uk"}), uk);
    // Nothing matches French, so the first supported locale, Ukrainian, is the result.
    EXPECT_EQ(AppLocalizationDelegate::resolve(std::nullopt, {"fr-FR"}), uk);
}

} // namespace
