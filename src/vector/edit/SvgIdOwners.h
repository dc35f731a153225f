#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <vector>

namespace tv {

/// How many top-level elements define each id, kept as elements come, change and go. An id
/// that one element defines is resolved there; for an id defined by several, a full build
/// takes the last definition in document order, so those ids are the ones whose defining
/// element a rebuild has to look for.
class SvgIdOwners {
public:
    void add(const QSet<QString>& ids);
    void remove(const QSet<QString>& ids);
    void clear();

    /// The ids that more than one element defines.
    const QSet<QString>& duplicated() const { return duplicated_; }

    /// For each id of wanted, the index of the last element (in document order) whose
    /// defined ids hold it; ids that no element defines are left out.
    static QHash<QString, int> lastDefiners(const QSet<QString>& wanted,
                                            const std::vector<const QSet<QString>*>& definedByElement);

private:
    QHash<QString, int> counts_;
    QSet<QString> duplicated_;
};

} // namespace tv
