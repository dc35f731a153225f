/*
 * Keeps a count per id and, beside it, the set of ids counted at least twice; both change in the
 * same calls. The search for last definitions is static and works on its arguments alone.
 */
#include "edit/SvgIdOwners.h"

namespace tv {

void SvgIdOwners::add(const QSet<QString>& ids) {
    for (const QString& id : ids)
        if (++counts_[id] == 2) duplicated_.insert(id);
}

void SvgIdOwners::remove(const QSet<QString>& ids) {
    for (const QString& id : ids) {
        auto it = counts_.find(id);
        if (it == counts_.end()) continue;
        // Going from 3 to 2 keeps the id in the set, going from 2 to 1 takes it out.
        if (--it.value() == 1) duplicated_.remove(id);
        if (it.value() <= 0) counts_.erase(it);
    }
}

void SvgIdOwners::clear() {
    counts_.clear();
    duplicated_.clear();
}

QHash<QString, int> SvgIdOwners::lastDefiners(const QSet<QString>& wanted,
                                              const std::vector<const QSet<QString>*>& definedByElement) {
    QHash<QString, int> out;
    if (wanted.isEmpty()) return out;
    QSet<QString> open = wanted;
    // From the end: the first element met that defines an id is its last definition.
    for (int i = int(definedByElement.size()) - 1; i >= 0 && !open.isEmpty(); --i) {
        const QSet<QString>& defined = *definedByElement[std::size_t(i)];
        // Walks the smaller set: 3 defined ids against 500 open ones cost three removals, not 500
        // lookups.
        if (defined.size() < open.size()) {
            for (const QString& id : defined)
                if (open.remove(id)) out.insert(id, i);
        } else {
            for (auto it = open.begin(); it != open.end();) {
                if (defined.contains(*it)) {
                    out.insert(*it, i);
                    it = open.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    return out;
}

} // namespace tv
