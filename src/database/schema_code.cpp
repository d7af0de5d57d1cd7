// The file's own code read whole when it opens: see schema_code.h.
#include "schema_code.h"

#include "sqlite.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace db {

namespace {

// Functions whose work grows no faster than their arguments and their result; why each is here
// is in docs/architecture.md ("The file's own code"). Left out are those whose work is the
// product of their arguments' lengths (instr, replace, like, glob, and trim, ltrim and rtrim,
// which compare each character of the text with every character of the set; the authorizer
// can't tell their one-argument form apart), and everything else the file might bring along.
constexpr const char *bounded_functions[] = {
    "abs",
    "avg",
    "changes",
    "char",
    "coalesce",
    "concat",
    "concat_ws",
    "count",
    "date",
    "datetime",
    "format",
    "group_concat",
    "hex",
    "ifnull",
    "iif",
    "julianday",
    "last_insert_rowid",
    "length",
    "likelihood",
    "likely",
    "lower",
    "max",
    "min",
    "nullif",
    "octet_length",
    "printf",
    "quote",
    "random",
    "randomblob",
    "round",
    "sign",
    "strftime",
    "string_agg",
    "substr",
    "substring",
    "sum",
    "time",
    "total",
    "total_changes",
    "typeof",
    "unhex",
    "unicode",
    "unixepoch",
    "unlikely",
    "upper",
    "zeroblob",
};

struct SchemaObject
{
    std::string type;
    std::string name;
    std::string sql;
};

std::string quoted_name(const std::string &name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"')
            quoted += c;
    }
    return quoted + '"';
}

bool starts_with_nocase(const std::string &text, const std::string &prefix)
{
    return text.size() >= prefix.size() &&
           sqlite3_strnicmp(text.c_str(), prefix.c_str(), static_cast<int>(prefix.size())) == 0;
}

// The scratch database and what its authorizer found.
class Scratch
{
public:
    Scratch()
    {
        if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw Error(SQLITE_NOMEM, message);
        }
        sqlite3_set_authorizer(db_, &Scratch::on_authorize, this);
    }
    ~Scratch() { sqlite3_close(db_); }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    // Makes the object again; false when the engine can't.
    bool make(const SchemaObject &object)
    {
        where_ = object.type + " " + object.name;
        return sqlite3_exec(db_, object.sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Prepares sql, which compiles whatever code of the file it reaches, and runs nothing.
    bool prepare(const std::string &sql, const std::string &where)
    {
        where_ = where;
        sqlite3_stmt *statement = nullptr;
        const int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
        sqlite3_finalize(statement);
        return rc == SQLITE_OK;
    }

    std::string message() const { return sqlite3_errmsg(db_); }

    // The first refused call, "trigger t calls instr()"; empty when every call was bounded.
    const std::string &refused() const { return refused_; }

private:
    static int on_authorize(void *self, int action, const char *, const char *function,
                            const char *, const char *code)
    {
        auto &scratch = *static_cast<Scratch *>(self);
        if (action != SQLITE_FUNCTION || !function || is_bounded_function(function))
            return SQLITE_OK;
        if (scratch.refused_.empty()) {
            // Inside a trigger or view the engine names it; otherwise the call belongs to the
            // object being made (its CHECK, generated or index expression).
            scratch.refused_ = (code ? scratch.kind_of(code) + " " + code : scratch.where_) +
                               " calls " + function + "()";
        }
        return SQLITE_DENY;
    }

    std::string kind_of(const std::string &name) const
    {
        for (const SchemaObject &object : *objects)
            if (sqlite3_stricmp(object.name.c_str(), name.c_str()) == 0)
                return object.type;
        return "code";
    }

public:
    const std::vector<SchemaObject> *objects = nullptr;

private:
    sqlite3 *db_ = nullptr;
    std::string where_;
    std::string refused_;
};

std::vector<SchemaObject> read_schema(Connection &conn)
{
    // In the order the objects were made, so each finds what it builds on. The engine's own
    // tables (sqlite_sequence, sqlite_stat1) come with the objects that need them.
    Statement objects(conn,
                      "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL"
                      " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
                      false);
    std::vector<SchemaObject> schema;
    while (objects.step()) {
        schema.push_back({objects.column_text(0).toStdString(),
                          objects.column_text(1).toStdString(),
                          objects.column_text(2).toStdString()});
    }
    return schema;
}

[[noreturn]] void refuse_call(const std::string &call)
{
    throw Error(SQLITE_AUTH, "the file's " + call + ", whose work has no bound",
                Cause::unbounded_call);
}

} // namespace

bool is_bounded_function(const char *name)
{
    for (const char *bounded : bounded_functions) {
        if (sqlite3_stricmp(bounded, name) == 0)
            return true;
    }
    return false;
}

void check_schema_code(Connection &conn)
{
    const std::vector<SchemaObject> schema = read_schema(conn);
    Scratch scratch;
    scratch.objects = &schema;
    // A virtual table makes its own tables again; the file's copies of them are skipped.
    std::vector<std::string> virtual_tables;
    bool has_notes = false;
    for (const SchemaObject &object : schema) {
        bool shadow = false;
        for (const std::string &table : virtual_tables)
            shadow =
                shadow || (object.type == "table" && starts_with_nocase(object.name, table + "_"));
        if (shadow)
            continue;
        if (!scratch.make(object)) {
            if (!scratch.refused().empty())
                refuse_call(scratch.refused());
            throw Error(SQLITE_ERROR,
                        "the file's " + object.type + " " + object.name +
                            " can't be read by this program (" + scratch.message() + ")",
                        Cause::foreign);
        }
        if (object.type == "table" && starts_with_nocase(object.sql, "CREATE VIRTUAL"))
            virtual_tables.push_back(object.name);
        if (object.type == "table" && sqlite3_stricmp(object.name.c_str(), "notes") == 0)
            has_notes = true;
    }
    // What the program itself runs on notes: each fires the triggers it would fire, whose
    // bodies are compiled with it. A statement that can't be prepared at all fails the same way
    // in the program, which says so when it runs.
    if (has_notes) {
        for (const char *statement :
             {"INSERT INTO notes (date, note) VALUES (?, ?)",
              "INSERT INTO notes (id, date, note) VALUES (?, ?, ?)",
              "UPDATE notes SET note = ? WHERE id = ?", "DELETE FROM notes WHERE id = ?"}) {
            if (!scratch.prepare(statement, "code") && !scratch.refused().empty())
                refuse_call(scratch.refused());
        }
    }
    // A column's default is compiled where an insert leaves the column out, without the
    // authorizer: each is compiled here on its own, as the expression the table keeps.
    for (const SchemaObject &object : schema) {
        if (object.type != "table")
            continue;
        Statement defaults(conn,
                           "SELECT dflt_value FROM pragma_table_info(?)"
                           " WHERE dflt_value IS NOT NULL",
                           false);
        defaults.bind(1, QString::fromStdString(object.name));
        while (defaults.step()) {
            if (!scratch.prepare("SELECT " + defaults.column_text(0).toStdString(),
                                 "table " + object.name) &&
                !scratch.refused().empty())
                refuse_call(scratch.refused());
        }
    }
    for (const SchemaObject &object : schema) {
        if (object.type != "view")
            continue;
        if (!scratch.prepare("SELECT * FROM " + quoted_name(object.name), "view " + object.name) &&
            !scratch.refused().empty())
            refuse_call(scratch.refused());
    }
}

} // namespace db
