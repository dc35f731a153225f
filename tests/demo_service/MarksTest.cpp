// The results check and the single mark report: marks kept per account and task, the best
// one kept, homework markers returned, over HTTP.
#include "DemoServiceFixture.h"

using nlohmann::ordered_json;

namespace {

enum class Call : std::uint8_t { Check, Update, Homework };

struct Step {
    const char* what;
    Call call;
    std::string login;
    std::string password;
    const char* books; // JSON of the "books" array sent, or the homework key
    int status;
    const char* expected; // JSON answer, or the homework marker
};

const std::string pupil = "pupil";
const std::string pupilPass = "tovika";
const std::string olena = "olena@example.com";

} // namespace

class Marks : public DemoServiceFixture {};

TEST_F(Marks, KeepsTheBestMarkPerAccountAndTaskAndReturnsHomework) {
    const Step steps[] = {
        {"sign-in check: nothing stored yet", Call::Check, pupil, pupilPass,
         R"([{"book_ID":"101","task":[]},{"book_ID":"9001","task":[]}])", 200,
         R"({"books":[{"book_ID":"101","task":[]},{"book_ID":"9001","task":[]}]})"},
        {"homework from the accounts file comes with a new account", Call::Check, olena, "sonechko",
         R"([{"book_ID":"201","task":[]},{"book_ID":"202","task":[]}])", 200,
         R"({"books":[{"book_ID":"201","task":[{"task_ID":"1202","home":1}]},{"book_ID":"202","task":[{"task_ID":"2202","home":1}]}]})"},
        {"first report", Call::Update, pupil, pupilPass, R"([{"book_ID":"101","task":[{"task_ID":"11","mark":3}]}])",
         200, R"({"books":[{"book_ID":"101","task":[{"task_ID":"11","mark":"3"}]}]})"},
        {"a worse mark does not replace it", Call::Update, pupil, pupilPass,
         R"([{"book_ID":"101","task":[{"task_ID":"11","mark":2}]}])", 200,
         R"({"books":[{"book_ID":"101","task":[{"task_ID":"11","mark":"3"}]}]})"},
        {"a better mark as text does", Call::Update, pupil, pupilPass,
         R"([{"book_ID":"101","task":[{"task_ID":"11","mark":"4"}]}])", 200,
         R"({"books":[{"book_ID":"101","task":[{"task_ID":"11","mark":"4"}]}]})"},
        {"homework set from the command line", Call::Homework, pupil, "", "101tt21", 0, "1"},
        {"sign-out check hands over every mark", Call::Check, pupil, pupilPass,
         R"([{"book_ID":"101","task":[{"task_ID":"12","mark":"2"},{"task_ID":"11","mark":"3"}]}])", 200,
         R"({"books":[{"book_ID":"101","task":[{"task_ID":"11","mark":"4"},{"task_ID":"12","mark":"2"},{"task_ID":"21","home":1}]}]})"},
        {"marks that are not 2 to 4 and bad ids are not stored", Call::Update, pupil, pupilPass,
         R"([{"book_ID":"101","task":[{"task_ID":"13","mark":1},{"task_ID":"14","mark":5},{"task_ID":"15","mark":"x"},
             {"task_ID":"1a","mark":3},{"task_ID":"16","mark":-3},{"task_ID":"17","mark":3.5},{"task_ID":"18"},
             {"task_ID":"","mark":3},{"task_ID":null,"mark":3}]},{"book_ID":"abc","task":[{"task_ID":"19","mark":3}]}])",
         200,
         R"({"books":[{"book_ID":"101","task":[{"task_ID":"11","mark":"4"},{"task_ID":"12","mark":"2"},{"task_ID":"21","home":1}]}]})"},
        {"another account sees none of them", Call::Check, olena, "sonechko", R"([{"book_ID":"101","task":[]}])", 200,
         R"({"books":[{"book_ID":"101","task":[]}]})"},
        {"a collection the account may not use stores nothing", Call::Update, olena, "sonechko",
         R"([{"book_ID":"9001","task":[{"task_ID":"501","mark":4}]},{"book_ID":"101","task":[{"task_ID":"22","mark":4}]}])",
         200, R"({"books":[{"book_ID":"9001","task":[]},{"book_ID":"101","task":[{"task_ID":"22","mark":"4"}]}]})"},
        {"wrong password: refused, nothing stored", Call::Check, pupil, "sonechko",
         R"([{"book_ID":"101","task":[{"task_ID":"12","mark":"4"}]}])", 200, R"({"PRIZNAK":"1"})"},
        {"a report without its password: refused", Call::Update, pupil, "",
         R"([{"book_ID":"101","task":[{"task_ID":"12","mark":4}]}])", 200, R"({"PRIZNAK":"1"})"},
        {"nobody signed in: the books without marks", Call::Check, "", "",
         R"([{"book_ID":"101","task":[{"task_ID":"12","mark":"4"}]}])", 200,
         R"({"books":[{"book_ID":"101","task":[]}]})"},
        {"nobody signed in: a report belongs to no account", Call::Update, "", "",
         R"([{"book_ID":"101","task":[{"task_ID":"12","mark":4}]}])", 200, R"({"PRIZNAK":"1"})"},
        {"homework taken away", Call::Homework, pupil, "", "101home21", 0, "0"},
        {"the refused reports changed nothing; a repeated book is answered once", Call::Check, pupil, pupilPass,
         R"([{"book_ID":"101","task":[]},{"book_ID":"101","task":[]}])", 200,
         R"({"books":[{"book_ID":"101","task":[{"task_ID":"11","mark":"4"},{"task_ID":"12","mark":"2"}]}]})"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.call == Call::Homework) {
            std::string out;
            ASSERT_EQ(cli({"homework", "--data-dir", dataDir().string(), "--login", step.login, "--task", step.books,
                           "--marker", step.expected},
                          {}, &out),
                      0)
                << out;
            continue;
        }
        const auto books = ordered_json::parse(step.books);
        const auto path = step.call == Call::Check ? "/api3/check_uncript.php" : "/api3/update_uncript.php";
        const auto [status, answer] =
            postForm(path, form(step.login, step.password, books, step.call == Call::Check ? "false" : nullptr));
        EXPECT_EQ(status, step.status);
        EXPECT_EQ(answer, ordered_json::parse(step.expected));
    }
}

TEST_F(Marks, RefusesATextThatIsNotAResultsDocument) {
    // Nesting far deeper than a results document, inside the books or in a member nobody reads.
    const std::string deepInBooks = R"({"books":)" + std::string(40, '[') + std::string(40, ']') + "}";
    const std::string deepElsewhere = R"({"books":[],"x":)" + std::string(40, '[') + std::string(40, ']') + "}";
    const std::string texts[] = {"",
                                 "not json",
                                 "[]",
                                 R"({"books":{}})",
                                 R"({"book":[]})",
                                 "{\"books\":[",
                                 "null",
                                 R"({"books":[]} trailing)",
                                 deepInBooks,
                                 deepElsewhere};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        httplib::Params fields = form(pupil, pupilPass, ordered_json::array(), "false");
        fields.erase("text");
        fields.emplace("text", text);
        const auto [status, answer] = postForm("/api3/check_uncript.php", fields);
        EXPECT_EQ(status, 400);
        EXPECT_EQ(answer, (ordered_json{{"PRIZNAK", "2"}}));
    }
}

TEST_F(Marks, SignOutWithThousandsOfMarksIsStoredWhole) {
    // Far above the 8 KB that a stock form reader accepts: a pupil's whole history.
    ordered_json tasks = ordered_json::array();
    for (int task = 1; task <= 3000; ++task)
        tasks.push_back({{"task_ID", std::to_string(task)}, {"mark", std::to_string(2 + task % 3)}});
    const ordered_json books = ordered_json::array({{{"book_ID", "101"}, {"task", tasks}}});
    ASSERT_GT(form(pupil, pupilPass, books).find("text")->second.size(), 8u * 1024u * 10u);

    const auto [status, answer] = postForm("/api3/check_uncript.php", form(pupil, pupilPass, books, "true"));
    ASSERT_EQ(status, 200);
    const auto& stored = answer.at("books").at(0).at("task");
    ASSERT_EQ(stored.size(), 3000u);
    EXPECT_EQ(stored.at(0), (ordered_json{{"task_ID", "1"}, {"mark", "3"}}));
    EXPECT_EQ(stored.at(2999), (ordered_json{{"task_ID", "3000"}, {"mark", "2"}}));
}

TEST_F(Marks, HomeworkCommandRefusesWhatItCannotSet) {
    const std::string dir = dataDir().string();
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"unknown account", {"homework", "--data-dir", dir, "--login", "nobody", "--task", "101tt21"}},
        {"key without tt or home", {"homework", "--data-dir", dir, "--login", "pupil", "--task", "10121"}},
        {"key with letters in the id", {"homework", "--data-dir", dir, "--login", "pupil", "--task", "101tt2a"}},
        {"collection not in the catalogue", {"homework", "--data-dir", dir, "--login", "pupil", "--task", "555tt1"}},
        {"negative marker", {"homework", "--data-dir", dir, "--login", "pupil", "--task", "101tt21", "--marker", "-1"}},
        {"option without value", {"homework", "--data-dir", dir, "--login"}},
        {"no data directory", {"homework", "--login", "pupil", "--task", "101tt21"}},
        {"unknown command", {"frobnicate", "--data-dir", dir}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        EXPECT_NE(cli(c.args, {}, &out), 0);
        EXPECT_FALSE(out.empty()) << "a refusal says why";
    }
    const auto [status, answer] =
        postForm("/api3/check_uncript.php",
                 form(pupil, pupilPass, ordered_json::parse(R"([{"book_ID":"101","task":[]}])"), "false"));
    EXPECT_EQ(answer, ordered_json::parse(R"({"books":[{"book_ID":"101","task":[]}]})"));
}
