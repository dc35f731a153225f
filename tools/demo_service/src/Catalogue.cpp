/*
 * Loads subjects, classes and collections from JSON, checks that they fit together, and builds the
 * catalogue answer from them. Loading comes first, then keepAvailable() may narrow the list, and
 * lookups and answers work on what is left. Nothing here locks, and narrowing moves the elements
 * of the vector, so it has to be done before other threads read the catalogue or anyone keeps a
 * pointer from find().
 */
#include "Catalogue.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>

namespace tovika::demo {

using nlohmann::ordered_json;

// Subjects and classes are read before the collections because each collection is checked against
// them. An exception at any point discards the half-built catalogue.
Catalogue Catalogue::fromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    const auto doc = ordered_json::parse(in);
    Catalogue catalogue;
    for (const auto& subject : doc.at("subjects")) {
        const auto code = subject.at("code").get<std::string>();
        catalogue.subjects_[code] = {{"name", subject.at("name")}};
    }
    // The class numbers are also kept as integers for the check below, since classes_ is keyed by
    // their text form.
    std::set<int> classNumbers;
    for (const auto& schoolClass : doc.at("classes")) {
        const int number = schoolClass.at("number").get<int>();
        classNumbers.insert(number);
        catalogue.classes_[std::to_string(number)] = {{"name", schoolClass.at("name")}};
    }
    std::set<int> codes;
    for (const auto& item : doc.at("collections")) {
        Collection c;
        c.code = item.at("code").get<int>();
        c.name = item.at("name").get<std::string>();
        c.subject = item.at("subject").get<std::string>();
        c.language = item.at("language").get<std::string>();
        c.classes = item.at("classes").get<std::vector<int>>();
        c.version = item.at("version").get<std::string>();
        c.taskCount = item.at("taskCount").get<int>();
        c.place = item.at("place").get<int>();
        c.free = item.value("free", false);
        // insert() reports false in .second when the code is already there, so one lookup both
        // records the code and finds a repeat. Unique codes matter because find() stops at the
        // first match and answer() uses the code as a member name.
        if (c.code <= 0 || !codes.insert(c.code).second)
            throw std::runtime_error("collection code missing, not positive or repeated: " + std::to_string(c.code));
        if (!catalogue.subjects_.contains(c.subject))
            throw std::runtime_error("collection " + std::to_string(c.code) + " names an unknown subject");
        for (int number : c.classes)
            if (!classNumbers.count(number))
                throw std::runtime_error("collection " + std::to_string(c.code) + " names an unknown class");
        catalogue.collections_.push_back(std::move(c));
    }
    return catalogue;
}

std::vector<int> Catalogue::keepAvailable(const std::filesystem::path& contentDir) {
    std::vector<int> dropped;
    // The predicate also collects the codes it drops. With the error_code overload, a path that
    // cannot be examined counts as missing instead of throwing.
    std::erase_if(collections_, [&](const Collection& c) {
        std::error_code error;
        const bool present = std::filesystem::is_regular_file(contentDir / (std::to_string(c.code) + ".zip"), error);
        if (!present) dropped.push_back(c.code);
        return !present;
    });
    return dropped;
}

const Collection* Catalogue::find(int code) const {
    const auto it =
        std::find_if(collections_.begin(), collections_.end(), [code](const Collection& c) { return c.code == code; });
    // Points into collections_, so it holds only while the vector is unchanged. An unknown code
    // gives nullptr, which callers must check.
    return it == collections_.end() ? nullptr : &*it;
}

std::vector<int> Catalogue::freeCodes() const {
    std::vector<int> codes;
    for (const auto& c : collections_)
        if (c.free) codes.push_back(c.code);
    return codes;
}

// Collections appear in the order of the given codes, after the four fixed members. Their names
// are decimal digits and so cannot clash with those members.
ordered_json Catalogue::answer(const std::vector<int>& codes, std::string_view packagesUrl, std::string_view coversUrl,
                               std::string_view salt) const {
    ordered_json out = ordered_json::object();
    out["PATH"] = std::string(packagesUrl);
    out["SALT"] = std::string(salt);
    out["CLASSES"] = classes_;
    out["SUBJECTS"] = subjects_;
    for (int code : codes) {
        const Collection* c = find(code);
        const std::string key = std::to_string(code);
        // Skips unknown codes and the repeats of a code already written.
        if (!c || out.contains(key)) continue;
        ordered_json years = ordered_json::array();
        // Numbers go out as JSON strings here and below, so class 3 becomes "3".
        for (int number : c->classes) years.push_back(std::to_string(number));
        // The cover address is plain joining: code 9001 adds "9001.png" to coversUrl, which
        // therefore has to bring its own closing slash.
        out[key] = {
            {"NAME", c->name},
            {"PREDMET_ID", c->subject},
            {"PICTURES", std::string(coversUrl) + key + ".png"},
            {"LANG", c->language},
            {"YEAR", years},
            {"VERSION", c->version},
            {"TASK_COUNT", std::to_string(c->taskCount)},
            {"HACK", std::to_string(c->place)},
        };
    }
    return out;
}

} // namespace tovika::demo
