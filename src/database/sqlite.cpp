// The SQLite RAII layer: see sqlite.h.
#include "sqlite.h"

#include "schema_code.h"
#include "temp_space.h"
#include "utf8_text.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <time.h>

namespace db {

namespace {

// The calling thread's CPU time: work done, which a pause of the process does not add to.
std::chrono::nanoseconds cpu_time()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

Error::Error(int code, const std::string &message) : Error(code, message, cause_of_code(code)) {}

Error::Error(int code, const std::string &message, Cause cause)
    : std::runtime_error(message), code_(code), cause_(cause)
{}

Cause Error::cause_of_code(int code)
{
    // The engine finds a file moved or replaced under it when it is about to write, and calls
    // it read-only: it won't write into a file nobody finds at the path any more.
    if (code == SQLITE_READONLY_DBMOVED)
        return Cause::moved;
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Cause::busy;
    case SQLITE_READONLY:
        return Cause::read_only;
    case SQLITE_FULL:
        return Cause::disk_full;
    case SQLITE_IOERR:
        return Cause::io;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Cause::corrupt;
    case SQLITE_CANTOPEN:
        return Cause::cant_open;
    case SQLITE_NOMEM:
        return Cause::out_of_memory;
    default:
        return Cause::other;
    }
}

bool Error::is_statement_error() const
{
    return primary_code() == SQLITE_ERROR && cause_ != Cause::busy;
}

Statement::Statement(Connection &conn, const char *sql, bool persistent) : conn_(conn)
{
    // The persistent flag tells SQLite the statement will be reused many times, so it keeps it
    // out of the lookaside memory meant for short-lived objects.
    const unsigned int flags = persistent ? SQLITE_PREPARE_PERSISTENT : 0;
    // Preparing can wait too: it may read the schema, and FTS5 reads its own tables.
    const int rc = conn_.guarded(
        [&] { return sqlite3_prepare_v3(conn_.db_, sql, -1, flags, &stmt_, nullptr); });
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        conn_.fail();
    }
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

void Statement::bind(int index, const QString &text)
{
    // SQLITE_TRANSIENT: SQLite takes its own copy, the QByteArray dies with this call.
    const QByteArray utf8 = text.toUtf8();
    if (sqlite3_bind_text(stmt_, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        conn_.fail();
}

void Statement::bind(int index, const Value &value)
{
    int rc = SQLITE_OK;
    switch (value.type_) {
    case SQLITE_INTEGER:
        rc = sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(value.integer_));
        break;
    case SQLITE_FLOAT:
        rc = sqlite3_bind_double(stmt_, index, value.real_);
        break;
    case SQLITE_TEXT:
        // The bytes as they were, valid UTF-8 or not: the engine stores text without looking.
        rc = sqlite3_bind_text64(stmt_, index, value.bytes_.data(), value.bytes_.size(),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    case SQLITE_BLOB:
        rc = sqlite3_bind_blob64(stmt_, index, value.bytes_.data(), value.bytes_.size(),
                                 SQLITE_TRANSIENT);
        break;
    default:
        rc = sqlite3_bind_null(stmt_, index);
        break;
    }
    if (rc != SQLITE_OK)
        conn_.fail();
}

void Statement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(value)) != SQLITE_OK)
        conn_.fail();
}

bool Statement::step()
{
    const int rc = conn_.guarded([&] { return sqlite3_step(stmt_); });
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    conn_.fail();
}

void Statement::run()
{
    while (step()) {
    }
}

void Statement::reset()
{
    // The result of reset repeats the last step's error, which was already reported.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::column_int64(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

QString Statement::column_text(int column) const
{
    return text_from_utf8(column_utf8(column));
}

std::string_view Statement::column_utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return std::string_view(text, static_cast<std::size_t>(size));
}

Value Statement::column_value(int column) const
{
    Value value;
    value.set_ = true;
    value.type_ = sqlite3_column_type(stmt_, column);
    switch (value.type_) {
    case SQLITE_INTEGER:
        value.integer_ = sqlite3_column_int64(stmt_, column);
        break;
    case SQLITE_FLOAT:
        value.real_ = sqlite3_column_double(stmt_, column);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // Read as a blob, text is its bytes unconverted.
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(stmt_, column));
        const int size = sqlite3_column_bytes(stmt_, column);
        if (size > 0)
            value.bytes_.assign(bytes, static_cast<std::size_t>(size));
        break;
    }
    default:
        break;
    }
    return value;
}

Value Value::of_text(const QString &text)
{
    Value value;
    value.set_ = true;
    value.type_ = SQLITE_TEXT;
    value.bytes_ = text.toStdString();
    return value;
}

bool Value::same_as(const Value &other) const
{
    if (set_ != other.set_ || type_ != other.type_)
        return false;
    switch (type_) {
    case SQLITE_INTEGER:
        return integer_ == other.integer_;
    case SQLITE_FLOAT:
        return std::memcmp(&real_, &other.real_, sizeof real_) == 0;
    default:
        return bytes_ == other.bytes_;
    }
}

QString Value::text() const
{
    switch (type_) {
    case SQLITE_INTEGER:
        return QString::number(integer_);
    case SQLITE_FLOAT:
        return QString::number(real_, 'g', 15);
    default:
        return text_from_utf8(bytes_);
    }
}

WriteTransaction::WriteTransaction(Connection &conn)
    : conn_(conn), nested_(!sqlite3_get_autocommit(conn.handle()))
{
    // Inside a caller's own transaction (a tool or a test that writes many notes at once) the
    // change is a savepoint of it: undone on its own, committed with the rest.
    conn_.execute(nested_ ? "SAVEPOINT change" : "BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction()
{
    // A failed statement may have rolled the transaction back already.
    if (!open_ || sqlite3_get_autocommit(conn_.handle()))
        return;
    sqlite3_exec(conn_.handle(), nested_ ? "ROLLBACK TO change; RELEASE change" : "ROLLBACK",
                 nullptr, nullptr, nullptr);
}

void WriteTransaction::commit()
{
    // A reader of another connection can hold the commit back; it waits like any statement,
    // and a commit that fails leaves the transaction to be rolled back.
    conn_.execute(nested_ ? "RELEASE change" : "COMMIT");
    open_ = false;
}

Connection::Connection(const QString &path)
{
    const QByteArray name = path.toUtf8();
    // One connection, one thread: the window's, which runs every statement to its end. Without
    // the engine's mutexes each step of a long result costs two lock round trips less.
    // For the whole process, so that every statement, the checks a file passes as it opens
    // included, is held to it: a small file from elsewhere can declare structures of any size.
    sqlite3_hard_heap_limit64(memory_limit);
    const int rc = sqlite3_open_v2(name.constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   temp_space::vfs_name());
    if (rc != SQLITE_OK) {
        // Even a failed open hands back a handle that holds the message and must be closed.
        const Error error(db_ ? sqlite3_extended_errcode(db_) : rc,
                          db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        throw error;
    }
    sqlite3_extended_result_codes(db_, 1);
    // A notebook may come from anywhere, and its schema with it. Defensive mode keeps SQL from
    // writing the schema or the index's shadow tables by hand; no note or row of ours comes
    // near 64 MiB; the triggers of a notebook nest one deep.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, 64 * 1024 * 1024);
    sqlite3_limit(db_, SQLITE_LIMIT_TRIGGER_DEPTH, 10);
    // Every few thousand instructions of the engine's machine: cheap, and often enough to
    // interrupt a statement within milliseconds of its bound.
    sqlite3_progress_handler(db_, 4096, &Connection::on_progress, this);
    // One call of a function is one step of the engine, and the progress handler never sees
    // inside it: the file's own code may call only functions whose work stays small.
    sqlite3_set_authorizer(db_, &Connection::on_authorize, this);
    // Temporary space for twice the notebook, and never less than 256 MiB.
    struct stat file
    {};
    const std::int64_t size = stat(name.constData(), &file) == 0 ? file.st_size : 0;
    temp_space::set_limit(std::max<std::int64_t>(256LL * 1024 * 1024, 2 * size));
    // Two copies of the program must not nap in step; any value but zero will do for xorshift.
    jitter_state_ =
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) |
        1u;
}

Connection::~Connection()
{
    close();
}

template <typename Call> int Connection::guarded(Call call)
{
    lock_timed_out_ = false;
    work_interrupted_ = false;
    denied_call_.clear();
    temp_space::clear();
    // The thread's CPU clock is a system call on some machines: read from the progress
    // handler, when the call has done some work, not at every step of a long result.
    work_clock_started_ = false;
    const int rc = call();
    set_waiting(false);
    return rc;
}

void Connection::fail() const
{
    // sqlite3_errmsg describes the most recent failure on the connection, which is more
    // specific than sqlite3_errstr (it names the FTS5 syntax error, the missing table, ...).
    const int code = sqlite3_extended_errcode(db_);
    // A refused call says no more than "not authorized"; what was refused, and where, is ours.
    if (!denied_call_.empty())
        throw Error(code, "the file's " + denied_call_ + ", whose work has no bound",
                    Cause::unbounded_call);
    // Read before the cause, which may look at the file.
    const std::string message = sqlite3_errmsg(db_);
    throw Error(code, message, cause_of_failure(code));
}

Cause Connection::cause_of_failure(int code) const
{
    // A lock that outlasted the wait can surface with another text or code: FTS5 reads its
    // configuration while a statement is prepared, and the engine reports that failed read as
    // "vtable constructor failed".
    if (lock_timed_out_)
        return Cause::busy;
    if (work_interrupted_)
        return file_has_code_ && file_has_code_() ? Cause::runaway : Cause::overlong;
    if (!denied_call_.empty())
        return Cause::unbounded_call;
    if (temp_space::exceeded())
        return Cause::temp_space;
    const Cause cause = Error::cause_of_code(code);
    if (cause == Cause::io && at_file_size_limit())
        return Cause::file_too_large;
    if (cause == Cause::out_of_memory && past_memory_limit())
        return Cause::memory_bound;
    // The bound on growth is reported by the engine as a full disk; a disk with room enough
    // tells them apart.
    if (cause == Cause::disk_full && growth_bounded_ && may_still_grow())
        return Cause::growth_bound;
    // A newer format shows as a read-only file, a damaged one or a plain error.
    if ((cause == Cause::read_only || cause == Cause::corrupt || cause == Cause::other ||
         cause == Cause::cant_open) &&
        header_is_newer())
        return Cause::newer_format;
    return cause;
}

bool Connection::file_has_moved() const
{
    if (!db_)
        return false;
    int moved = 0;
    // The system's VFS compares the path's file with the one it holds open.
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
        return false;
    return moved != 0;
}

bool Connection::past_memory_limit()
{
    // The engine notes the largest allocation asked of it before it checks the limit, so a
    // request the limit refused is still seen here.
    sqlite3_int64 current = 0;
    sqlite3_int64 largest = 0;
    sqlite3_status64(SQLITE_STATUS_MALLOC_SIZE, &current, &largest, 1);
    return sqlite3_memory_used() + largest >= memory_limit;
}

bool Connection::header_is_newer() const
{
    const char *name = sqlite3_db_filename(db_, "main");
    if (!name || !*name)
        return false;
    std::FILE *file = std::fopen(name, "rb");
    if (!file)
        return false;
    unsigned char header[100] = {};
    const std::size_t read = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    static const char magic[] = "SQLite format 3";
    if (read < sizeof header ||
        std::string_view(reinterpret_cast<const char *>(header), 16) != std::string_view(magic, 16))
        return false;
    // The write and read versions (1 and 2 are all that exist yet), and the schema format (4
    // at most).
    const unsigned schema_format = (unsigned(header[44]) << 24) | (unsigned(header[45]) << 16) |
                                   (unsigned(header[46]) << 8) | unsigned(header[47]);
    return header[18] > 2 || header[19] > 2 || schema_format > 4;
}

bool Connection::may_still_grow() const
{
    const char *name = sqlite3_db_filename(db_, "main");
    if (!name || !*name)
        return false;
    std::string directory = name;
    const std::size_t slash = directory.rfind('/');
    directory = slash == std::string::npos ? "." : directory.substr(0, slash + 1);
    struct statvfs disk
    {};
    if (statvfs(directory.c_str(), &disk) != 0)
        return false;
    const auto free_bytes =
        static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize);
    return free_bytes > growth_limit_;
}

bool Connection::at_file_size_limit() const
{
    // A write past the process's file-size limit fails with EFBIG, which the engine reports as
    // a plain write error without the system's error number; what tells it apart is a file of
    // the notebook standing within a write of that limit.
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    const char *name = sqlite3_db_filename(db_, "main");
    if (!name || !*name)
        return false;
    constexpr off_t largest_write = 64 * 1024;
    for (const char *suffix : {"", "-journal", "-wal"}) {
        struct stat file
        {};
        const std::string path = std::string(name) + suffix;
        if (stat(path.c_str(), &file) == 0 &&
            static_cast<rlim_t>(file.st_size + largest_write) > limit.rlim_cur)
            return true;
    }
    return false;
}

void Connection::execute(const char *sql)
{
    char *message = nullptr;
    const int rc = guarded([&] { return sqlite3_exec(db_, sql, nullptr, nullptr, &message); });
    if (rc != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        const int code = sqlite3_extended_errcode(db_);
        if (!denied_call_.empty())
            throw Error(code, "the file's " + denied_call_ + ", whose work has no bound",
                        Cause::unbounded_call);
        throw Error(code, text, cause_of_failure(code));
    }
}

int Connection::changes() const
{
    return sqlite3_changes(db_);
}

std::int64_t Connection::total_changes() const
{
    return sqlite3_total_changes64(db_);
}

CachedStatement Connection::cached(const char *sql)
{
    auto &slot = cache_[sql];
    if (!slot)
        slot = std::make_unique<Statement>(*this, sql, true);
    return CachedStatement(*slot);
}

void Connection::set_busy_timeout(int milliseconds)
{
    busy_timeout_ms_ = milliseconds;
    sqlite3_busy_handler(db_, milliseconds > 0 ? &Connection::on_busy : nullptr, this);
}

int Connection::on_busy(void *self, int attempts)
{
    // SQLite's own busy_timeout sleeps in growing steps of up to 100 ms, and a connection that
    // sleeps that long misses every short gap between another busy writer's transactions: on a
    // loaded machine it can starve for the whole wait. Retrying every millisecond or so, with a
    // little jitter so that two waiters don't keep colliding, gets through those gaps.
    auto &conn = *static_cast<Connection *>(self);
    using namespace std::chrono;
    const auto now = steady_clock::now();
    if (attempts == 0) {
        conn.wait_started_ = now;
        conn.set_waiting(true);
    }
    const auto limit = conn.wait_started_ + milliseconds(conn.busy_timeout_ms_);
    if (now >= limit) {
        conn.lock_timed_out_ = true;
        return 0;
    }
    // xorshift32: cheap, and good enough to spread the naps over 0.5 to 1.5 ms.
    std::uint32_t &x = conn.jitter_state_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const auto nap = microseconds(500 + x % 1001);
    std::this_thread::sleep_for(std::min<steady_clock::duration>(nap, limit - now));
    return 1;
}

int Connection::on_progress(void *self)
{
    auto &conn = *static_cast<Connection *>(self);
    if (conn.work_limit_.count() <= 0)
        return 0;
    if (!conn.work_clock_started_) {
        conn.work_clock_started_ = true;
        conn.work_deadline_ = cpu_time() + conn.work_limit_;
        return 0;
    }
    if (cpu_time() < conn.work_deadline_)
        return 0;
    conn.work_interrupted_ = true;
    return 1;
}

int Connection::on_authorize(void *self, int action, const char *, const char *fourth, const char *,
                             const char *code)
{
    // Only code of the file's own schema, a trigger or a view, is held to the list; the
    // program's statements name their functions themselves.
    if (action != SQLITE_FUNCTION || !code || !fourth || is_bounded_function(fourth))
        return SQLITE_OK;
    auto &conn = *static_cast<Connection *>(self);
    conn.denied_call_ = std::string(code) + " calls " + fourth + "()";
    return SQLITE_DENY;
}

GrowthBound::GrowthBound(Connection &conn) : conn_(conn)
{
    std::int64_t pages = 0;
    std::int64_t page_size = 512;
    {
        auto size = conn_.cached("SELECT page_count, page_size FROM pragma_page_count(),"
                                 " pragma_page_size()");
        if (size->step()) {
            pages = size->column_int64(0);
            page_size = std::max<std::int64_t>(page_size, size->column_int64(1));
        }
    }
    // Numbers of our own, not text from anywhere: a pragma takes no bound parameter.
    const std::string bound =
        "PRAGMA max_page_count = " + std::to_string(pages + conn_.growth_limit_ / page_size);
    conn_.execute(bound.c_str());
    conn_.growth_bounded_ = true;
}

GrowthBound::~GrowthBound()
{
    conn_.growth_bounded_ = false;
    // The largest count the engine takes; nothing to report should this fail, as the next
    // bound sets it anew.
    sqlite3_exec(conn_.db_, "PRAGMA max_page_count = 4294967294", nullptr, nullptr, nullptr);
}

void Connection::set_waiting(bool waiting)
{
    if (waiting == waiting_)
        return;
    waiting_ = waiting;
    if (wait_observer_)
        wait_observer_(waiting);
}

void Connection::close()
{
    cache_.clear();
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

} // namespace db
