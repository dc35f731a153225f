#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tovika::demo {

/// One collection on offer: its code, its catalogue fields and whether it is free
/// (shown to a device that nobody has signed in on).
struct Collection {
    int code = 0;
    std::string name;
    std::string subject;  ///< code of a subject of the catalogue
    std::string language; ///< the language's Ukrainian name, as the service writes it
    std::vector<int> classes;
    std::string version; ///< decimal text, e.g. "1.0"
    int taskCount = 0;
    int place = 0; ///< position in the catalogue, lowest first
    bool free = false;
};

/// The subjects, classes and collections the service offers, read from a data file,
/// and the catalogue answer built from them.
class Catalogue {
public:
    /// Reads {"subjects": [...], "classes": [...], "collections": [...]}; throws when the
    /// file is malformed or a collection names a subject or class that is not listed.
    static Catalogue fromFile(const std::filesystem::path& file);

    /// Drops the collections whose archive "<code>.zip" is missing from the directory,
    /// so that no catalogue offers a package that cannot be downloaded. Returns their codes.
    std::vector<int> keepAvailable(const std::filesystem::path& contentDir);

    const std::vector<Collection>& collections() const { return collections_; }
    const Collection* find(int code) const;
    /// The codes of the free collections.
    std::vector<int> freeCodes() const;

    /// The catalogue answer for the given collections (unknown codes are skipped):
    /// "PATH", "SALT", "CLASSES", "SUBJECTS", then one member per collection.
    nlohmann::ordered_json answer(const std::vector<int>& codes, std::string_view packagesUrl,
                                  std::string_view coversUrl, std::string_view salt) const;

private:
    nlohmann::ordered_json subjects_ = nlohmann::ordered_json::object();
    nlohmann::ordered_json classes_ = nlohmann::ordered_json::object();
    std::vector<Collection> collections_;
};

} // namespace tovika::demo
