#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tovika::demo {

/// A thin owner of one SQLite connection and its prepared statements.
/// Every failure throws std::runtime_error with SQLite's message.
class SqliteDb {
public:
    /// A prepared statement; bind parameters by 1-based index, then step through rows.
    class Statement {
    public:
        Statement(sqlite3* db, std::string_view sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        Statement& bind(int index, std::string_view value);
        Statement& bind(int index, std::int64_t value);
        Statement& bindNull(int index);

        /// Runs one step; true while a row is available.
        bool step();
        /// Runs a statement that returns no rows.
        void run();
        /// Makes the statement ready to run again; bindings are replaced by the next bind calls.
        void reset();

        std::string text(int column) const;
        std::int64_t integer(int column) const;
        bool isNull(int column) const;

    private:
        sqlite3* db_;
        sqlite3_stmt* stmt_ = nullptr;
    };

    /// Opens (creating if needed) the database file.
    explicit SqliteDb(const std::filesystem::path& file);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    /// Runs one or more statements without parameters.
    void exec(std::string_view sql);
    Statement prepare(std::string_view sql);

private:
    sqlite3* db_ = nullptr;
};

} // namespace tovika::demo
