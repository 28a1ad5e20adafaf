// Turning sqlite3 result codes into StoreError: the kind from the primary
// result code, a message that names the database file, says what was being
// done and carries sqlite3's own explanation.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "sql_message.h"
#include "store.h"

namespace zurav::store::sqlite {

// The kind of failure a sqlite3 result code (primary or extended) stands for.
ErrorKind kind_for_result(int result_code);

// The error for a call on `db` that returned `result_code`. `path` is the
// database file; `context` says what was being done ("running SELECT ...").
// `db` may be null (then sqlite3's generic text for the code is used).
StoreError sqlite_error(sqlite3* db, int result_code, const std::string& path,
                        std::string_view context);

// The error for sqlite3_open_v2 failing on `path`: looks at the file system
// to say whether the folder or the file is missing.
StoreError open_error(sqlite3* db, int result_code, const std::string& path,
                      bool create_if_missing);

}  // namespace zurav::store::sqlite
