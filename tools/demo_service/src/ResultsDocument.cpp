#include "ResultsDocument.h"

#include <algorithm>
#include <cctype>

namespace tovika::demo {
namespace {

using nlohmann::json;

bool allDigits(std::string_view text, std::size_t maxLength) {
    return !text.empty() && text.size() <= maxLength &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Ids arrive as text from the app, but a number is just as clear; anything else is not an id.
std::optional<std::string> digitsOf(const json& value, std::size_t maxLength) {
    std::string text;
    if (value.is_string())
        text = value.get<std::string>();
    else if (value.is_number_unsigned())
        text = std::to_string(value.get<std::uint64_t>());
    else
        return std::nullopt;
    if (!allDigits(text, maxLength)) return std::nullopt;
    return text;
}

std::optional<int> markOf(const json& value) {
    std::optional<std::string> digits = digitsOf(value, 1);
    if (!digits) return std::nullopt;
    const int mark = (*digits)[0] - '0';
    if (mark < 2 || mark > 4) return std::nullopt;
    return mark;
}

} // namespace

std::optional<std::vector<ReportedBook>> ResultsDocument::parse(std::string_view text) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("books") || !doc["books"].is_array())
        return std::nullopt;
    std::vector<ReportedBook> books;
    for (const auto& item : doc["books"]) {
        if (!item.is_object() || !item.contains("book_ID")) continue;
        const auto code = digitsOf(item["book_ID"], 9);
        if (!code) continue;
        ReportedBook book;
        book.book = std::stoi(*code);
        if (item.contains("task") && item["task"].is_array()) {
            for (const auto& task : item["task"]) {
                if (!task.is_object() || !task.contains("task_ID") || !task.contains("mark")) continue;
                const auto id = digitsOf(task["task_ID"], 18);
                const auto mark = markOf(task["mark"]);
                if (id && mark) book.marks.push_back({*id, *mark});
            }
        }
        books.push_back(std::move(book));
    }
    return books;
}

nlohmann::ordered_json ResultsDocument::answer(const std::vector<std::pair<int, std::vector<TaskState>>>& books) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [code, tasks] : books) {
        nlohmann::ordered_json taskList = nlohmann::ordered_json::array();
        for (const auto& state : tasks) {
            nlohmann::ordered_json task = {{"task_ID", state.task}};
            if (state.mark) task["mark"] = std::to_string(*state.mark);
            if (state.homework) task["home"] = *state.homework;
            taskList.push_back(std::move(task));
        }
        list.push_back({{"book_ID", std::to_string(code)}, {"task", std::move(taskList)}});
    }
    return {{"books", std::move(list)}};
}

} // namespace tovika::demo
