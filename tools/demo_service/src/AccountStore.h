#pragma once

#include "PasswordHasher.h"
#include "SqliteDb.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovika::demo {

/// One pupil's account: the login, the password record and the collections it may use
/// besides the free ones.
struct Account {
    std::string login;
    PasswordRecord password;
    std::vector<int> collections;
    /// Tasks set as homework when the account is first brought in, as (collection, task id).
    std::vector<std::pair<int, std::string>> homework;
};

/// What the service knows of one task of one account.
struct TaskState {
    std::string task;            ///< the task id, decimal digits
    std::optional<int> mark;     ///< the best mark reported, 2 to 4
    std::optional<int> homework; ///< the homework marker, when the task is set as homework
};

/// One mark reported by a device.
struct ReportedMark {
    std::string task; ///< task id, decimal digits
    int mark = 0;     ///< 2 to 4
};

/// One collection of a device's report with the marks it carries.
struct ReportedBook {
    int book = 0;
    std::vector<ReportedMark> marks;
};

/// Accounts, marks and homework in one SQLite file. Safe to use from several threads.
class AccountStore {
public:
    /// Tasks stored per account and collection at most; far above any real collection, so
    /// that a client cannot grow one account's marks (and every answer about them) without end.
    static constexpr std::size_t defaultMaxTasksPerCollection = 5000;

    explicit AccountStore(const std::filesystem::path& dbFile,
                          std::size_t maxTasksPerCollection = defaultMaxTasksPerCollection);

    /// Reads the accounts of a data file ({"accounts": [...]}); throws on a malformed file.
    static std::vector<Account> readAccountsFile(const std::filesystem::path& file);
    /// True for a login the service accepts: 1 to 254 bytes of UTF-8, no control characters.
    static bool isValidLogin(std::string_view login);
    /// True for a password that can be checked: UTF-8 without control characters (a NUL would
    /// end the password early in other software, so "tovika\0\0" must not count as "tovika").
    static bool isValidPassword(std::string_view password);

    /// Adds the accounts that the database does not hold yet, with their homework; known
    /// logins keep their data (homework a teacher took away stays away).
    void seed(const std::vector<Account>& accounts);
    /// Adds the account or replaces the one with the same login.
    void put(const Account& account);
    std::optional<Account> find(const std::string& login) const;
    /// The account when the login exists and the password is right, otherwise none.
    std::optional<Account> authenticate(const std::string& login, std::string_view password) const;

    /// Keeps, for every reported task, the better of the stored mark and the reported one.
    /// All marks go in one transaction: a sign-out may carry thousands of them. A mark for a
    /// new task of a collection that already holds the most tasks allowed is not stored;
    /// returns how many were refused so.
    std::size_t recordMarks(const std::string& login, const std::vector<ReportedBook>& books);
    /// Sets the homework marker of a task; a marker of 0 takes the homework away.
    void setHomework(const std::string& login, int book, const std::string& task, int marker);
    /// The tasks of one collection with a mark or homework, in task number order.
    std::vector<TaskState> tasks(const std::string& login, int book) const;

private:
    std::size_t maxTasksPerCollection_;
    mutable std::mutex mutex_;
    mutable SqliteDb db_;
};

} // namespace tovika::demo
