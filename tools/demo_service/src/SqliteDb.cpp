/*
 * Wraps an SQLite connection and its statements so that they are released by destructors and
 * errors become exceptions. A statement is prepared, bound, stepped through its rows, and reset
 * before it is bound and run again. Statements must be destroyed before their SqliteDb, because
 * sqlite3_close refuses to close a connection that still has some.
 */
#include "SqliteDb.h"

#include <sqlite3.h>

#include <stdexcept>

namespace tovika::demo {
namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

} // namespace

// Compiles only the first statement of `sql`; exec() handles several.
SqliteDb::Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        fail(db_, "prepare");
}

SqliteDb::Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

SqliteDb::Statement& SqliteDb::Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so `value` need not outlive this call.
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(db_, "bind");
    return *this;
}

SqliteDb::Statement& SqliteDb::Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

SqliteDb::Statement& SqliteDb::Statement::bindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

bool SqliteDb::Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "step");
}

void SqliteDb::Statement::run() {
    while (step()) {}
}

void SqliteDb::Statement::reset() {
    // Bindings survive a reset: a parameter not bound again keeps its last value.
    sqlite3_reset(stmt_);
}

std::string SqliteDb::Statement::text(int column) const {
    // The text is fetched first, as that call may convert the value and so change its byte count.
    // NULL reads as an empty string.
    const auto* data = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

std::int64_t SqliteDb::Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

bool SqliteDb::Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

SqliteDb::SqliteDb(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // A failed open can still leave a handle, and no destructor runs after a throwing
        // constructor. The message is copied first, since it belongs to the handle.
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
    // Waits up to 5 seconds for another connection's lock before reporting busy.
    sqlite3_busy_timeout(db_, 5000);
}

SqliteDb::~SqliteDb() {
    sqlite3_close(db_);
}

void SqliteDb::exec(std::string_view sql) {
    char* error = nullptr;
    // sqlite3_exec needs a terminating NUL, which a string_view does not promise.
    const std::string statement(sql);
    if (sqlite3_exec(db_, statement.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sql: " + message);
    }
}

SqliteDb::Statement SqliteDb::prepare(std::string_view sql) {
    return Statement(db_, sql);
}

} // namespace tovika::demo
