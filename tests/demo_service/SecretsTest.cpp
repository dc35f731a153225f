// Passwords: stored only as salted PBKDF2 records, never in the log or the database.
#include "DemoServiceFixture.h"

#include "PasswordHasher.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using tovika::demo::DemoService;
using tovika::demo::PasswordHasher;
using tovika::demo::PasswordRecord;

namespace {

// Walks the whole directory instead of opening the database by name, so side files next to it are
// searched too. Binary mode keeps the bytes as they are on disk.
std::string readAll(const fs::path& dir) {
    std::string all;
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
        std::ifstream in(item.path(), std::ios::binary);
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

} // namespace

TEST(PasswordRecords, VerifyOnlyTheirOwnPasswordAndNeverHoldIt) {
    const std::string password = "Пароль з пробілом & знаками=%";
    // The same password is hashed twice, so any difference between the two records comes from the
    // salt. 20000 rounds are accepted here while 1000 throw at the end of the test, so the lower
    // bound lies between them.
    const PasswordRecord first = PasswordHasher::hash(password, 20000);
    const PasswordRecord second = PasswordHasher::hash(password, 20000);
    EXPECT_NE(first.salt, second.salt) << "each record has its own salt";
    EXPECT_NE(first.hash, second.hash);
    EXPECT_EQ(first.hash.size(), 64u);
    EXPECT_EQ(first.hash.find(password), std::string::npos);

    PasswordRecord tampered = first;
    // Swaps the first character for one that is sure to differ: '0' becomes '1', anything else
    // becomes '0'.
    tampered.hash[0] = tampered.hash[0] == '0' ? '1' : '0';
    PasswordRecord weakened = first;
    weakened.iterations = 1;
    PasswordRecord truncated = first;
    // Keeps the first 32 of 64 characters, all of them correct, so a comparison that stopped at
    // the shorter length would wrongly accept the record.
    truncated.hash.resize(32);
    struct Case {
        const char* what;
        std::string password;
        PasswordRecord record;
        bool accepted;
    };
    // The second case shows that verify() works from the salt inside the record it is given: the
    // other record has a different hash, yet accepts the same password.
    const Case cases[] = {
        {"right password", password, first, true},        {"right password, other record", password, second, true},
        {"one letter off", password + " ", first, false}, {"empty password", "", first, false},
        {"tampered key", password, tampered, false},      {"record with too few rounds", password, weakened, false},
        {"truncated key", password, truncated, false},
    };
    for (const auto& c : cases) EXPECT_EQ(PasswordHasher::verify(c.password, c.record), c.accepted) << c.what;
    EXPECT_THROW(PasswordHasher::hash(password, 1000), std::invalid_argument);
}

TEST(LogLines, ShowMethodPathLoginAndStatusWithControlCharactersDefused) {
    struct Case {
        const char* login;
        std::string expected;
    };
    // Each control character becomes one '?', so a line break in a login cannot start a second log
    // line. An empty login drops the whole "login=" part. A login of 70 characters is cut to its
    // first 64 and marked with "...".
    const Case cases[] = {
        {"pupil", "GET /api3/books.php login=pupil 200"},
        {"", "GET /api3/books.php 200"},
        {"pupil\nGET /forged 200", "GET /api3/books.php login=pupil?GET /forged 200 200"},
        {"a\x1b[31mred\x7f", "GET /api3/books.php login=a?[31mred? 200"},
        {"0123456789012345678901234567890123456789012345678901234567890123456789",
         "GET /api3/books.php login=0123456789012345678901234567890123456789012345678901234567890123... 200"},
    };
    for (const auto& c : cases) EXPECT_EQ(DemoService::logLine("GET", "/api3/books.php", c.login, 200), c.expected);
}

class Secrets : public DemoServiceFixture {};

TEST_F(Secrets, NoPasswordReachesTheLogOrTheDatabase) {
    const std::string password = "Zq7-unique-Pass";
    const std::string wrong = "Wrong-Zq7-Guess";
    std::string out;
    // The password goes in on standard input, ended by a line break, and is not among the
    // arguments.
    ASSERT_EQ(cli({"add-account", "--data-dir", dataDir().string(), "--login", "dmytro", "--collections", "101"},
                  password + "\n", &out),
              0)
        << out;
    EXPECT_EQ(out.find(password), std::string::npos) << "the printed record holds no password";
    // Shows that the output really is the record; without this, the check above would also pass on
    // empty output.
    EXPECT_TRUE(ordered_json::parse(out).contains("hash"));

    // From here to the last post the service gets six requests: three sign-ins and three posts.
    // Both a right and a wrong password go through each of the two ways in, because a refused
    // password must stay out of the log as well.
    ASSERT_FALSE(signIn("dmytro", password).contains("PRIZNAK"));
    EXPECT_EQ(signIn("dmytro", wrong), (ordered_json{{"PRIZNAK", "1"}}));
    ASSERT_FALSE(signIn("pupil", "tovika").contains("PRIZNAK"));
    const auto books = ordered_json::parse(R"([{"book_ID":"101","task":[{"task_ID":"11","mark":"4"}]}])");
    EXPECT_EQ(postForm("/api3/check_uncript.php", form("dmytro", password, books, "true")).first, 200);
    EXPECT_EQ(postForm("/api3/update_uncript.php", form("dmytro", password, books)).first, 200);
    EXPECT_EQ(postForm("/api3/update_uncript.php", form("dmytro", wrong, books)).second,
              (ordered_json{{"PRIZNAK", "1"}}));

    // Six lines, one for each request above. A request added to this test must raise both numbers.
    const auto lines = logLines(6);
    ASSERT_EQ(lines.size(), 6u);
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_NE(line.find(" login="), std::string::npos) << "each request is logged with its login";
        // "pass=" catches a logged query or form even where the password's value would be written
        // in an encoded form.
        for (const std::string& secret : {password, wrong, std::string("tovika"), std::string("pass=")})
            EXPECT_EQ(line.find(secret), std::string::npos) << secret;
    }
    const std::string stored = readAll(dataDir());
    // Guards the loop below: if nothing had been read, every search for a secret would succeed
    // without proving anything.
    ASSERT_NE(stored.find("dmytro"), std::string::npos) << "the database was read";
    for (const std::string& secret : {password, wrong, std::string("tovika"), std::string("sonechko")})
        EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
}

TEST_F(Secrets, AddAccountRefusesWhatItCannotStoreSafely) {
    const std::string dir = dataDir().string();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
    };
    // The NUL case passes its length of 8, since a plain literal would end at "sec". The overlong
    // login is written as two literals because the 'a' after \xaf would otherwise be read as
    // another hex digit.
    const Case cases[] = {
        {"empty password", {"add-account", "--data-dir", dir, "--login", "ivan"}, "\n"},
        {"no password at all", {"add-account", "--data-dir", dir, "--login", "ivan"}, ""},
        {"no login", {"add-account", "--data-dir", dir}, "secret\n"},
        {"login with a line break", {"add-account", "--data-dir", dir, "--login", "iv\nan"}, "secret\n"},
        {"login that is not UTF-8", {"add-account", "--data-dir", dir, "--login", "iv\xff\xfe"}, "secret\n"},
        {"login with an overlong form",
         {"add-account", "--data-dir", dir, "--login",
          "iv\xc0\xaf"
          "an"},
         "secret\n"},
        {"password with a NUL", {"add-account", "--data-dir", dir, "--login", "ivan"}, std::string("sec\0ret\n", 8)},
        {"password with a tab", {"add-account", "--data-dir", dir, "--login", "ivan"}, "sec\tret\n"},
        {"collections that are not codes",
         {"add-account", "--data-dir", dir, "--login", "ivan", "--collections", "101,x"},
         "secret\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(cli(c.args, c.input), 0);
    }
    // Several refused cases used "ivan" with "secret", so an account stored in spite of the error
    // would let this sign-in through.
    EXPECT_EQ(signIn("ivan", "secret"), (ordered_json{{"PRIZNAK", "1"}}));
    // Nothing was stored for any of them, the login that is not UTF-8 included.
    for (const std::string login : {"ivan", "iv\xff\xfe",
                                    "iv\xc0\xaf"
                                    "an"})
        EXPECT_EQ(cli({"marks", "--data-dir", dir, "--login", login}), 1) << "no account " << login;
}
