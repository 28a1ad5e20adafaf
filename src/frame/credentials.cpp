#include "frame/credentials.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "settings/settings.h"

namespace zurav::frame {
namespace {

// What identifies one version of the settings file: a rewrite (new inode or
// size or time) or a chmod (change time) makes a new one.
struct FileStamp {
  std::string path;
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  mode_t mode = 0;
  struct timespec modified {};
  struct timespec changed {};

  bool operator==(const FileStamp& o) const {
    return path == o.path && exists == o.exists && device == o.device && inode == o.inode &&
           size == o.size && mode == o.mode && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

std::optional<FileStamp> stamp_of(const std::string& path) {
  FileStamp s;
  s.path = path;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return std::nullopt;  // unreadable: never cached
    return s;
  }
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.mode = st.st_mode;
  s.modified = st.st_mtim;
  s.changed = st.st_ctim;
  return s;
}

struct Cached {
  FileStamp stamp;
  bool ok = false;
  std::string name;
  std::string key;
  std::string error;
};

// Never destroyed, like the module state: operations may run from a host's
// static destructors.
std::optional<Cached>& cached() {
  static std::optional<Cached>* value = new std::optional<Cached>;
  return *value;
}

}  // namespace

bool library_credentials(std::string* name, std::string* key, std::string* error) {
  const std::string path = settings::config_path();
  const std::optional<FileStamp> stamp = stamp_of(path);
  std::optional<Cached>& memo = cached();
  if (!stamp || !memo || !(memo->stamp == *stamp)) {
    Cached fresh;
    settings::Settings values;
    std::string problem;
    if (!settings::load(path, &values, &problem)) {
      fresh.error = problem;
    } else {
      fresh.ok = settings::credentials(values, &fresh.name, &fresh.key, &fresh.error);
    }
    if (stamp) {
      fresh.stamp = *stamp;
      memo = std::move(fresh);
    } else {
      memo.reset();
      if (error) *error = fresh.error;
      if (fresh.ok) {
        *name = fresh.name;
        *key = fresh.key;
      }
      return fresh.ok;
    }
  }
  if (!memo->ok) {
    if (error) *error = memo->error;
    return false;
  }
  *name = memo->name;
  *key = memo->key;
  return true;
}

}  // namespace zurav::frame
