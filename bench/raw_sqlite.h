// The raw engine as the store opens it: the same open flags (no mutex), the
// same pragmas, and texts copied into record fields with memcpy, so that a
// raw baseline costs what the engine costs and nothing more.
#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace zurav::bench {

inline sqlite3* open_raw_sqlite(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::abort();
  }
  sqlite3_busy_timeout(db, 5000);
  for (const char* pragma : {"PRAGMA journal_mode = WAL", "PRAGMA foreign_keys = ON",
                             "PRAGMA synchronous = NORMAL"}) {
    if (sqlite3_exec(db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  }
  return db;
}

// Column `col` into a char[capacity] field: at most capacity - 1 bytes, terminated.
inline void copy_text(sqlite3_stmt* st, int col, char* field, std::size_t capacity) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  std::size_t n = t == nullptr ? 0 : static_cast<std::size_t>(sqlite3_column_bytes(st, col));
  if (n > capacity - 1) n = capacity - 1;
  if (n > 0) std::memcpy(field, t, n);
  field[n] = '\0';
}

}  // namespace zurav::bench
