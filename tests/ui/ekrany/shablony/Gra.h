// Gra: "game", what the template tests share (docs/glossary.md).
#pragma once

// What the template tests share: ref-1's scenes prepared as the game screen prepares them,
// and a recorder of the four reports a template makes.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <ostream>

#include "gra/Scena.h"

class TemplateState;

/// Texts in test messages.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

/// The reference package's folder.
QString ref1();
/// A scene of ref-1's html_file folder ("z620_v1") prepared into a bundle.
std::unique_ptr<Scena> refScena(const QString& imya, const std::optional<QString>& scenario = std::nullopt);
/// A bundle from scene text (fixtures of broken scenes).
std::unique_ptr<Scena> scenaZTekstu(const QString& tekst, const std::optional<QString>& scenario = std::nullopt);
/// The scene's XML root and editable document of a bundle.
inline tv::SvgDOM& dom(Scena& s) {
    return s.dani()->svg->dom();
}

/// Records a template's reports as short lines: "ozvu4ka <id>", "pomylka", "pomylka pomi4nyk",
/// "pravylno <id>", "gotovo", "menyu".
class Reports : public QObject {
public:
    explicit Reports(TemplateState* stan);
    /// The lines recorded since the last call.
    QStringList zabraty();
    QStringList vsi;

private:
    int vzyato_ = 0;
};

/// Stands in for the scene view: tells the state's lookup, after every new picture, that
/// the picture was painted at the stage's size.
void maliuvaty(TemplateState* stan);

/// Collects the log lines of the templates' category while alive.
class Poperedzhennya {
public:
    Poperedzhennya();
    ~Poperedzhennya();
    static QStringList& ryadky();
};
