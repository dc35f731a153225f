#include "ui/osnova/AppLocalizationDelegate.h"
#include "ui/osnova/L10n.h"

#include <QMetaProperty>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The whole table as the product defines it, and the property QML reads for each shown key.
struct Golden {
    const char* key;
    const char* en;
    const char* uk;
    const char* property;
};
const Golden kGolden[] = {
    {"title", "Tovika", "Tovika", "title"},
    {"pleaseWait", "Please wait", "Будь-ласка зачекайте", "pleaseWait"},
    {"briefcase", "Briefcase", "Портфель", nullptr},
    {"language", "Language", "Мова", "language"},
    {"subject", "Subject", "Предмет", "subject"},
    {"class", "Class", "Клас", "clas"},
    {"profile", "User profile", "Обліковий запис", "profile"},
    {"login", "Sign-in", "Увійти", "login"},
    {"authorization", "Authorization", "Авторизація", "authorization"},
    {"remember", "Remember me", "Запам'ятати мене", nullptr},
    {"forgot", "Forgot password?", "Забули пароль?", "forgot"},
    {"cancel", "Cancel", "Відміна", nullptr},
    {"skip", "Skip", "Пропустити", "skip"},
    {"back", "Back", "Повернутись", nullptr},
    {"exit", "Exit", "Вийти", "exit"},
    {"register", "Register", "Зареєструватися", "register_"},
    {"close", "Close", "Закрити", "close"},
    {"support", "Support", "Тех. підтримка", "support"},
    {"error", "Error", "Помилка", "error"},
    {"settings", "Settings", "Налаштування", "settings"},
    {"theme", "Theme", "Оформлення", "theme"},
    {"volume", "Sound volume", "Гучність", "volume"},
    {"system", "System", "Система", "system"},
    {"catalog", "Catalog", "Каталог", nullptr},
    {"library", "Library", "Бібліотека", nullptr},
    {"tests", "Tests", "Тести", nullptr},
    {"readers", "Readers", "Читачі", nullptr},
    {"info", "Info", "Інформація", nullptr},
    {"bookCount", "total number of books", "всього книжок", nullptr},
    {"enterTitle", "Enter subject,class,part,topic number,task number",
     "Введіть предмет,клас,номер частини,номер теми,номер завдання", "enterTitle"},
    {"delete", "Delete", "Видалити", "delete_"},
    {"deleteQuestion", "Do you want to delete", "Бажаєте видалити", "deleteQuestion"},
    {"previewTitle", "Tovika preview", "Перегляд Tovika", "previewTitle"},
    {"previewBand", "Preview: marks are not saved or sent.", "Перегляд: оцінки не зберігаються й не надсилаються.",
     "previewBand"},
};

TEST(L10n, TheWholeTableIsExactInBothLanguagesAndThroughItsProperties) {
    QStringList keys;
    for (const auto& g : kGolden) keys.append(QString::fromLatin1(g.key));
    EXPECT_EQ(L10n::keys(), keys);

    L10n en("en");
    L10n uk("uk");
    QSet<QString> properties;
    for (const auto& g : kGolden) {
        EXPECT_EQ(L10n::text("en", g.key), QString::fromUtf8(g.en)) << g.key;
        EXPECT_EQ(L10n::text("uk", g.key), QString::fromUtf8(g.uk)) << g.key;
        if (!g.property) continue;
        properties.insert(QString::fromLatin1(g.property));
        EXPECT_EQ(en.property(g.property).toString(), QString::fromUtf8(g.en)) << g.property;
        EXPECT_EQ(uk.property(g.property).toString(), QString::fromUtf8(g.uk)) << g.property;
    }
    // No text property beyond those: every text QML can read is one of the table's.
    QSet<QString> exposed;
    const QMetaObject& meta = L10n::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        exposed.insert(QString::fromLatin1(meta.property(i).name()));
    exposed.remove(QStringLiteral("mova"));
    EXPECT_EQ(exposed, properties);
}

TEST(L10n, EveryKeyExistsInBothLanguages) {
    EXPECT_EQ(L10n::languages(), (QStringList{"en", "uk"}));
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
    EXPECT_EQ(AppLocalizationDelegate::canonicalLanguage(QStringLiteral("iw")), QStringLiteral("he"));
    EXPECT_EQ(AppLocalizationDelegate::canonicalLanguage(QStringLiteral("en-US")), QStringLiteral("en"));
}

TEST(AppLocalizationDelegate, ResolvesFromChoiceThenSystemThenFirstSupported) {
    const QLocale uk(QLocale::Ukrainian, QLocale::Ukraine);
    const QLocale en(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_EQ(AppLocalizationDelegate::resolve(en, {"uk-UA"}), en);
    EXPECT_EQ(AppLocalizationDelegate::resolve(std::nullopt, {"de-DE", "en-US"}), en);
    EXPECT_EQ(AppLocalizationDelegate::resolve(std::nullopt, {"uk"}), uk);
    EXPECT_EQ(AppLocalizationDelegate::resolve(std::nullopt, {"fr-FR"}), uk);
}

} // namespace
