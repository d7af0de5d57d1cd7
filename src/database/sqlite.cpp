// The SQLite RAII layer: see sqlite.h.
#include "sqlite.h"

#include <sqlite3.h>

#include <cstring>

namespace db {

Error::Error(int code, const std::string &message) : std::runtime_error(message), code_(code) {}

namespace {

[[noreturn]] void throw_error(sqlite3 *db, int rc)
{
    // sqlite3_errmsg describes the most recent failure on the connection, which is more
    // specific than sqlite3_errstr (it names the FTS5 syntax error, the missing table, ...).
    const char *message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    throw Error(code, message);
}

} // namespace

Statement::Statement(sqlite3 *db, const char *sql, bool persistent) : db_(db)
{
    // The persistent flag tells SQLite the statement will be reused many times, so it keeps it
    // out of the lookaside memory meant for short-lived objects.
    const unsigned int flags = persistent ? SQLITE_PREPARE_PERSISTENT : 0;
    const int rc = sqlite3_prepare_v3(db_, sql, -1, flags, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw_error(db_, rc);
    }
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

void Statement::fail(int rc) const
{
    throw_error(db_, rc);
}

void Statement::bind(int index, const QString &text)
{
    // SQLITE_TRANSIENT: SQLite takes its own copy, the QByteArray dies with this call.
    const QByteArray utf8 = text.toUtf8();
    const int rc = sqlite3_bind_text(stmt_, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(rc);
}

void Statement::bind(int index, std::int64_t value)
{
    const int rc = sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(value));
    if (rc != SQLITE_OK)
        fail(rc);
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(rc);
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
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    QString result = QString::fromUtf8(text, size);
    // fromUtf8 drops one leading byte-order mark; in stored text it is a character like any
    // other and must come back.
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        result.prepend(QChar(0xFEFF));
    // fromUtf8 reserves a unit per byte; Cyrillic text needs half of that, and a long list
    // holds on to these strings.
    result.squeeze();
    return result;
}

Connection::Connection(const QString &path)
{
    const QByteArray name = path.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // Even a failed open hands back a handle that holds the message and must be closed.
        const Error error(db_ ? sqlite3_extended_errcode(db_) : rc,
                          db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        throw error;
    }
    sqlite3_extended_result_codes(db_, 1);
}

Connection::~Connection()
{
    close();
}

void Connection::execute(const char *sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw Error(sqlite3_extended_errcode(db_), text);
    }
}

CachedStatement Connection::cached(const char *sql)
{
    auto &slot = cache_[sql];
    if (!slot)
        slot = std::make_unique<Statement>(db_, sql, true);
    return CachedStatement(*slot);
}

void Connection::set_busy_timeout(int milliseconds)
{
    sqlite3_busy_timeout(db_, milliseconds);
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
