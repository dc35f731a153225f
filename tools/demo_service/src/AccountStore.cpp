/*
 * Keeps accounts, marks and homework in two SQLite tables and decides which logins and passwords
 * are acceptable. At start the accounts of a data file are read and seeded; later a request is
 * authenticated through find() and then reads or changes task rows. One row per login, collection
 * and task carries both the mark and the homework marker, with NULL for whichever is absent.
 * Methods that use the database after construction lock the same non-recursive mutex, so none of
 * them may call another while holding it.
 */
#include "AccountStore.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace tovika::demo {
namespace {

// Codes 9001 and 9002 become "9001,9002". No codes give an empty string, which the NOT NULL column
// still accepts.
std::string joinCodes(const std::vector<int>& codes) {
    std::string out;
    for (int code : codes) {
        if (!out.empty()) out += ',';
        out += std::to_string(code);
    }
    return out;
}

// Reverses joinCodes(). Empty pieces are skipped, so an empty string gives no codes; a piece that
// does not start with a number makes std::stoi throw.
std::vector<int> splitCodes(const std::string& text) {
    std::vector<int> codes;
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ','))
        if (!piece.empty()) codes.push_back(std::stoi(piece));
    return codes;
}

} // namespace

AccountStore::AccountStore(const std::filesystem::path& dbFile, std::size_t maxTasksPerCollection)
    : maxTasksPerCollection_(maxTasksPerCollection), db_(dbFile) {
    // Existing tables and their rows stay as they are on a later start. The inserts into accounts
    // name no columns, so their five values depend on this column order, and the upserts into
    // tasks need its three-column primary key as their conflict target.
    db_.exec("CREATE TABLE IF NOT EXISTS accounts("
             " login TEXT PRIMARY KEY, salt TEXT NOT NULL, iterations INTEGER NOT NULL,"
             " hash TEXT NOT NULL, collections TEXT NOT NULL);"
             "CREATE TABLE IF NOT EXISTS tasks("
             " login TEXT NOT NULL, book INTEGER NOT NULL, task TEXT NOT NULL,"
             " mark INTEGER, home INTEGER, PRIMARY KEY(login, book, task));");
}

// The limit counts bytes, not characters: a Cyrillic letter takes two of the 254.
bool AccountStore::isValidLogin(std::string_view login) {
    return !login.empty() && login.size() <= 254 && isValidPassword(login);
}

// Walks the text one encoded character at a time and stops at the first bad one. An empty text
// passes, so a caller that needs a non-empty one has to check that itself.
bool AccountStore::isValidPassword(std::string_view text) {
    // UTF-8 as it is written: no overlong forms, no surrogates, nothing past U+10FFFF.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t point = 0;
        // The high bits of the first byte give the length, its low bits the start of the code
        // point, and each following byte adds six bits. For D0 96 that is 0x10, then (0x10 << 6) |
        // 0x16 = 0x416.
        if ((c & 0xe0) == 0xc0) {
            length = 2;
            point = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            length = 3;
            point = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            length = 4;
            point = c & 0x07;
        } else {
            // A continuation byte without a lead byte, or a byte from 0xf8 up, cannot start a
            // character.
            return false;
        }
        // Must come before the loop below, which would otherwise read past the end of a text cut
        // off inside a character.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            point = (point << 6) | (next & 0x3f);
        }
        // Indexed by length, which is 2 to 4 here, so the first two entries only fill places. C0
        // 80 decodes to 0, below the 0x80 that two bytes must reach, and is refused as an overlong
        // NUL.
        static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < smallest[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) return false;
        // C1 control characters are control characters too.
        if (point >= 0x80 && point <= 0x9f) return false;
        i += length;
    }
    return true;
}

// Either the whole file is accepted or an exception leaves and no account is returned. The members
// "collections" and "homework" may be absent and then count as empty; the others are required.
std::vector<Account> AccountStore::readAccountsFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    const auto doc = nlohmann::json::parse(in);
    std::vector<Account> accounts;
    for (const auto& item : doc.at("accounts")) {
        Account account;
        account.login = item.at("login").get<std::string>();
        if (!isValidLogin(account.login)) throw std::runtime_error("bad login in " + file.string());
        account.password.salt = item.at("salt").get<std::string>();
        account.password.iterations = item.at("iterations").get<int>();
        account.password.hash = item.at("hash").get<std::string>();
        account.collections = item.value("collections", std::vector<int>{});
        // Homework is written as the task's mark key, as the homework command takes it.
        static const std::regex key("([0-9]+)tt([0-9]+)");
        for (const auto& task : item.value("homework", std::vector<std::string>{})) {
            std::smatch match;
            // The whole string has to match: "9001tt501" gives collection 9001 and task "501". The
            // task stays text, while std::stoi throws if the collection number does not fit an
            // int.
            if (!std::regex_match(task, match, key))
                throw std::runtime_error("bad homework " + task + " in " + file.string());
            account.homework.emplace_back(std::stoi(match[1].str()), match[2].str());
        }
        accounts.push_back(std::move(account));
    }
    return accounts;
}

void AccountStore::seed(const std::vector<Account>& accounts) {
    std::lock_guard lock(mutex_);
    for (const auto& account : accounts) {
        auto known = db_.prepare("SELECT 1 FROM accounts WHERE login = ?");
        known.bind(1, account.login);
        // A login already stored is left alone completely, including its homework, so seeding
        // again at each start changes nothing for it.
        if (known.step()) continue;
        // Homework goes in before the account because no transaction joins the two. If the process
        // stops in between, the login is still unknown and the next start repeats the work, which
        // the upsert allows; in the other order the homework would be lost for good.
        for (const auto& [book, task] : account.homework) {
            db_.prepare("INSERT INTO tasks(login, book, task, home) VALUES(?, ?, ?, 1)"
                        " ON CONFLICT(login, book, task) DO UPDATE SET home = excluded.home")
                .bind(1, account.login)
                .bind(2, std::int64_t{book})
                .bind(3, task)
                .run();
        }
        // Another process on the same file may add the login after the check above; its row then
        // wins.
        auto st = db_.prepare("INSERT OR IGNORE INTO accounts VALUES(?, ?, ?, ?, ?)");
        st.bind(1, account.login)
            .bind(2, account.password.salt)
            .bind(3, std::int64_t{account.password.iterations})
            .bind(4, account.password.hash)
            .bind(5, joinCodes(account.collections))
            .run();
    }
}

// Replaces the password record and collections together. Rows in tasks are not touched, and
// account.homework is not stored here.
void AccountStore::put(const Account& account) {
    std::lock_guard lock(mutex_);
    auto st = db_.prepare("INSERT OR REPLACE INTO accounts VALUES(?, ?, ?, ?, ?)");
    st.bind(1, account.login)
        .bind(2, account.password.salt)
        .bind(3, std::int64_t{account.password.iterations})
        .bind(4, account.password.hash)
        .bind(5, joinCodes(account.collections))
        .run();
}

// Leaves the homework list of the result empty; current homework is read with tasks().
std::optional<Account> AccountStore::find(const std::string& login) const {
    std::lock_guard lock(mutex_);
    auto st = db_.prepare("SELECT salt, iterations, hash, collections FROM accounts WHERE login = ?");
    st.bind(1, login);
    if (!st.step()) return std::nullopt;
    Account account;
    account.login = login;
    // Result columns count from 0, while bound parameters count from 1.
    account.password = {st.text(0), static_cast<int>(st.integer(1)), st.text(2)};
    account.collections = splitCodes(st.text(3));
    return account;
}

std::optional<Account> AccountStore::authenticate(const std::string& login, std::string_view password) const {
    // The key derivation runs outside the lock: it is the slow part, and other
    // requests need not wait for it.
    auto account = isValidLogin(login) && isValidPassword(password) ? find(login) : std::nullopt;
    if (!account) {
        // Malformed input and unknown logins both end up here, and the caller gets the same empty
        // result as for a wrong password.
        PasswordHasher::burnVerification();
        return std::nullopt;
    }
    if (!PasswordHasher::verify(password, account->password)) return std::nullopt;
    return account;
}

std::size_t AccountStore::recordMarks(const std::string& login, const std::vector<ReportedBook>& books) {
    std::lock_guard lock(mutex_);
    std::size_t refused = 0;
    // Takes the write lock at once, so no other process can change the rows between the count and
    // the inserts that rely on it.
    db_.exec("BEGIN IMMEDIATE");
    try {
        // A row made by homework alone has a NULL mark, and SQLite's two-argument max() returns
        // NULL if either side is NULL, hence the coalesce. A stored 4 stays 4 when a 3 is
        // reported, and the homework marker is not touched.
        auto upsert =
            db_.prepare("INSERT INTO tasks(login, book, task, mark) VALUES(?, ?, ?, ?)"
                        " ON CONFLICT(login, book, task) DO UPDATE SET mark = max(coalesce(mark, 0), excluded.mark)");
        auto known = db_.prepare("SELECT 1 FROM tasks WHERE login = ? AND book = ? AND task = ?");
        auto count = db_.prepare("SELECT count(*) FROM tasks WHERE login = ? AND book = ?");
        for (const auto& book : books) {
            count.bind(1, login).bind(2, std::int64_t{book.book});
            // Counts every row of the collection, including those that hold only homework.
            std::size_t stored = count.step() ? static_cast<std::size_t>(count.integer(0)) : 0;
            count.reset();
            for (const auto& mark : book.marks) {
                known.bind(1, login).bind(2, std::int64_t{book.book}).bind(3, mark.task);
                const bool exists = known.step();
                // The statements are reused for each mark, and SQLite refuses new bindings on a
                // statement that has been stepped but not reset.
                known.reset();
                // Only new tasks count against the limit; a known task can be updated even when
                // the collection is full. With a limit of 2 and one row stored, two new tasks lead
                // to one insert and one refusal. A task repeated in the report is found the second
                // time, because the query sees rows of its own transaction.
                if (!exists) {
                    if (stored >= maxTasksPerCollection_) {
                        ++refused;
                        continue;
                    }
                    ++stored;
                }
                upsert.bind(1, login)
                    .bind(2, std::int64_t{book.book})
                    .bind(3, mark.task)
                    .bind(4, std::int64_t{mark.mark});
                upsert.run();
                upsert.reset();
            }
        }
        db_.exec("COMMIT");
    } catch (...) {
        // A failing rollback is swallowed so that the rethrow below passes on the first error,
        // which tells what went wrong.
        try {
            db_.exec("ROLLBACK");
        } catch (const std::exception&) {
            // The failed statement may have ended the transaction already.
        }
        throw;
    }
    return refused;
}

// Neither the login nor the task limit is checked here. Setting a marker keeps a mark the row
// already has.
void AccountStore::setHomework(const std::string& login, int book, const std::string& task, int marker) {
    std::lock_guard lock(mutex_);
    if (marker != 0) {
        db_.prepare("INSERT INTO tasks(login, book, task, home) VALUES(?, ?, ?, ?)"
                    " ON CONFLICT(login, book, task) DO UPDATE SET home = excluded.home")
            .bind(1, login)
            .bind(2, std::int64_t{book})
            .bind(3, task)
            .bind(4, std::int64_t{marker})
            .run();
        return;
    }
    db_.prepare("UPDATE tasks SET home = NULL WHERE login = ? AND book = ? AND task = ?")
        .bind(1, login)
        .bind(2, std::int64_t{book})
        .bind(3, task)
        .run();
    // Runs after the marker is cleared and removes the row only if it has no mark either. A task
    // with mark 4 therefore stays, and one that was only homework disappears from tasks() and from
    // the count in recordMarks().
    db_.prepare("DELETE FROM tasks WHERE login = ? AND book = ? AND task = ? AND mark IS NULL AND home IS NULL")
        .bind(1, login)
        .bind(2, std::int64_t{book})
        .bind(3, task)
        .run();
}

std::vector<TaskState> AccountStore::tasks(const std::string& login, int book) const {
    std::lock_guard lock(mutex_);
    // Ids are text, so plain sorting would put "10" before "9". Sorting by length first gives
    // number order for ids without leading zeros.
    auto st = db_.prepare("SELECT task, mark, home FROM tasks WHERE login = ? AND book = ?"
                          " ORDER BY length(task), task");
    st.bind(1, login).bind(2, std::int64_t{book});
    std::vector<TaskState> out;
    while (st.step()) {
        TaskState state;
        state.task = st.text(0);
        // NULL stays an empty optional, so a task without a mark can be told from one with a
        // number.
        if (!st.isNull(1)) state.mark = static_cast<int>(st.integer(1));
        if (!st.isNull(2)) state.homework = static_cast<int>(st.integer(2));
        out.push_back(std::move(state));
    }
    return out;
}

} // namespace tovika::demo
