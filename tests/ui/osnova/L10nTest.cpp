/*
 * Pins the interface texts and the choice of language. kGolden repeats the expected table, and the
 * first test compares it with L10n along two paths: the static text() lookup by language and key,
 * and the Qt properties of an L10n object set to one language. The next tests check the table's
 * own consistency and how an object behaves when its language changes. The last two cover
 * AppLocalizationDelegate, which decides whether a locale is supported and picks one from the
 * user's choice and the system's list.
 */
#include "ui/osnova/AppLocalizationDelegate.h"
#include "ui/osnova/L10n.h"

#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The whole table as the product defines it, and the property QML reads for each shown key.
struct Golden {
    // The name passed to L10n::text(); the rows stand in the same order as L10n::keys().
    const char* key;
    const char* en;
    const char* uk;
    // Null when the key has no property and is reached through text() alone. The name can differ
    // from the key: "class", "register" and "delete" are C++ keywords and cannot name an accessor,
    // so their properties are "clas", "register_" and "delete_".
    const char* property;
};
// Texts are compared character by character, so the spaces at the ends of "Topic " and ", Task "
// and the %1 placeholders are part of what is expected. A new text needs a row here, at the same
// place as in L10n::keys(). Keys with equal English are still separate rows, as their Ukrainian
// can differ: "cancel" and "cancelDownload" are both "Cancel" but read "Відміна" and "Скасувати".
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
    {"back", "Back", "Повернутись", "back"},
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
    {"installNoConnection",
     "Could not download “%1”: the service could not be reached. Check the internet connection and try again.",
     "Не вдалося завантажити «%1»: немає зв’язку з сервісом. Перевірте з’єднання з інтернетом і спробуйте ще раз.",
     nullptr},
    {"installTooSlow",
     "The download of “%1” was stopped because it was too slow. Try again later or on a better connection.",
     "Завантаження «%1» зупинено, бо воно йшло надто повільно. Спробуйте пізніше або з кращим з’єднанням.", nullptr},
    {"installNoRoom",
     "Could not install “%1”: there is no more room for collections. Delete a collection you no longer need (long "
     "press on its card) and try again.",
     "Не вдалося встановити «%1»: для збірок більше немає місця. Видаліть збірку, яка вже не потрібна (довге "
     "натискання на картку), і спробуйте ще раз.",
     nullptr},
    {"installBroken",
     "Could not install “%1”: the file that came from the service is damaged. Try again later; if it happens again, "
     "contact support.",
     "Не вдалося встановити «%1»: файл, що надійшов від сервісу, пошкоджений. Спробуйте пізніше; якщо це повториться, "
     "зверніться до тех. підтримки.",
     nullptr},
    {"serviceUnusable",
     "The service answered, but not with the list of collections. Try again later; if it happens again, contact "
     "support.",
     "Сервіс відповів, але не списком збірок. Спробуйте пізніше; якщо це повториться, зверніться до тех. підтримки.",
     nullptr},
    {"signOutMarksQueued",
     "You are signed out. The service could not take your marks just now; they are kept and will be sent when you sign "
     "in again.",
     "Ви вийшли. Сервіс зараз не зміг прийняти ваші оцінки; їх збережено, і вони надійдуть, коли ви знову увійдете.",
     nullptr},
    {"cancelDownload", "Cancel", "Скасувати", nullptr},
    {"message", "Message", "Повідомлення", "message"},
    {"no", "No", "Ні", "no"},
    {"download", "Download", "Закачати", "download"},
    {"updateQuestion", "Download the updated version? ", "Скачати оновлену версію? ", "updateQuestion"},
    {"forUsers", "For users of", "Для користувачів", "forUsers"},
    {"loginLabel", "login", "логін", "loginLabel"},
    {"passwordLabel", "password", "пароль", "passwordLabel"},
    {"phoneLabel", "phone number", "тел. номер", "phoneLabel"},
    {"smsPasswordLabel", "password from SMS", "пароль із SMS", "smsPasswordLabel"},
    {"needEmail", "Please enter an email", "Треба ввести email", "needEmail"},
    {"nineDigits", "Please enter 9 digits", "Please enter 9 digits", "nineDigits"},
    {"passwordShort", "Password too short", "Пароль замалий", "passwordShort"},
    {"wrongLogin", "Wrong login/password", "Неправильний логін/пароль", "wrongLogin"},
    {"wrongNumber", "Wrong number/password", "Неправильний номер/пароль", "wrongNumber"},
    {"noConnection",
     "No connection to the service. Check that the computer is connected to the internet and try again.",
     "Немає зв'язку з сервісом. Перевірте, чи комп'ютер підключений до інтернету, і спробуйте ще раз.", "noConnection"},
    {"retry", "Try again", "Спробувати ще", "retry"},
    {"signOutPrompt", "To sign out of the account, enter its password", "Для виходу з облікового запису введіть пароль",
     "signOutPrompt"},
    {"password", "Password", "Пароль", "password"},
    {"wrongPassword", "Wrong password", "Невірний пароль", "wrongPassword"},
    {"success", "Done", "Успіх", "success"},
    {"signedIn", "Signed in: ", "Успішний вхід: ", "signedIn"},
    {"fullScreenHint", "Press F11 to switch full screen. To move the window to another monitor press Windows + Arrow ",
     "Для переключення повноекранного режиму натисніть F11. Для переключення монітору Windows + Стрілка ",
     "fullScreenHint"},
    {"topic", "Topic ", "Тема ", "topic"},
    {"task", ", Task ", ", Завдання ", "task"},
    {"nothingFound", "Nothing found", "Нічого не знайдено", "nothingFound"},
    {"clearSearch", "Clear the search", "Очистити пошук", "clearSearch"},
    {"search", "Search", "Пошук", "search"},
    {"showPassword", "Show password", "Показати пароль", "showPassword"},
    {"hidePassword", "Hide password", "Сховати пароль", "hidePassword"},
    {"dark", "Dark", "Темне", "dark"},
    {"light", "Light", "Світле", "light"},
    {"notKept",
     "This computer's secure store is not available: marks and sign-in will not be kept after the app closes.",
     "Захищене сховище цього комп'ютера недоступне: оцінки і вхід не збережуться після закриття програми.", "notKept"},
    {"understood", "OK", "Зрозуміло", "understood"},
    {"taskButton", "Task", "Завдання", "taskButton"},
    {"topicButton", "Topic", "Тема", "topicButton"},
    {"mark", "mark", "оцінка", "mark"},
    {"notDone", "not done yet", "ще не виконано", "notDone"},
    {"homework", "homework", "домашнє завдання", "homework"},
    {"previewTitle", "Tovika preview", "Перегляд Tovika", "previewTitle"},
    {"previewBand", "Preview: marks are not saved or sent.", "Перегляд: оцінки не зберігаються й не надсилаються.",
     "previewBand"},
};

TEST(L10n, TheWholeTableIsExactInBothLanguagesAndThroughItsProperties) {
    QStringList keys;
    for (const auto& g : kGolden) keys.append(QString::fromLatin1(g.key));
    // Lists are compared in order, so a key that is added, dropped, repeated or moved on one side
    // only fails here, even if its texts are right.
    EXPECT_EQ(L10n::keys(), keys);

    // One object for each language, so both sets of properties can be read side by side without
    // switching.
    L10n en("en");
    L10n uk("uk");
    QSet<QString> properties;
    for (const auto& g : kGolden) {
        // EXPECT, unlike ASSERT, lets the loop go on, so one run reports every row that differs,
        // each with its key.
        EXPECT_EQ(L10n::text("en", g.key), QString::fromUtf8(g.en)) << g.key;
        EXPECT_EQ(L10n::text("uk", g.key), QString::fromUtf8(g.uk)) << g.key;
        if (!g.property) continue;
        properties.insert(QString::fromLatin1(g.property));
        // property() looks the name up at run time and gives an invalid QVariant for an unknown
        // one. That turns into an empty string, so a missing or renamed property fails just as a
        // wrong text does.
        EXPECT_EQ(en.property(g.property).toString(), QString::fromUtf8(g.en)) << g.property;
        EXPECT_EQ(uk.property(g.property).toString(), QString::fromUtf8(g.uk)) << g.property;
    }
    // No text property beyond those: every text QML can read is one of the table's.
    QSet<QString> exposed;
    const QMetaObject& meta = L10n::staticMetaObject;
    // Starting at propertyOffset() leaves out what is inherited from QObject, such as objectName.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        exposed.insert(QString::fromLatin1(meta.property(i).name()));
    // This property holds the language setting and not a text, so it has no row in the table.
    exposed.remove(QStringLiteral("mova"));
    // Together with the loop above this works both ways: a property without a row is left over in
    // exposed, and a row whose property does not exist is left over in properties.
    EXPECT_EQ(exposed, properties);
}

// Walks L10n::keys() and not kGolden, so its rules hold for a key even before a golden row is
// written for it. Only the English column is checked for script, as Ukrainian texts do contain
// Latin words such as "email" and "Windows".
TEST(L10n, EveryKeyExistsInBothLanguages) {
    EXPECT_EQ(L10n::languages(), (QStringList{"en", "uk"}));
    for (const QString& key : L10n::keys()) {
        EXPECT_FALSE(L10n::text("en", key).isEmpty()) << key.toStdString();
        EXPECT_FALSE(L10n::text("uk", key).isEmpty()) << key.toStdString();
        // English reads English: a Ukrainian word copied into the English column shows in
        // an English interface.
        static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
        // The range is the Unicode Cyrillic block, so even a single look-alike letter is caught:
        // "Close" typed with a Cyrillic "С" (U+0421) looks right on screen but fails here.
        EXPECT_FALSE(L10n::text("en", key).contains(cyrillic)) << key.toStdString();
    }
    // The title is the one text required to be the same in both languages.
    EXPECT_EQ(L10n::text("en", "title"), L10n::text("uk", "title"));
}

// Uses one object throughout, to show that its accessors follow setMova() and do not keep the
// texts of the language it was constructed with.
TEST(L10n, AccessorsFollowTheLanguage) {
    L10n l10n("en");
    EXPECT_EQ(l10n.theme(), QStringLiteral("Theme"));
    EXPECT_EQ(l10n.language(), QStringLiteral("Language"));
    EXPECT_EQ(l10n.volume(), QStringLiteral("Sound volume"));
    EXPECT_EQ(l10n.clas(), QStringLiteral("Class"));
    int changes = 0;
    // A lambda connected without a context object is called directly during the emit, so the count
    // can be checked straight after the calls, with no event loop.
    QObject::connect(&l10n, &L10n::movaChanged, [&] { ++changes; });
    l10n.setMova("uk");
    // Setting the language already in use must not signal again: two calls, one change.
    l10n.setMova("uk");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(l10n.theme(), QStringLiteral("Оформлення"));
    EXPECT_EQ(l10n.language(), QStringLiteral("Мова"));
    EXPECT_EQ(l10n.volume(), QStringLiteral("Гучність"));
    EXPECT_EQ(l10n.title(), QStringLiteral("Tovika"));
}

// Support depends on the language and not on the territory: English passes for both the United
// States and the United Kingdom. Russian is refused although it shares the Cyrillic script with
// Ukrainian.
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
    // "iw" is the old ISO 639 code for Hebrew and "he" the current one. Making a code canonical is
    // separate from supporting the language; this line says nothing about Hebrew being supported.
    EXPECT_EQ(AppLocalizationDelegate::canonicalLanguage(QStringLiteral("iw")), QStringLiteral("he"));
    // A tag with a territory is cut down to its language, so "en-US" and "en" compare as equal.
    EXPECT_EQ(AppLocalizationDelegate::canonicalLanguage(QStringLiteral("en-US")), QStringLiteral("en"));
}

TEST(AppLocalizationDelegate, ResolvesFromChoiceThenSystemThenFirstSupported) {
    // Comparing QLocale values takes the territory into account, so these two stand for the exact
    // locales resolve() has to return, not just for their languages.
    const QLocale uk(QLocale::Ukrainian, QLocale::Ukraine);
    const QLocale en(QLocale::English, QLocale::UnitedKingdom);
    // The user's choice wins even though the system list names another supported language.
    EXPECT_EQ(AppLocalizationDelegate::resolve(en, {"uk-UA"}), en);
    // The list is tried in order: "de-DE" is not supported and is passed over, then "en-US"
    // matches by language. The result is still English for the United Kingdom, so what comes back
    // is the app's own locale and not the one the system asked for.
    EXPECT_EQ(AppLocalizationDelegate::resolve(std::nullopt, {"de-DE", "en-US"}), en);
    EXPECT_EQ(AppLocalizationDelegate::resolve(std::nullopt, {"uk"}), uk);
    // With no choice and no match the first supported locale is used, which is Ukrainian. This
    // order is not that of L10n::languages(), where "en" comes first.
    EXPECT_EQ(AppLocalizationDelegate::resolve(std::nullopt, {"fr-FR"}), uk);
}

} // namespace
