// A thin RAII layer over the SQLite C API: a connection, its prepared statements and the
// error that carries the engine's own message.
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Connection;

// What a failure comes down to, as far as the user can do something about it.
enum class Cause {
    busy,           // another connection held the lock past the wait
    read_only,      // the file or its directory can't be written
    disk_full,      // no space left on the device
    file_too_large, // the file may not grow (the process's file-size limit)
    io,             // any other input/output error
    corrupt,        // damaged, or not an SQLite database at all
    cant_open,      // the file can't be opened or created
    foreign,        // an SQLite database of another program, whose table notes is not ours
    refused,        // the statement ran but changed nothing (a trigger in the file ignored it)
    altered,        // the file's own code undid or changed what the statement did
    out_of_memory,  // not enough memory for the notes
    runaway,        // the statement worked past its bound: the file's triggers or views run on
    overlong,       // the statement worked past its bound, in a file with no code of its own
    unbounded_call, // the file's triggers or views call a function whose work has no bound
    temp_space,     // the statement needed more temporary space than allowed
    growth_bound,   // one change would have grown the file by more than it may
    ids_exhausted,  // AUTOINCREMENT has no new id left (the counter is at 2^63-1)
    newer_format,   // the file is of a newer format than this SQLite reads or writes
    moved,          // the open file was moved, deleted or replaced by another program
    memory_bound,   // the engine needed more memory than the process allows it
    other,
};

// A failed SQLite call. what() is the engine's own error text, so that it can be shown to the
// user or written to standard error as it stands.
class Error : public std::runtime_error
{
public:
    // The cause is read from the code.
    Error(int code, const std::string &message);
    // For a cause the connection knows better than the code says (a lock that FTS5 reports in
    // words of its own, a write refused by the file-size limit).
    Error(int code, const std::string &message, Cause cause);

    // The extended result code; primary_code() strips the extended bits.
    int code() const { return code_; }
    int primary_code() const { return code_ & 0xff; }
    QString message() const { return QString::fromUtf8(what()); }
    Cause cause() const { return cause_; }

    // A statement the engine refused as written (for instance a search text FTS5 can't parse),
    // as opposed to one that could not run.
    bool is_statement_error() const;

    static Cause cause_of_code(int code);

private:
    int code_;
    Cause cause_;
};

// A value as the engine held it in a row: its type and its bytes, whatever they are (text that
// is not valid UTF-8, a BLOB, a number), kept so that it can be bound again unchanged.
class Value
{
public:
    // No value: the row was not there.
    Value() = default;
    // Text as this program binds it: UTF-8.
    static Value of_text(const QString &text);

    bool is_set() const { return set_; }
    // The same type and the same bytes: a comparison that no collation or conversion of the
    // file's can blur.
    bool same_as(const Value &other) const;
    // For the eye: the value read as text, as the list shows it.
    QString text() const;

private:
    friend class Statement;

    bool set_ = false;
    int type_ = 0;      // SQLite's fundamental datatype
    std::string bytes_; // of text or a BLOB
    std::int64_t integer_ = 0;
    double real_ = 0;
};

// A prepared statement. Parameters are 1-based, as in SQLite; columns are 0-based.
class Statement
{
public:
    Statement(Connection &conn, const char *sql, bool persistent);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QString &text);
    void bind(int index, std::int64_t value);
    // Binds value with its own type and bytes.
    void bind(int index, const Value &value);

    // Advances to the next row; false when the statement is done. Throws Error on failure.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    // Makes the statement ready for the next use and drops the bound values.
    void reset();

    std::int64_t column_int64(int column) const;
    QString column_text(int column) const;
    // The column's text as the engine holds it, valid until the next step or reset.
    std::string_view column_utf8(int column) const;
    // The column's value, type and bytes, copied out of the row.
    Value column_value(int column) const;

private:
    Connection &conn_;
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

    // The most heap the engine may hold, for every connection of the process together: ample
    // for a million notes, and far below what a hostile file's declared sizes would take.
    static constexpr std::int64_t memory_limit = 512LL * 1024 * 1024;

    bool is_open() const { return db_ != nullptr; }
    sqlite3 *handle() const { return db_; }

    // Whether the file this connection has open is no longer the one at its path: moved,
    // deleted or replaced by another program since it was opened.
    bool file_has_moved() const;

    // Runs one or more statements that take no parameters.
    void execute(const char *sql);

    // The number of rows the last finished INSERT, UPDATE or DELETE changed itself (not
    // counting what its triggers did).
    int changes() const;
    // Every row this connection has changed since it was opened, its statements' triggers
    // included: with data_version, which counts only other connections' commits, it tells
    // whether the file can hold anything a reading statement did not see.
    std::int64_t total_changes() const;

    // A statement prepared on first use and kept for the connection's life. sql must be a
    // fixed text of the program: the cache is keyed on it.
    CachedStatement cached(const char *sql);

    // How long a statement waits for another connection's lock before it fails, measured on
    // the clock rather than summed from the naps in between.
    void set_busy_timeout(int milliseconds);
    int busy_timeout() const { return busy_timeout_ms_; }

    // Told true when a statement starts waiting for another connection's lock and false when
    // the wait is over, so that a window can show that it is busy.
    using WaitObserver = std::function<void(bool waiting)>;
    void set_wait_observer(WaitObserver observer) { wait_observer_ = std::move(observer); }
    const WaitObserver &wait_observer() const { return wait_observer_; }

    // How much work one call into the engine may do before it is interrupted (Cause::runaway),
    // counted as the thread's CPU time, so neither the wait for another connection's lock nor
    // a paused or swapping process counts; zero for no bound. A notebook from elsewhere may
    // carry triggers or views that never end.
    void set_work_limit(std::chrono::milliseconds limit) { work_limit_ = limit; }
    std::chrono::milliseconds work_limit() const { return work_limit_; }

    // How many bytes one change may add to the file (Cause::growth_bound past it), for the
    // changes made inside a GrowthBound; a trigger in a file from elsewhere could otherwise
    // fill the disk.
    void set_growth_limit(std::int64_t bytes) { growth_limit_ = bytes; }
    std::int64_t growth_limit() const { return growth_limit_; }

    // Tells whether the file carries triggers or views of its own, beyond the notebook's: a
    // statement cut off at the work bound is blamed on them only then.
    void set_code_check(std::function<bool()> file_has_code)
    {
        file_has_code_ = std::move(file_has_code);
    }
    bool file_has_code() const { return file_has_code_ && file_has_code_(); }

    // Finalizes the cached statements and closes the connection; safe to call twice.
    void close();

private:
    friend class Statement;
    friend class GrowthBound;

    // Every call into the engine that may wait for a lock goes through here: it ends the wait
    // that the call began, and remembers whether the call gave up on the lock.
    template <typename Call> int guarded(Call call);
    // Throws the connection's most recent failure.
    [[noreturn]] void fail() const;
    Cause cause_of_failure(int code) const;
    bool at_file_size_limit() const;
    static int on_busy(void *self, int attempts);
    static int on_progress(void *self);
    static int on_authorize(void *self, int action, const char *third, const char *fourth,
                            const char *database, const char *code);
    void set_waiting(bool waiting);
    bool header_is_newer() const;
    bool may_still_grow() const;
    static bool past_memory_limit();

    sqlite3 *db_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
    int busy_timeout_ms_ = 0;
    WaitObserver wait_observer_;
    bool waiting_ = false;
    bool lock_timed_out_ = false;
    std::chrono::steady_clock::time_point wait_started_;
    std::uint32_t jitter_state_ = 0x9e3779b9u;
    std::chrono::milliseconds work_limit_{30000};
    std::chrono::nanoseconds work_deadline_{0}; // of the thread's CPU time
    bool work_clock_started_ = false;           // work_deadline_ set for the current call
    std::function<bool()> file_has_code_;
    std::string denied_call_; // the function a trigger or view was refused, and where
    bool work_interrupted_ = false;
    std::int64_t growth_limit_ = 64 * 1024 * 1024;
    bool growth_bounded_ = false;
};

// Bounds the growth of the file for the changes made while it lives, from the file's size
// when it was made (PRAGMA max_page_count), and lifts the bound again when it ends.
class GrowthBound
{
public:
    explicit GrowthBound(Connection &conn);
    ~GrowthBound();
    GrowthBound(const GrowthBound &) = delete;
    GrowthBound &operator=(const GrowthBound &) = delete;

private:
    Connection &conn_;
};

// Makes the connection's statements give up at once on another connection's lock while it
// lives: for a read that has something to fall back on and is not worth a wait.
class WithoutWaiting
{
public:
    explicit WithoutWaiting(Connection &conn) : conn_(conn), timeout_(conn.busy_timeout())
    {
        conn_.set_busy_timeout(0);
    }
    ~WithoutWaiting() { conn_.set_busy_timeout(timeout_); }
    WithoutWaiting(const WithoutWaiting &) = delete;
    WithoutWaiting &operator=(const WithoutWaiting &) = delete;

private:
    Connection &conn_;
    int timeout_;
};

// A write transaction: BEGIN IMMEDIATE when it is made (a savepoint inside one already open), which
// waits for another connection's write lock as any statement does, so that what is read inside it
// stays as read until the change is committed. Rolled back when it ends uncommitted, by an
// exception or an early return.
class WriteTransaction
{
public:
    explicit WriteTransaction(Connection &conn);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    void commit();

private:
    Connection &conn_;
    bool nested_;
    bool open_ = true;
};

} // namespace db
