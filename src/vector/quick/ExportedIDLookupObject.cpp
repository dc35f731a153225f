/*
 * Copies the ids out of the shared lookup for QML and scans the same list for one id's bounds.
 */
#include "quick/ExportedIDLookupObject.h"

namespace tv {

ExportedIDLookupObject::ExportedIDLookupObject(QObject* parent)
    : QObject(parent), lookup_(std::make_shared<ExportedIDLookup>()) {}

QStringList ExportedIDLookupObject::exportedIds() const {
    QStringList out;
    for (const ExportedID& e : lookup_->exportedIDs()) out << e.id;
    return out;
}

QRectF ExportedIDLookupObject::bounds(const QString& id) const {
    // With duplicate ids, the first match wins.
    for (const ExportedID& e : lookup_->exportedIDs())
        if (e.id == id) return e.bounds;
    return {};
}

} // namespace tv
