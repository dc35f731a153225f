/*
 * Reads theme, language and volume into members once, in the constructor, and from then on pushes
 * each change outwards. Theme and language go through the shared MovaTema, while the volume is
 * written to the settings store here. The members hold only what the page marks, so a language
 * applied through the static zberegtyMovu() leaves the marked row where it was.
 */
#include "ui/ekrany/ekran_opcii/EkranOpciiState.h"

#include "ui/osnova/MovaTema.h"
#include "core/MyOpcii.h"
#include "core/Opcii.h"
#include "ui/ekrany/sign_in_demo/SignInDemoState.h"

#include <QLocale>
#include <cmath>

EkranOpciiState::EkranOpciiState(QObject* parent) : QObject(parent) {
    const auto tema = opcii().getInt(QStringLiteral("opcii_uiTema"));
    // A missing value, or one outside 0 to 2 such as 7, falls back to 1.
    tema_ = tema && *tema >= 0 && *tema <= 2 ? int(*tema) : 1;
    switch (MovaTema::instance().languageChoice()) {
    case MovaTema::LanguageChoice::System: mova_ = QStringLiteral("system"); break;
    case MovaTema::LanguageChoice::Supported: mova_ = MovaTema::instance().vybranaMova(); break;
    case MovaTema::LanguageChoice::Unsupported: mova_.clear(); break;
    }
    volume_ = qBound(0.0, MyOpcii::gu4nist(), 1.0);
}

void EkranOpciiState::setVolume(double volume) {
    // 100 steps: the stored value is what the slider shows.
    volume = std::round(qBound(0.0, volume, 1.0) * 100.0) / 100.0;
    // Rounding comes before this comparison, so slider moves within one hundredth (0.501, then
    // 0.504, both 0.5) neither write to the store nor signal again.
    if (volume == volume_) return;
    volume_ = volume;
    opcii().setDouble(QStringLiteral("gu4nist"), volume_);
    emit volumeChanged();
}

void EkranOpciiState::zberegtyTemu(int tema) {
    if (tema < 0 || tema > 2) return;
    tema_ = tema;
    emit temaChanged();
    MovaTema::instance().zminytyTemu(tema);
}

void EkranOpciiState::vybratyMovu(const QString& kod) {
    mova_ = kod;
    emit movaChanged();
    zberegtyMovu(kod);
}

void EkranOpciiState::zberegtyMovu(const QString& kod) {
    // The stored code is the canonical one ("iw" would be kept as "he").
    const QString canonical =
        kod == QStringLiteral("system") ? kod : QLocale(kod).name().section(QLatin1Char('_'), 0, 0);
    // QLocale expands "uk" to "uk_UA", and the part before the underscore is what gets stored.
    // "system" is no language code and bypasses that step.
    MovaTema::instance().zminytyMovu(canonical);
}

QString EkranOpciiState::fullName(const QString& kod) {
    if (kod == QStringLiteral("en")) return QStringLiteral("English");
    if (kod == QStringLiteral("uk")) return QStringLiteral("Українська");
    if (kod == QStringLiteral("system")) return QStringLiteral("?");
    return {};
}

QString EkranOpciiState::flag(const QString& country) {
    return QStringLiteral("assets/") + country.toLower() + QStringLiteral(".svg");
}

QString EkranOpciiState::version() {
    return SignInDemoState::version();
}
