// MovaTema: "language-theme", the language-and-theme notifier (docs/glossary.md).
#include "ui/osnova/MovaTema.h"

#include "ui/osnova/AppLocalizationDelegate.h"
#include "ui/osnova/L10n.h"
#include "core/Opcii.h"

#include <QQmlEngine>

namespace {
// Renaming either key would orphan the choices already stored: the language would fall back to the
// system's and the theme to Light.
const QString kMova = QStringLiteral("opcii_uiMova");
const QString kTema = QStringLiteral("opcii_uiTema");
} // namespace

MovaTema& MovaTema::instance() {
    // Made on the first call and not deleted, so references to it stay valid until the process
    // ends.
    static MovaTema* object = new MovaTema();
    return *object;
}

MovaTema* MovaTema::create(QQmlEngine* engine, QJSEngine*) {
    MovaTema* object = &instance();
    // Without this the engine would own the singleton it was given and delete it on its own
    // destruction, while instance() still hands it out.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    // The engine's uiLanguage is what QML's own locale-aware pieces read; it has to follow
    // every later change, not only the one made before the engine existed.
    if (engine && !object->engines_.contains(engine)) {
        object->engines_.append(engine);
        engine->setUiLanguage(object->locale().bcp47Name());
    }
    return object;
}

std::optional<QLocale> MovaTema::mova() const {
    if (!opciiIsOpen()) return std::nullopt;
    const auto stored = opcii().getString(kMova);
    if (!stored) return std::nullopt;
    for (const QLocale& locale : AppLocalizationDelegate::supportedLocales()) {
        if (AppLocalizationDelegate::canonicalLanguage(locale) == *stored) return locale;
    }
    return std::nullopt;
}

MovaTema::Tema MovaTema::tema() const {
    if (!opciiIsOpen()) return Tema::Light;
    const auto stored = opcii().getInt(kTema);
    if (!stored) return Tema::Light;
    // Value 1 and any number outside the enum, such as 7, both end as Light.
    switch (*stored) {
    case 0: return Tema::System;
    case 2: return Tema::Dark;
    default: return Tema::Light;
    }
}

QLocale MovaTema::locale() const {
    return AppLocalizationDelegate::resolve(mova(), QLocale::system().uiLanguages());
}

QString MovaTema::movaKod() const {
    return AppLocalizationDelegate::canonicalLanguage(locale());
}

QString MovaTema::vybranaMova() const {
    const auto locale = mova();
    return locale ? AppLocalizationDelegate::canonicalLanguage(*locale) : QString();
}

MovaTema::LanguageChoice MovaTema::languageChoice() const {
    // mova() is empty both when nothing is stored and when the stored code matches no locale, so
    // contains() has to tell the two apart first.
    if (!opciiIsOpen() || !opcii().contains(kMova)) return LanguageChoice::System;
    return mova() ? LanguageChoice::Supported : LanguageChoice::Unsupported;
}

QVariantList MovaTema::supportedLocales() {
    QVariantList list;
    for (const QLocale& locale : AppLocalizationDelegate::supportedLocales()) {
        list.append(QVariantMap{
            {QStringLiteral("name"), locale.name()},
            {QStringLiteral("language"), AppLocalizationDelegate::canonicalLanguage(locale)},
            {QStringLiteral("country"), QLocale::territoryToCode(locale.territory())},
        });
    }
    return list;
}

int MovaTema::materialTheme() const {
    // Material style: Light = 0, Dark = 1, System = 2.
    switch (tema()) {
    // The numbering differs from Tema: System 0 becomes 2, Light 1 becomes 0 and Dark 2 becomes 1.
    case Tema::System: return 2;
    case Tema::Dark: return 1;
    case Tema::Light: break;
    }
    return 0;
}

void MovaTema::zminytyMovu(const QString& kod) {
    // An unknown code, the empty string included, removes the entry, so languageChoice() then
    // reports System and not Unsupported.
    if (L10n::languages().contains(kod))
        opcii().setString(kMova, kod);
    else
        opcii().remove(kMova);
    notify();
}

void MovaTema::zminytyTemu(int tema) {
    opcii().setInt(kTema, tema);
    notify();
}

void MovaTema::applyLocale() {
    const QLocale current = locale();
    // Number and date formatting, and controls created from now on, take the default locale;
    // the window binds its own locale to `localeName`, so existing controls follow too.
    QLocale::setDefault(current);
    L10n::instance().setMova(AppLocalizationDelegate::canonicalLanguage(current));
    // A QPointer turns null when its engine is destroyed; those entries must go before the loop
    // below dereferences each one.
    engines_.removeAll(nullptr);
    for (const auto& engine : std::as_const(engines_)) engine->setUiLanguage(current.bcp47Name());
}

void MovaTema::notify() {
    // The locale comes first, so that listeners who react to the signal already find the new
    // default locale and texts.
    applyLocale();
    emit movaTemaChanged();
}
