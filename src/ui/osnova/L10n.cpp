#include "ui/osnova/L10n.h"

#include <QHash>
#include <QQmlEngine>
#include <array>

namespace {

struct Entry {
    const char* key;
    const char* en;
    const char* uk;
};

// The whole table; every key exists in both languages.
constexpr std::array<Entry, 34> kTable{{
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
    {"previewTitle", "Tovika preview", "Перегляд Tovika"},
    {"previewBand", "Preview: marks are not saved or sent.", "Перегляд: оцінки не зберігаються й не надсилаються."},
}};

const QHash<QString, const Entry*>& index() {
    static const QHash<QString, const Entry*> idx = [] {
        QHash<QString, const Entry*> h;
        for (const Entry& e : kTable) h.insert(QString::fromLatin1(e.key), &e);
        return h;
    }();
    return idx;
}

} // namespace

L10n::L10n(const QString& mova, QObject* parent)
    : QObject(parent), mova_(mova == QLatin1String("uk") ? mova : QStringLiteral("en")) {}

L10n& L10n::instance() {
    static L10n* object = new L10n(QStringLiteral("uk"));
    return *object;
}

L10n* L10n::create(QQmlEngine*, QJSEngine*) {
    L10n* object = &instance();
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

QStringList L10n::languages() {
    return {QStringLiteral("en"), QStringLiteral("uk")};
}

QString L10n::text(const QString& mova, const QString& key) {
    const Entry* e = index().value(key, nullptr);
    if (!e) return {};
    if (mova == QLatin1String("en")) return QString::fromUtf8(e->en);
    if (mova == QLatin1String("uk")) return QString::fromUtf8(e->uk);
    return {};
}

QStringList L10n::keys() {
    QStringList all;
    for (const Entry& e : kTable) all.append(QString::fromLatin1(e.key));
    return all;
}

void L10n::setMova(const QString& mova) {
    const QString code = mova == QLatin1String("uk") ? mova : QStringLiteral("en");
    if (code == mova_) return;
    mova_ = code;
    emit movaChanged();
}

QString L10n::t(const char* key) const {
    return text(mova_, QString::fromLatin1(key));
}
