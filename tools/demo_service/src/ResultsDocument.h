#pragma once

#include "AccountStore.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovika::demo {

/// The "text" document that devices send with a results check or a mark report,
/// and the answer that carries marks and homework back.
class ResultsDocument {
public:
    /// Reads {"books": [{"book_ID": "101", "task": [{"task_ID": "5", "mark": "4"}]}]}.
    /// None when the text is not such a document. A book whose id is not a decimal code is
    /// skipped; so is a task whose id is not decimal digits or whose mark is not 2, 3 or 4
    /// (as a number or as decimal text): 1 means not done and is never stored.
    /// The document is read as it is parsed, never held as a tree, and nesting deeper than
    /// `maxDepth` makes it malformed.
    static std::optional<std::vector<ReportedBook>> parse(std::string_view text);

    /// A results document nests five deep; anything far deeper is not one.
    static constexpr std::size_t maxDepth = 16;

    /// {"books": [{"book_ID": "101", "task": [{"task_ID": "5", "mark": "4", "home": 1}]}]}:
    /// ids and marks as text, the homework marker as a number; a task without a mark has no
    /// "mark", one without homework no "home".
    static nlohmann::ordered_json answer(const std::vector<std::pair<int, std::vector<TaskState>>>& books);
};

} // namespace tovika::demo
