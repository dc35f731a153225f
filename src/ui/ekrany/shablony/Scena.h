// Scena: "scene", the scene bundle of one variant (docs/glossary.md).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <utility>
#include <vector>

#include "app/Result.h"
#include "edit/SvgDOMManager.h"

/// How a variant's scene is to be prepared.
struct ZapytSceny {
    bool animaciya = false;          ///< the template name contains "anim": no XML parse
    std::optional<QString> scenario; ///< the variant's "scenario", when it has one
    bool pershaScena = true;         ///< the first scene shown for the task
};

/// The scene bundle of one variant, as the game screen hands it to a template. The template
/// edits the editable document and the objects' XML elements; both live as long as the
/// bundle, so a new variant always starts from a fresh bundle.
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

    /// The object with that id; an empty node when there is none.
    pugi::xml_node element(const QString& id) const;
    QStringList ids() const;
};

/// Prepares scene text: `fill-opacity="0"` made barely visible so that transparent hit areas
/// still count, then (unless it is an animation) the elements of other languages removed, the
/// id map collected and the editable document built. Fails for text that is not well-formed.
Result<std::shared_ptr<ScenaDani>> pidgotuiScenu(QString tekst, const ZapytSceny& zapyt);

/// The scene bundle as QML sees it, holding the bundle for the templates' C++ state.
class Scena : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Scenes are made by the game screen")

public:
    explicit Scena(std::shared_ptr<ScenaDani> dani, QObject* parent = nullptr)
        : QObject(parent), dani_(std::move(dani)) {}

    const std::shared_ptr<ScenaDani>& dani() const { return dani_; }

private:
    std::shared_ptr<ScenaDani> dani_;
};
