/*
 * Holds the interface texts in a fixed two-language table and looks them up by key. A lookup
 * passes from t, which adds the current language, to text, which finds the row through a hash
 * built on first use and picks the column. C++ and QML share one instance, so a language set on
 * either side applies to both. The constructor and setMova turn every code other than "uk" into
 * "en", so mova_ holds one of these two, while the static text method takes the code as given.
 */
#include "ui/osnova/L10n.h"

#include <QHash>
#include <QQmlEngine>
#include <array>

namespace {

// One row of the table. The pointers refer to string literals, which live as long as the program,
// so nothing here is owned or freed. Keys are read as Latin-1 and must stay within it; both texts
// are read as UTF-8. A "%1" in a text is returned unfilled, for the caller to replace.
struct Entry {
    const char* key;
    const char* en;
    const char* uk;
};

// The whole table; every key exists in both languages.
constexpr std::array<Entry, 79> kTable{{
    {"title", "Tovika", "Tovika"},
    {"pleaseWait", "Please wait", "Будь-ласка зачекайте"},
    {"briefcase", "Briefcase", "Портфель"},
    {"language", "Language", "Мова"},
    {"subject", "Subject", "Предмет"},
    {"class", "Class", "Клас"},
    {"profile", "User profile", "Обліковий запис"},
    {"login", "Sign-in", "Увійти"},
    {"authorization", "Authorization", "Авторизація"},
    {"remember", "Remember me", "Запам'ятати мене"},
    {"forgot", "Forgot password?", "Забули пароль?"},
    {"cancel", "Cancel", "Відміна"},
    {"skip", "Skip", "Пропустити"},
    {"back", "Back", "Повернутись"},
    {"exit", "Exit", "Вийти"},
    {"register", "Register", "Зареєструватися"},
    {"close", "Close", "Закрити"},
    {"support", "Support", "Тех. підтримка"},
    {"error", "Error", "Помилка"},
    {"settings", "Settings", "Налаштування"},
    {"theme", "Theme", "Оформлення"},
    {"volume", "Sound volume", "Гучність"},
    {"system", "System", "Система"},
    {"catalog", "Catalog", "Каталог"},
    {"library", "Library", "Бібліотека"},
    {"tests", "Tests", "Тести"},
    {"readers", "Readers", "Читачі"},
    {"info", "Info", "Інформація"},
    {"bookCount", "total number of books", "всього книжок"},
    {"enterTitle", "Enter subject,class,part,topic number,task number",
     "Введіть предмет,клас,номер частини,номер теми,номер завдання"},
    {"delete", "Delete", "Видалити"},
    {"deleteQuestion", "Do you want to delete", "Бажаєте видалити"},
    {"installNoConnection",
     "Could not download “%1”: the service could not be reached. Check the internet connection and try again.",
     "Не вдалося завантажити «%1»: немає зв’язку з сервісом. Перевірте з’єднання з інтернетом і спробуйте ще раз."},
    {"installTooSlow",
     "The download of “%1” was stopped because it was too slow. Try again later or on a better connection.",
     "Завантаження «%1» зупинено, бо воно йшло надто повільно. Спробуйте пізніше або з кращим з’єднанням."},
    {"installNoRoom",
     "Could not install “%1”: there is no more room for collections. Delete a collection you no longer need (long "
     "press on its card) and try again.",
     "Не вдалося встановити «%1»: для збірок більше немає місця. Видаліть збірку, яка вже не потрібна (довге "
     "натискання на картку), і спробуйте ще раз."},
    {"installBroken",
     "Could not install “%1”: the file that came from the service is damaged. Try again later; if it happens again, "
     "contact support.",
     "Не вдалося встановити «%1»: файл, що надійшов від сервісу, пошкоджений. Спробуйте пізніше; якщо це повториться, "
     "зверніться до тех. підтримки."},
    {"serviceUnusable",
     "The service answered, but not with the list of collections. Try again later; if it happens again, contact "
     "support.",
     "Сервіс відповів, але не списком збірок. Спробуйте пізніше; якщо це повториться, зверніться до тех. підтримки."},
    {"signOutMarksQueued",
     "You are signed out. The service could not take your marks just now; they are kept and will be sent when you sign "
     "in again.",
     "Ви вийшли. Сервіс зараз не зміг прийняти ваші оцінки; їх збережено, і вони надійдуть, коли ви знову увійдете."},
    {"cancelDownload", "Cancel", "Скасувати"},
    // Texts of the screens and dialogs that have no key of their own above: the Ukrainian
    // ones as the screens have always shown them, and their English twins.
    {"message", "Message", "Повідомлення"},
    {"no", "No", "Ні"},
    {"download", "Download", "Закачати"},
    {"updateQuestion", "Download the updated version? ", "Скачати оновлену версію? "},
    {"forUsers", "For users of", "Для користувачів"},
    {"loginLabel", "login", "логін"},
    {"passwordLabel", "password", "пароль"},
    {"phoneLabel", "phone number", "тел. номер"},
    {"smsPasswordLabel", "password from SMS", "пароль із SMS"},
    {"needEmail", "Please enter an email", "Треба ввести email"},
    {"nineDigits", "Please enter 9 digits", "Please enter 9 digits"},
    {"passwordShort", "Password too short", "Пароль замалий"},
    {"wrongLogin", "Wrong login/password", "Неправильний логін/пароль"},
    {"wrongNumber", "Wrong number/password", "Неправильний номер/пароль"},
    {"noConnection",
     "No connection to the service. Check that the computer is connected to the internet and try again.",
     "Немає зв'язку з сервісом. Перевірте, чи комп'ютер підключений до інтернету, і спробуйте ще раз."},
    {"retry", "Try again", "Спробувати ще"},
    {"signOutPrompt", "To sign out of the account, enter its password",
     "Для виходу з облікового запису введіть пароль"},
    {"password", "Password", "Пароль"},
    {"wrongPassword", "Wrong password", "Невірний пароль"},
    {"success", "Done", "Успіх"},
    {"signedIn", "Signed in: ", "Успішний вхід: "},
    {"fullScreenHint", "Press F11 to switch full screen. To move the window to another monitor press Windows + Arrow ",
     "Для переключення повноекранного режиму натисніть F11. Для переключення монітору Windows + Стрілка "},
    {"topic", "Topic ", "Тема "},
    {"task", ", Task ", ", Завдання "},
    {"nothingFound", "Nothing found", "Нічого не знайдено"},
    {"clearSearch", "Clear the search", "Очистити пошук"},
    {"search", "Search", "Пошук"},
    {"showPassword", "Show password", "Показати пароль"},
    {"hidePassword", "Hide password", "Сховати пароль"},
    {"dark", "Dark", "Темне"},
    {"light", "Light", "Світле"},
    {"notKept",
     "This computer's secure store is not available: marks and sign-in will not be kept after the app closes.",
     "Захищене сховище цього комп'ютера недоступне: оцінки і вхід не збережуться після закриття програми."},
    {"understood", "OK", "Зрозуміло"},
    {"taskButton", "Task", "Завдання"},
    {"topicButton", "Topic", "Тема"},
    {"mark", "mark", "оцінка"},
    {"notDone", "not done yet", "ще не виконано"},
    {"homework", "homework", "домашнє завдання"},
    {"previewTitle", "Tovika preview", "Перегляд Tovika"},
    {"previewBand", "Preview: marks are not saved or sent.", "Перегляд: оцінки не зберігаються й не надсилаються."},
}};

// Maps each key to its row, so that a lookup need not scan the table. The hash is built once, on
// the first call, and C++ makes that initialisation thread-safe. Its values point into kTable,
// which is constant and static, so they stay valid until the program ends.
const QHash<QString, const Entry*>& index() {
    static const QHash<QString, const Entry*> idx = [] {
        QHash<QString, const Entry*> h;
        // insert replaces an existing entry, so if a key were repeated the later row would win,
        // while keys() would list it twice.
        for (const Entry& e : kTable) h.insert(QString::fromLatin1(e.key), &e);
        return h;
    }();
    return idx;
}

} // namespace

// Any code but "uk" selects English, including an empty one: "de" gives "en". This keeps t from
// asking text for a language that has no column.
L10n::L10n(const QString& mova, QObject* parent)
    : QObject(parent), mova_(mova == QLatin1String("uk") ? mova : QStringLiteral("en")) {}

L10n& L10n::instance() {
    // The shared object starts in Ukrainian until setMova is called. It is allocated once and not
    // deleted, so references to it stay valid during shutdown.
    static L10n* object = new L10n(QStringLiteral("uk"));
    return *object;
}

L10n* L10n::create(QQmlEngine*, QJSEngine*) {
    L10n* object = &instance();
    // The QML engine would otherwise take ownership of the singleton and delete it with itself,
    // leaving instance() with a dangling reference.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

// These codes must match the canonical ones that AppLocalizationDelegate compares with them. A
// further language also needs a column in Entry, a branch in text, a change to the fallback in the
// constructor and setMova, and a locale in supportedLocales.
QStringList L10n::languages() {
    return {QStringLiteral("en"), QStringLiteral("uk")};
}

// An unknown key and an unknown language both give a null string, with no fallback: text("de",
// "back") is empty, although an L10n made for "de" answers "Back". The code must be exactly "en"
// or "uk"; "uk-UA" finds nothing.
QString L10n::text(const QString& mova, const QString& key) {
    const Entry* e = index().value(key, nullptr);
    if (!e) return {};
    if (mova == QLatin1String("en")) return QString::fromUtf8(e->en);
    if (mova == QLatin1String("uk")) return QString::fromUtf8(e->uk);
    return {};
}

QStringList L10n::keys() {
    QStringList all;
    // Read from the table and not from index(), because a QHash has no defined order; the keys
    // come out in table order.
    for (const Entry& e : kTable) all.append(QString::fromLatin1(e.key));
    return all;
}

void L10n::setMova(const QString& mova) {
    const QString code = mova == QLatin1String("uk") ? mova : QStringLiteral("en");
    // Compared after the fallback, so going from "en" to "de" changes nothing and emits nothing,
    // while going from "uk" to "de" switches to English.
    if (code == mova_) return;
    // Stored before the signal, so that slots which call t already get texts in the new language.
    mova_ = code;
    emit movaChanged();
}

// A mistyped key shows up as an empty text, not as an error.
QString L10n::t(const char* key) const {
    return text(mova_, QString::fromLatin1(key));
}
