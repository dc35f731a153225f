#pragma once

#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "load/ExportedIDLookup.h"

namespace tv {

/// The hit-test lookup as a QML object: a template makes one, gives it to the display
/// control of its scene, and asks it which exported objects lie under a tap.
class ExportedIDLookupObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ExportedIDLookup)

public:
    explicit ExportedIDLookupObject(QObject* parent = nullptr);

    /// The ids under a position in the control's coordinates, in drawing order.
    Q_INVOKABLE QStringList hits(QPointF position) const { return lookup_->hits(position); }
    /// The exported ids of the picture painted last, in drawing order.
    Q_INVOKABLE QStringList exportedIds() const;
    /// The bounds of an exported id in the picture's coordinates (empty when absent).
    Q_INVOKABLE QRectF bounds(const QString& id) const;

    const std::shared_ptr<ExportedIDLookup>& lookup() const { return lookup_; }

private:
    std::shared_ptr<ExportedIDLookup> lookup_;
};

} // namespace tv
