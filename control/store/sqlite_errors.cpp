/*
 * Builds StoreError values from sqlite3 result codes and returns them for the caller to throw.
 * open_error handles SQLITE_CANTOPEN by inspecting the file system and passes other codes to
 * sqlite_error, which words its message by the kind from kind_for_result. Both read the handle's
 * last error, so they must run before it is closed or used for another call.
 */
#include "sqlite_errors.h"

#include "sqlite_connection.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace zurav::store::sqlite {

namespace {

std::string quoted(const std::string& path) { return "'" + path + "'"; }

std::string engine_text(sqlite3* db, int result_code) {
  // sqlite3_errmsg describes the latest call on the handle, not result_code itself.
  return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result_code);
}

// The folder part of a path ("." for a bare file name).
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/a.db" the cut below would leave an empty name, which stat cannot find.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// What the file system says about an unopenable path, in words.
std::string open_problem(sqlite3* db, const std::string& path, bool create_if_missing) {
  struct stat info {};
  const std::string folder = folder_of(path);
  // The folder is checked before the file, because a missing folder would make stat on the file
  // fail with ENOENT too.
  if (stat(folder.c_str(), &info) != 0) {
    if (errno == ENOENT) return "its folder " + quoted(folder) + " does not exist";
    return "its folder " + quoted(folder) + " cannot be read: " + std::strerror(errno);
  }
  if (!S_ISDIR(info.st_mode)) return quoted(folder) + " is not a folder";
  if (stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) {
      return create_if_missing ? "the file cannot be created in its folder " + quoted(folder)
                               : "the file does not exist (`zurav init` creates a site)";
    }
    return std::strerror(errno);
  }
  if (S_ISDIR(info.st_mode)) return "it is a folder, not a file";
  // The stat calls above may have changed errno, so the cause comes from the value sqlite3 kept; 0
  // means it kept none.
  const int system_error = db != nullptr ? sqlite3_system_errno(db) : 0;
  if (system_error != 0) return std::strerror(system_error);
  return "the file cannot be opened for reading and writing";
}

}  // namespace

ErrorKind kind_for_result(int result_code) {
  // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5, SQLITE_BUSY.
  switch (result_code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ErrorKind::Busy;
    case SQLITE_CONSTRAINT:
      return ErrorKind::Constraint;
    case SQLITE_CANTOPEN:
      return ErrorKind::CannotOpen;
    case SQLITE_NOTADB:
      return ErrorKind::NotADatabase;
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
      return ErrorKind::Io;
    default:
      // Plain SQLITE_ERROR, such as a missing table, lands here; next_sequence_value relies on
      // that to recognise a database without zv_sequence.
      return ErrorKind::Misuse;
  }
}

StoreError sqlite_error(sqlite3* db, int result_code, const std::string& path,
                        std::string_view context) {
  const ErrorKind kind = kind_for_result(result_code);
  // Copied into a string now, so later calls on the handle cannot change the text.
  const std::string engine = engine_text(db, result_code);
  const std::string doing(context);
  std::string message;
  switch (kind) {
    case ErrorKind::Busy:
      // blocked_by_this_program takes open_lock, so a caller must not already hold it. It knows
      // only handles registered by the SqliteConnection constructor; a busy failure before that is
      // put down to another seat.
      message = "the database file " + quoted(path) +
                (db != nullptr && blocked_by_this_program(db)
                     ? " is busy: this program holds a transaction on another connection to it"
                     : " is busy: it is locked by another seat") +
                " (" + doing + ": " + engine + ")";
      break;
    case ErrorKind::Constraint:
      message = doing + " on the database file " + quoted(path) +
                " broke a constraint: " + engine;
      break;
    case ErrorKind::CannotOpen:
      message = "cannot open the database file " + quoted(path) + " (" + doing + ": " +
                engine + ")";
      break;
    case ErrorKind::NotADatabase:
      message = "the file " + quoted(path) + " is not a database (" + engine + ")";
      break;
    case ErrorKind::Io:
      // Three primary codes share the kind Io, so the code is looked at again to tell a full disk
      // and a read-only file from other failures.
      if ((result_code & 0xff) == SQLITE_FULL) {
        message = "the disk holding the database file " + quoted(path) + " is full";
      } else if ((result_code & 0xff) == SQLITE_READONLY) {
        message = "the database file " + quoted(path) + " cannot be written: it is read-only";
      } else {
        message = "input/output error on the database file " + quoted(path);
      }
      message += " (" + doing + ": " + engine + ")";
      break;
    default:
      message = doing + " failed on the database file " + quoted(path) + ": " + engine;
      break;
  }
  return StoreError(kind, message);
}

StoreError open_error(sqlite3* db, int result_code, const std::string& path,
                      bool create_if_missing) {
  // Masked as in kind_for_result, so extended forms of SQLITE_CANTOPEN also get the file system's
  // explanation.
  if ((result_code & 0xff) != SQLITE_CANTOPEN) {
    return sqlite_error(db, result_code, path, "opening");
  }
  return StoreError(ErrorKind::CannotOpen,
                    "cannot open the database file " + quoted(path) + ": " +
                        open_problem(db, path, create_if_missing) + " (" +
                        engine_text(db, result_code) + ")");
}

}  // namespace zurav::store::sqlite
