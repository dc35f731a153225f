// MovaTema: "language-theme", the language-and-theme notifier (docs/glossary.md).
#include "app/MovaTema.h"

#include "app/AppLocalizationDelegate.h"
#include "app/L10n.h"
#include "app/Opcii.h"

#include <QQmlEngine>

namespace {
// Keys under which the choice of language and theme is kept in the settings store.
const QString kMova = QStringLiteral("opcii_uiMova");
const QString kTema = QStringLiteral("opcii_uiTema");
} // namespace

MovaTema& MovaTema::instance() {
    // Created on first use and never deleted, so references to it stay valid until the process
    // ends.
    static MovaTema* object = new MovaTema();
    return *object;
}

MovaTema* MovaTema::create(QQmlEngine*, QJSEngine*) {
    MovaTema* object = &instance();
    // Without this the QML engine could take ownership of the shared object and delete it while
    // C++ code still uses it.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

std::optional<QLocale> MovaTema::mova() const {
    // Before the settings store is open there is no choice to read, so the language follows the
    // system.
    if (!opciiIsOpen()) return std::nullopt;
    const auto stored = opcii().getString(kMova);
    if (!stored) return std::nullopt;
    // A stored code that matches no supported locale falls through to none, just as if nothing
    // were stored.
    for (const QLocale& locale : AppLocalizationDelegate::supportedLocales()) {
        if (AppLocalizationDelegate::canonicalLanguage(locale) == *stored) return locale;
    }
    return std::nullopt;
}

MovaTema::Tema MovaTema::tema() const {
    if (!opciiIsOpen()) return Tema::Light;
    const auto stored = opcii().getInt(kTema);
    if (!stored) return Tema::Light;
    switch (*stored) {
    case 0: return Tema::System;
    case 2: return Tema::Dark;
    // Covers 1 and any unknown number; a missing value also gives Light, not System.
    default: return Tema::Light;
    }
}

QString MovaTema::movaKod() const {
    const QLocale locale = AppLocalizationDelegate::resolve(mova(), QLocale::system().uiLanguages());
    return AppLocalizationDelegate::canonicalLanguage(locale);
}

QString MovaTema::vybranaMova() const {
    const auto locale = mova();
    return locale ? AppLocalizationDelegate::canonicalLanguage(*locale) : QString();
}

int MovaTema::materialTheme() const {
    // Material style: Light = 0, Dark = 1, System = 2.
    switch (tema()) {
    case Tema::System: return 2;
    case Tema::Dark: return 1;
    case Tema::Light: break;
    }
    return 0;
}

void MovaTema::zminytyMovu(const QString& kod) {
    // Removing the key is what makes mova() return none, so that movaKod() resolves from the
    // system languages.
    if (L10n::languages().contains(kod))
        opcii().setString(kMova, kod);
    else
        opcii().remove(kMova);
    notify();
}

void MovaTema::zminytyTemu(int tema) {
    // Stored unchecked: 7, say, would be read back by tema() as Light.
    opcii().setInt(kTema, tema);
    notify();
}

void MovaTema::notify() {
    // The language must be switched before the signal, so that listeners re-reading their texts
    // get the new ones.
    L10n::instance().setMova(movaKod());
    emit movaTemaChanged();
}
