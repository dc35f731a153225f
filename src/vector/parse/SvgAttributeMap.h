#pragma once

#include <QString>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tv {

/// The attributes of one element, keyed as the SVG parser looks them up: prefix removed
/// ("xlink:href" is "href"), lower-cased ("viewBox" is "viewbox"), a later key replacing an
/// earlier one, plus the properties of a "style" attribute. Processors take the keys they
/// read; whatever is left over is reported as unused.
///
/// Keys and values are views into the tokenizer's current event (a key is copied only when
/// it had to be lower-cased), so the map lives exactly as long as one start tag. A handful
/// of entries scanned linearly beats any hashing at the usual size.
class SvgAttributeMap {
public:
    struct Entry {
        std::string_view key;
        std::string_view value;
        bool taken = false;
    };

    void clear();

    /// Adds an attribute by its qualified name; the key is normalised as described above.
    void addAttribute(std::string_view qualifiedName, std::string_view value);
    /// Adds or replaces a key exactly as given.
    void set(std::string_view key, std::string_view value);
    /// Adds a key only when absent; false when it was there already.
    bool setIfAbsent(std::string_view key, std::string_view value);

    bool contains(std::string_view key) const { return find(key) != nullptr; }
    /// Removes a key and gives its value, or none when absent.
    std::optional<std::string_view> take(std::string_view key);
    /// The same as a QString (what the value readers take).
    std::optional<QString> takeString(std::string_view key);

    /// The entries, in the order their keys first appeared; taken ones are flagged.
    const std::vector<Entry>& entries() const { return entries_; }

private:
    const Entry* find(std::string_view key) const;
    Entry* find(std::string_view key);

    // Past a few dozen entries (hostile input) keys are also indexed, so that adding n
    // attributes stays linear instead of quadratic.
    static constexpr std::size_t kIndexFrom = 32;
    void append(std::string_view key, std::string_view value);

    std::vector<Entry> entries_;
    std::deque<std::string> ownedKeys_;
    std::unordered_map<std::string_view, std::size_t> index_;
};

} // namespace tv
