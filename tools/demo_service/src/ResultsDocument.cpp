/*
 * Turns the JSON text a device sends into a list of books with their marks, and builds the JSON
 * that goes back. Parsing is event driven: the JSON library calls ReportReader for keys, values
 * and brackets, a stack of levels tells where in the document an event falls, and a book joins the
 * result when its object closes. A bad id or mark drops just that book or task; malformed or too
 * deeply nested JSON, or a missing list of books, gives no result at all.
 */
#include "ResultsDocument.h"

#include <algorithm>
#include <cctype>

namespace tovika::demo {
namespace {

using nlohmann::json;

// The length limit keeps later conversions in range. The lambda takes unsigned char because
// isdigit is undefined for negative char values.
bool allDigits(std::string_view text, std::size_t maxLength) {
    return !text.empty() && text.size() <= maxLength &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Reads the document as a stream of events straight into the reported marks, without
// building a tree: a tree of a 4 MB document can take hundreds of megabytes, and a
// document nested deeper than a results document ever is stops the reading at once.
class ReportReader : public nlohmann::json_sax<json> {
public:
    // An empty list of books is complete; a document without the list, or with something other
    // than an array in its place, is not.
    bool complete() const { return booksFound_ && !broken_; }
    std::vector<ReportedBook> take() { return std::move(books_); }

    bool null() override { return scalar(std::nullopt); }
    bool boolean(bool) override { return scalar(std::nullopt); }
    bool number_integer(number_integer_t) override { return scalar(std::nullopt); }
    // Turned into text so that 4 and "4" take the same path; -4 and 4.0 arrive as other events and
    // count as invalid.
    bool number_unsigned(number_unsigned_t value) override { return scalar(std::to_string(value)); }
    bool number_float(number_float_t, const string_t&) override { return scalar(std::nullopt); }
    bool string(string_t& value) override { return scalar(std::move(value)); }
    bool binary(binary_t&) override { return scalar(std::nullopt); }
    bool key(string_t& value) override {
        key_ = std::move(value);
        return true;
    }
    bool start_object(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    enum class Level : std::uint8_t { Root, Books, Book, Tasks, Task, Other };

    Level parent() const { return levels_.empty() ? Level::Other : levels_.back(); }

    bool open(bool array) {
        // With sixteen containers open the seventeenth is refused; returning false makes the
        // parser stop.
        if (levels_.size() >= ResultsDocument::maxDepth) return false;
        if (levels_.empty()) {
            if (array) return false;
            levels_.push_back(Level::Root);
            return true;
        }
        Level level = Level::Other;
        const Level up = parent();
        if (array && up == Level::Root && key_ == "books") {
            level = Level::Books;
            booksFound_ = true;
        } else if (!array && up == Level::Books) {
            level = Level::Book;
            // Cleared here because close() has moved the previous book away, or left its marks
            // behind when its id was bad.
            book_ = {};
            bookId_.reset();
        } else if (array && up == Level::Book && key_ == "task") {
            level = Level::Tasks;
        } else if (!array && up == Level::Tasks) {
            level = Level::Task;
            taskId_.reset();
            mark_.reset();
        } else {
            scalar(std::nullopt); // a container where an id or a mark belongs is no id or mark
        }
        levels_.push_back(level);
        return true;
    }

    // Judges a task or a book only when its object ends, since the id may follow the mark or the
    // task list. If an id or mark key repeats, its last value counts.
    bool close() {
        const Level level = parent();
        levels_.pop_back();
        if (level == Level::Task && taskId_ && mark_) {
            const auto id = digits(*taskId_, 18);
            const auto mark = digits(*mark_, 1);
            // "4" is stored as '4' - '0' = 4, while "1", "5" and "44" are dropped. The task id
            // stays text, so its leading zeros survive.
            if (id && mark && (*mark)[0] >= '2' && (*mark)[0] <= '4') book_.marks.push_back({*id, (*mark)[0] - '0'});
        }
        if (level == Level::Book && bookId_) {
            if (const auto code = digits(*bookId_, 9)) {
                // Nine digits at most, so even 999999999 fits a 32-bit int and stoi cannot throw;
                // "0101" becomes 101.
                book_.book = std::stoi(*code);
                books_.push_back(std::move(book_));
            }
        }
        return true;
    }

    // A value that is neither text nor an unsigned number is kept as "" so that it
    // counts as present and invalid.
    bool scalar(std::optional<std::string> value) {
        const Level up = parent();
        // A document that is a bare value, such as 5, has no open level and is refused.
        if (levels_.empty()) return false;
        if (up == Level::Root && key_ == "books") broken_ = true;
        if (up == Level::Book && key_ == "book_ID") bookId_ = value.value_or("");
        if (up == Level::Task && key_ == "task_ID") taskId_ = value.value_or("");
        if (up == Level::Task && key_ == "mark") mark_ = value.value_or("");
        return true;
    }

    static std::optional<std::string> digits(const std::string& text, std::size_t maxLength) {
        if (!allDigits(text, maxLength)) return std::nullopt;
        return text;
    }

    std::vector<Level> levels_;
    std::string key_;
    bool booksFound_ = false;
    bool broken_ = false;
    std::vector<ReportedBook> books_;
    ReportedBook book_;
    std::optional<std::string> bookId_;
    std::optional<std::string> taskId_;
    std::optional<std::string> mark_;
};

} // namespace

std::optional<std::vector<ReportedBook>> ResultsDocument::parse(std::string_view text) {
    ReportReader reader;
    if (!json::sax_parse(text, &reader) || !reader.complete()) return std::nullopt;
    return reader.take();
}

// Books and tasks keep the order they are given in, and ordered_json writes keys in the order they
// were added.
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
