// The settings file shared by the library and the database control.
//
// One file of `key = value` lines (`#` starts a comment), found through
// ZURAV_CONFIG, else $XDG_CONFIG_HOME/zurav/zurav.conf, else
// ~/.config/zurav/zurav.conf. ZURAV_DATABASE overrides the `database` key.
// The file holds the library credentials, so it must be readable by its owner
// only: a group- or world-readable file is refused. It must be a regular file
// (or a symbolic link to one) of at most kMostBytes.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zurav::settings {

// Keys.
constexpr const char* kDatabase = "database";            // SQLite path or postgresql:// URI
constexpr const char* kLoginName = "login.name";          // first library credential
constexpr const char* kLoginKey = "login.key";            // second library credential
constexpr const char* kCodePage = "codepage";             // 65001, 1252, 932, 936, 949, 950
constexpr const char* kBusyTimeoutMs = "store.busy_timeout_ms";
constexpr const char* kConnectTimeoutS = "store.connect_timeout_s";
constexpr const char* kStatementTimeoutMs = "store.statement_timeout_ms";
constexpr const char* kHashCost = "login.hash_cost";      // "interactive" (default) or "minimum"

// The largest settings file read; a larger one is refused unread.
constexpr std::size_t kMostBytes = 64 * 1024;

struct Settings {
  std::string path;                         // the file these came from
  bool found = false;                       // the file exists
  bool owner_only = false;                  // no group or other permission bits
  std::map<std::string, std::string> values;

  std::optional<std::string> get(const std::string& key) const;
  std::string get_or(const std::string& key, const std::string& fallback) const;
  int get_int_or(const std::string& key, int fallback) const;
};

// The settings file's path as described above.
std::string config_path();

// The default SQLite file when neither ZURAV_DATABASE nor the settings name
// one: $XDG_DATA_HOME/zurav/site.db, else ~/.local/share/zurav/site.db.
std::string default_database_path();

// Reads the file. A missing file gives empty settings (found = false). A file
// that cannot be read, is no regular file (a FIFO, a device, a folder), is
// larger than kMostBytes or has a malformed line fills *error (naming the
// file) and returns false. Never blocks on the file.
bool load(const std::string& path, Settings* out, std::string* error);
// Reads the file at config_path().
bool load(Settings* out, std::string* error);

// The settings file at config_path() as it is now.
struct Snapshot {
  bool ok = false;     // the file was read (or is missing); else `error` says why not
  Settings settings;
  std::string error;
};
// The file is read again only when its watch (watch.h) has seen a change or
// config_path() names another file; otherwise the same snapshot is answered
// without a file-system call. Safe to call from any thread.
std::shared_ptr<const Snapshot> current();
// The snapshot current() answered last for the file at config_path(),
// without looking at the file (no system call); null when there is none.
// For a caller whose use of it is checked against the file as it is now
// anyway, and that calls current() when that check refuses.
std::shared_ptr<const Snapshot> last_seen();

// Where the store is: ZURAV_DATABASE, else the `database` key, else the default.
std::string database_location(const Settings& settings);

// The two library credentials. Refuses (false, with *error naming the file
// and the fix) when the file is missing, readable by group or others, or lacks
// either key. The message never contains a credential.
bool credentials(const Settings& settings, std::string* name, std::string* key, std::string* error);

// Creates the missing folders of a file's path, each readable by its owner
// only. Fills *error naming the folder that cannot be made.
bool make_parent_folders(const std::string& file, std::string* error);

// Writes a settings file readable by its owner only, creating its folder.
// Refuses to overwrite an existing file unless `replace` is true.
bool write(const std::string& path, const std::map<std::string, std::string>& values,
           bool replace, std::string* error);

}  // namespace zurav::settings
