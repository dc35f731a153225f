// Pole: "field", a place of the drag-and-drop scene that objects are dropped on (docs/glossary.md).
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>

namespace tv {
class SvgGroup;
}

/// One field of a drag-and-drop scene.
struct Pole {
    /// The field's top-level group in the drawing (its id is the field's id).
    std::shared_ptr<tv::SvgGroup> grupa;
    /// The groups it accepts ("data-group_id" split at ","); in arranging, entry i is the
    /// group that solution i expects here.
    QStringList grupy;
    /// The field's element in the scene's markup.
    pugi::xml_node element;

    QString id() const { return QString::fromUtf8(element.attribute("id").value()); }
};
