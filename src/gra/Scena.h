// Scena: "scene", the scene bundle of one variant (docs/glossary.md).
#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "edit/SvgDOMManager.h"
#include "quick/ScalableImageValue.h"

/// How a variant's scene is to be prepared.
struct ZapytSceny {
    bool animaciya = false;          ///< the template name contains "anim": no XML parse
    std::optional<QString> scenario; ///< the variant's "scenario", when it has one
    bool pershaScena = true;         ///< the first scene shown for the task
    bool kartynka = false;           ///< also build the scene's picture (still pictures)
};

/// The scene bundle of one variant, as the game screen hands it to a template.
struct ScenaDani {
    QString tekst;                    ///< the prepared scene text
    std::optional<QString> scenario;  ///< null when the variant has none
    std::optional<QStringList> kroky; ///< "scenario" split at ","; null when missing or empty
    bool pershaScena = true;
    /// The parsed scene that "xmlMapId" points into (none for animation scenes).
    std::shared_ptr<pugi::xml_document> dokument;
    /// The root's direct children with an id, in order of first appearance.
    std::vector<std::pair<QString, pugi::xml_node>> xmlMapId;
    /// The editable document (none for animation scenes).
    std::shared_ptr<tv::SvgDOMManager> svg;
    /// The scene as a still picture, when asked for.
    tv::ScalableImagePtr kartynka;

    /// The object with that id; an empty node when there is none.
    pugi::xml_node element(const QString& id) const;
    QStringList ids() const;
};

/// Prepares scene text: `fill-opacity="0"` made barely visible so that transparent hit areas
/// still count, then (unless it is an animation) the elements of other languages removed, the
/// id map collected and the editable document built. Fails for text that is not well-formed
/// and for elements nested deeper than `kMaxGlybynySceny` or more objects than
/// `kMaxObjektivSceny`.
Result<std::shared_ptr<ScenaDani>> pidgotuiScenu(QString tekst, const ZapytSceny& zapyt);

/// Reads the scene file (a regular file of bounded size) and prepares it on a worker.
QCoro::Task<Result<std::shared_ptr<ScenaDani>>> z4ytatyScenu(QString shlyakh, ZapytSceny zapyt);
/// The same for a scene the package names: `vidnosnyi` joined to the materials folder, and
/// refused when it leads out of the package.
QCoro::Task<Result<std::shared_ptr<ScenaDani>>> z4ytatyScenu(QString directory, QString vidnosnyi, ZapytSceny zapyt);

/// The scene bundle as QML sees it: what templates read from QML, and the bundle itself for
/// their C++ state.
class Scena : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString tekst READ tekst CONSTANT)
    Q_PROPERTY(QVariant scenario READ scenario CONSTANT)
    Q_PROPERTY(QVariant kroky READ kroky CONSTANT)
    Q_PROPERTY(bool pershaScena READ pershaScena CONSTANT)
    Q_PROPERTY(QStringList ids READ ids CONSTANT)
    Q_PROPERTY(tv::ScalableImageValue kartynka READ kartynka CONSTANT)

public:
    explicit Scena(std::shared_ptr<ScenaDani> dani, QObject* parent = nullptr);

    const std::shared_ptr<ScenaDani>& dani() const { return dani_; }
    QString tekst() const { return dani_->tekst; }
    QVariant scenario() const;
    QVariant kroky() const;
    bool pershaScena() const { return dani_->pershaScena; }
    QStringList ids() const { return dani_->ids(); }
    tv::ScalableImageValue kartynka() const { return dani_->kartynka; }

private:
    std::shared_ptr<ScenaDani> dani_;
};
