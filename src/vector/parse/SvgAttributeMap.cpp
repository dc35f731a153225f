/*
 * Holds one element's attributes as a flat list of entries, where taking a key only flags its
 * entry, so the leftovers can still be listed afterwards. Each addition first looks for a live
 * entry of the same key and appends only when there is none, so a key has at most one entry that
 * is not taken. Once the list reaches 32 entries, lookups go through a hash index that append
 * keeps up to date.
 */
#include "parse/SvgAttributeMap.h"

namespace tv {

void SvgAttributeMap::clear() {
    entries_.clear();
    ownedKeys_.clear();
    index_.clear();
}

const SvgAttributeMap::Entry* SvgAttributeMap::find(std::string_view key) const {
    if (!index_.empty()) {
        const auto it = index_.find(key);
        if (it == index_.end() || entries_[it->second].taken) return nullptr;
        return &entries_[it->second];
    }
    for (const Entry& e : entries_)
        if (!e.taken && e.key == key) return &e;
    return nullptr;
}

void SvgAttributeMap::append(std::string_view key, std::string_view value) {
    entries_.push_back({key, value, false});
    // The index is built once, on the 32nd entry. From then on find relies on it alone, so each
    // later append has to register its key too; a key that was taken and is added again then
    // points to its new entry.
    if (entries_.size() == kIndexFrom) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i].taken) index_.insert_or_assign(entries_[i].key, i);
    } else if (entries_.size() > kIndexFrom) {
        index_.insert_or_assign(key, entries_.size() - 1);
    }
}

SvgAttributeMap::Entry* SvgAttributeMap::find(std::string_view key) {
    return const_cast<Entry*>(static_cast<const SvgAttributeMap*>(this)->find(key));
}

void SvgAttributeMap::addAttribute(std::string_view qualifiedName, std::string_view value) {
    std::string_view key = qualifiedName;
    // The prefix goes only when something precedes the colon: a name that starts with one
    // keeps it.
    if (const std::size_t colon = key.find(':'); colon != std::string_view::npos && colon > 0)
        key = key.substr(colon + 1);
    bool ascii = true;
    bool upper = false;
    for (const char c : key) {
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
        if (c >= 'A' && c <= 'Z') upper = true;
    }
    if (!ascii) {
        ownedKeys_.push_back(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())).toLower().toStdString());
        // A deque leaves its strings in place as it grows, so the key views held by earlier
        // entries stay valid.
        key = ownedKeys_.back();
    } else if (upper) {
        std::string lower(key);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        ownedKeys_.push_back(std::move(lower));
        key = ownedKeys_.back();
    }
    set(key, value);
}

void SvgAttributeMap::set(std::string_view key, std::string_view value) {
    if (Entry* e = find(key)) {
        e->value = value;
        return;
    }
    append(key, value);
}

bool SvgAttributeMap::setIfAbsent(std::string_view key, std::string_view value) {
    if (find(key)) return false;
    append(key, value);
    return true;
}

std::optional<std::string_view> SvgAttributeMap::take(std::string_view key) {
    Entry* e = find(key);
    if (!e) return std::nullopt;
    e->taken = true;
    return e->value;
}

std::optional<QString> SvgAttributeMap::takeString(std::string_view key) {
    const auto v = take(key);
    if (!v) return std::nullopt;
    return QString::fromUtf8(v->data(), static_cast<qsizetype>(v->size()));
}

} // namespace tv
