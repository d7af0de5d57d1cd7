// A thin RAII layer over the SQLite C API: a connection, its prepared statements and the
// error that carries the engine's own message.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// A failed SQLite call. what() is the engine's own error text, so that it can be shown to the
// user or written to standard error as it stands.
class Error : public std::runtime_error
{
public:
    Error(int code, const std::string &message);

    // The extended result code; primary_code() strips the extended bits.
    int code() const { return code_; }
    int primary_code() const { return code_ & 0xff; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int code_;
};

// A prepared statement. Parameters are 1-based, as in SQLite; columns are 0-based.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql, bool persistent);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QString &text);
    void bind(int index, std::int64_t value);

    // Advances to the next row; false when the statement is done. Throws Error on failure.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    // Makes the statement ready for the next use and drops the bound values.
    void reset();

    std::int64_t column_int64(int column) const;
    QString column_text(int column) const;

private:
    [[noreturn]] void fail(int rc) const;

    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
};

// A statement borrowed from the connection's cache for one use: it is reset when the borrow
// ends, so the next user always starts from a clean statement even after an exception.
class CachedStatement
{
public:
    explicit CachedStatement(Statement &statement) : statement_(&statement) {}
    ~CachedStatement() { statement_->reset(); }
    CachedStatement(const CachedStatement &) = delete;
    CachedStatement &operator=(const CachedStatement &) = delete;

    Statement *operator->() const { return statement_; }
    Statement &operator*() const { return *statement_; }

private:
    Statement *statement_;
};

class Connection
{
public:
    // Opens (and creates when absent) the database at path for reading and writing.
    explicit Connection(const QString &path);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool is_open() const { return db_ != nullptr; }
    sqlite3 *handle() const { return db_; }

    // Runs one or more statements that take no parameters.
    void execute(const char *sql);

    // A statement prepared on first use and kept for the connection's life. sql must be a
    // fixed text of the program: the cache is keyed on it.
    CachedStatement cached(const char *sql);

    void set_busy_timeout(int milliseconds);

    // Finalizes the cached statements and closes the connection; safe to call twice.
    void close();

private:
    sqlite3 *db_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
};

} // namespace db
