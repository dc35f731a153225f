// Sign-in and the catalogue answer of books.php, over HTTP.
#include "DemoServiceFixture.h"

#include <algorithm>
#include <fstream>

using nlohmann::ordered_json;

namespace {

// Collections sit in the same object as members such as PATH and SALT and are told apart by their
// keys alone: "101" is kept, "CLASSES" is not. The test for an empty key is needed because a
// search for a non-digit finds nothing there either.
std::vector<std::string> collectionKeys(const ordered_json& answer) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : answer.items())
        if (!key.empty() && key.find_first_not_of("0123456789") == std::string::npos) keys.push_back(key);
    return keys;
}

// Takes the expected salt from the source accounts file, independently of the service's answer. An
// unknown login gives an empty string; a missing or malformed file throws and fails the test.
std::string accountSalt(const std::string& login) {
    std::ifstream in(DemoServiceFixture::sourceDataDir() / "accounts.json");
    const auto doc = nlohmann::json::parse(in);
    for (const auto& account : doc.at("accounts"))
        if (account.at("login") == login) return account.at("salt").get<std::string>();
    return {};
}

// For a refused case only the login and password matter; the test moves on before it looks at the
// last two fields.
struct SignInCase {
    const char* what;
    std::string login;
    std::string password;
    bool accepted;
    std::vector<std::string> collections; // the reference collection 9001 is added where it was built
    bool ownsReference;
};

} // namespace

class SignIn : public DemoServiceFixture {};

TEST_F(SignIn, AnswersEachCredentialWithItsCatalogueOrTheWrongPasswordCode) {
    const SignInCase cases[] = {
        {"demo pupil", "pupil", "tovika", true, {"101", "201", "202"}, true},
        {"second account: the free collection and the two demo ones",
         "olena@example.com",
         "sonechko",
         true,
         {"101", "201", "202"},
         false},
        {"empty credentials: the free catalogue", "", "", true, {"101"}, false},
        {"wrong password", "pupil", "sonechko", false, {}, false},
        {"password differs in case", "pupil", "Tovika", false, {}, false},
        {"password with a trailing blank", "pupil", "tovika ", false, {}, false},
        {"unknown login", "nobody", "tovika", false, {}, false},
        {"login without password", "pupil", "", false, {}, false},
        {"password without login", "", "tovika", false, {}, false},
        {"another account's password", "olena@example.com", "tovika", false, {}, false},
        {"login with a line break", "pupil\nGET /forged 200", "tovika", false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = signIn(c.login, c.password);
        ASSERT_TRUE(answer.is_object());
        if (!c.accepted) {
            // Compares the whole object, so a refusal may carry nothing else, and an unknown login
            // gets exactly the same answer as a wrong password.
            EXPECT_EQ(answer, (ordered_json{{"PRIZNAK", "1"}}));
            continue;
        }
        EXPECT_FALSE(answer.contains("PRIZNAK"));
        auto expected = c.collections;
        if (c.ownsReference && referenceBuilt()) expected.push_back("9001");
        auto keys = collectionKeys(answer);
        // The order of collections is not checked here, so both lists are sorted. They sort as
        // text, which does no harm as long as both are treated alike.
        std::sort(keys.begin(), keys.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys, expected);
        // The free catalogue belongs to no account, so its salt must be empty.
        EXPECT_EQ(answer.at("SALT"), c.login.empty() ? std::string() : accountSalt(c.login));
        EXPECT_EQ(answer.at("PATH"), baseUrl() + "/packages/");
    }
}

TEST_F(SignIn, CatalogueMembersHaveTheTypesTheAppReads) {
    const auto answer = signIn("pupil", "tovika");
    ASSERT_TRUE(answer.is_object());
    // Header members first, in this order, then the collections.
    std::vector<std::string> order;
    for (const auto& [key, value] : answer.items()) order.push_back(key);
    // Protects the begin() + 4 below and asks for at least one member after the four header ones.
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
              (std::vector<std::string>{"PATH", "SALT", "CLASSES", "SUBJECTS"}));

    for (const auto& [number, schoolClass] : answer.at("CLASSES").items()) {
        EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
        EXPECT_TRUE(schoolClass.at("name").at("uk").is_string());
        EXPECT_TRUE(schoolClass.at("name").at("en").is_string());
    }
    const auto& subjects = answer.at("SUBJECTS");
    // Each collection must fit the rest of the answer: its subject and school years have to appear
    // in the lists sent with it, and its cover address is built from its own key. A missing member
    // makes at() throw, which fails the test.
    for (const auto& key : collectionKeys(answer)) {
        SCOPED_TRACE(key);
        const auto& c = answer.at(key);
        EXPECT_TRUE(c.at("NAME").is_string());
        EXPECT_TRUE(subjects.contains(c.at("PREDMET_ID").get<std::string>())) << "subject must be listed";
        EXPECT_EQ(c.at("PICTURES"), baseUrl() + "/covers/" + key + ".png");
        EXPECT_EQ(c.at("LANG"), "українська");
        ASSERT_TRUE(c.at("YEAR").is_array());
        for (const auto& year : c.at("YEAR"))
            EXPECT_TRUE(answer.at("CLASSES").contains(year.get<std::string>())) << "class must be listed";
        // The numbers travel as strings, so each is fetched as a string and then converted. A JSON
        // number in its place would throw, as would text that does not begin with a number.
        EXPECT_GT(std::stod(c.at("VERSION").get<std::string>()), 0.0);
        EXPECT_GT(std::stoi(c.at("TASK_COUNT").get<std::string>()), 0);
        // Any whole number will do here, zero and negative ones included.
        EXPECT_NO_THROW((void)std::stoi(c.at("HACK").get<std::string>()));
    }
    // The title carries the line-break marker that the app turns into ". ".
    EXPECT_NE(answer.at("101").at("NAME").get<std::string>().find("&lt;/br&gt;"), std::string::npos);
}
