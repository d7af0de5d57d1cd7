// The file's own code read whole when it opens: every function that an expression of its
// schema can call (triggers, views, CHECK constraints, generated columns, defaults, indexes on
// expressions and partial indexes' conditions) must be one whose work the program can bound.
#pragma once

namespace db {

class Connection;

// Whether the work of the SQL function named grows no faster than its arguments and its result,
// which the engine's length limit bounds: the only functions the file's own code may call.
bool is_bounded_function(const char *name);

// Rebuilds the schema of conn's file in a scratch database in memory under an authorizer, which
// sees each function as the expression calling it is compiled: CHECK, generated, default and
// index expressions as their objects are made, a trigger's body as the program's own insert,
// update and delete that fire it are prepared, a view's as it is selected from. Nothing runs,
// and the file is only read. Throws Error with Cause::unbounded_call naming the function and the
// object that calls it, or with Cause::foreign when an object can't be made again at all.
void check_schema_code(Connection &conn);

} // namespace db
