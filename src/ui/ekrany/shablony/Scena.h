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
#include "dom/SvgDOMManager.h"

/// The scene bundle of one variant: what the game screen hands to a template. The template
/// edits the editable document ("svg") and the objects' XML elements ("xmlMapId"); both live
/// as long as the bundle, so a new variant always starts from a fresh bundle.
class Scena : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a scene bundle is prepared from a scene file")

public:
    /// Prepares a scene text for an interactive template: transparent areas made barely
    /// visible (so that they are drawn and can be hit), elements of other languages removed,
    /// the top-level elements with an id collected, the editable document built.
    static Result<std::unique_ptr<Scena>> pidhotuvaty(const QString& tekst, const std::optional<QString>& scenario,
                                                      bool pershaScena);

    /// The XML element of an object (a null node when the scene has no such object).
    pugi::xml_node element(const QString& id) const;
    /// Object ids with their elements, in order of first appearance.
    const std::vector<std::pair<QString, pugi::xml_node>>& xmlMapId() const { return xmlMapId_; }
    /// The root element of the scene's XML document.
    pugi::xml_node korin() const { return xml_->document_element(); }

    tv::SvgDOMManager& svg() { return *svg_; }
    const QString& tekst() const { return tekst_; }
    const std::optional<QString>& scenario() const { return scenario_; }
    /// The scenario split at ",", or none when it is missing or empty.
    const std::optional<QStringList>& kroky() const { return kroky_; }
    bool pershaScena() const { return pershaScena_; }

private:
    Scena() = default;

    std::unique_ptr<pugi::xml_document> xml_;
    std::vector<std::pair<QString, pugi::xml_node>> xmlMapId_;
    std::unique_ptr<tv::SvgDOMManager> svg_;
    QString tekst_;
    std::optional<QString> scenario_;
    std::optional<QStringList> kroky_;
    bool pershaScena_ = true;
};
