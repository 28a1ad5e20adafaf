#include "settings/settings.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <mutex>
#include <sstream>
#include <string_view>

#include "settings/watch.h"

namespace zurav::settings {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? std::string() : std::string(v);
}

std::string home_folder(const char* xdg_variable, const char* fallback) {
  std::string base = env(xdg_variable);
  if (base.empty()) {
    std::string home = env("HOME");
    if (home.empty()) home = ".";
    base = home + "/" + fallback;
  }
  return base;
}

// Whether config_path() names `path`, found without building the path: the
// check of the current settings runs at every login.
bool is_config_path(const std::string& path) {
  const char* configured = std::getenv("ZURAV_CONFIG");
  if (configured != nullptr && *configured != '\0') return path == configured;
  std::string_view rest(path);
  const auto take = [&rest](std::string_view part) {
    if (rest.substr(0, part.size()) != part) return false;
    rest.remove_prefix(part.size());
    return true;
  };
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg != '\0') {
    if (!take(xdg)) return false;
  } else {
    const char* home = std::getenv("HOME");
    if (!take(home != nullptr && *home != '\0' ? home : ".") || !take("/.config")) return false;
  }
  return take("/zurav/zurav.conf") && rest.empty();
}

std::string trim(const std::string& s) {
  const char* ws = " \t\r\n";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

// What the file says, read from `fd` that is open on it: at most kMostBytes.
bool read_text(int fd, const std::string& path, std::string* text, std::string* error) {
  const std::string too_large = "the settings file " + path + " is larger than " +
                                std::to_string(kMostBytes / 1024) +
                                " KiB; it holds a few short lines, so it is not read";
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    if (error) *error = "cannot read the settings file " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    if (error) {
      *error = "the settings file " + path +
               " is not a regular file (a folder, FIFO, socket or device); point ZURAV_CONFIG "
               "at a regular file";
    }
    return false;
  }
  if (st.st_size > static_cast<off_t>(kMostBytes)) {
    if (error) *error = too_large;
    return false;
  }
  // One byte more than allowed tells a file that grew since fstat().
  text->resize(kMostBytes + 1);
  std::size_t got = 0;
  while (got < text->size()) {
    const ssize_t n = ::read(fd, &(*text)[got], text->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = "cannot read the settings file " + path + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > kMostBytes) {
    if (error) *error = too_large;
    return false;
  }
  text->resize(got);
  return true;
}

// Whether the settings file has no group or other permission bits.
bool private_file(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The watch and the snapshot current() answers. Never destroyed, like the
// module states that use it: operations may run from a host's static
// destructors.
struct Watched {
  std::mutex lock;
  std::unique_ptr<FileWatch> watch;
  std::shared_ptr<const Snapshot> snapshot;
  std::atomic<bool> forked{false};
};

Watched& watched() {
  static Watched* state = [] {
    auto* made = new Watched;
    // A child shares the parent's inotify descriptor: reading it would take
    // the parent's events. The child makes its own watch.
    pthread_atfork(nullptr, nullptr, [] { watched().forked = true; });
    return made;
  }();
  return *state;
}

}  // namespace

std::optional<std::string> Settings::get(const std::string& key) const {
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

std::string Settings::get_or(const std::string& key, const std::string& fallback) const {
  auto v = get(key);
  return v ? *v : fallback;
}

int Settings::get_int_or(const std::string& key, int fallback) const {
  auto v = get(key);
  if (!v || v->empty()) return fallback;
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(v->c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || n < INT32_MIN || n > INT32_MAX) return fallback;
  return static_cast<int>(n);
}

std::string config_path() {
  std::string configured = env("ZURAV_CONFIG");
  if (!configured.empty()) return configured;
  return home_folder("XDG_CONFIG_HOME", ".config") + "/zurav/zurav.conf";
}

std::string default_database_path() {
  return home_folder("XDG_DATA_HOME", ".local/share") + "/zurav/site.db";
}

bool make_parent_folders(const std::string& file, std::string* error) {
  const auto slash = file.rfind('/');
  if (slash == std::string::npos || slash == 0) return true;
  std::string partial;
  std::stringstream parts(file.substr(0, slash));
  std::string part;
  if (file[0] == '/') partial = "/";
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    partial += part;
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = "cannot create the folder " + partial + ": " + std::strerror(errno);
      return false;
    }
    partial += "/";
  }
  return true;
}

bool load(const std::string& path, Settings* out, std::string* error) {
  Settings s;
  s.path = path;
  // Non-blocking, so that opening a FIFO returns at once; the descriptor is
  // checked (fstat) before anything is read from it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      *out = s;
      return true;
    }
    if (error) *error = "cannot read the settings file " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  const bool read = read_text(fd, path, &text, error);
  s.found = true;
  s.owner_only = read && private_file(fd);
  ::close(fd);
  if (!read) return false;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    const auto eq = t.find('=');
    if (eq == std::string::npos || trim(t.substr(0, eq)).empty()) {
      if (error) {
        *error = "the settings file " + path + " has a malformed line " + std::to_string(number) +
                 " (expected key = value)";
      }
      return false;
    }
    s.values[trim(t.substr(0, eq))] = trim(t.substr(eq + 1));
  }
  *out = s;
  return true;
}

bool load(Settings* out, std::string* error) { return load(config_path(), out, error); }

std::shared_ptr<const Snapshot> current() {
  Watched& state = watched();
  std::lock_guard<std::mutex> hold(state.lock);
  if (state.forked.exchange(false)) state.watch.reset();
  if (state.watch == nullptr || !is_config_path(state.watch->path())) {
    // Watching starts before the read, so a change during it is seen next.
    state.watch = std::make_unique<FileWatch>(config_path());
  } else if (!state.watch->changed() && state.snapshot != nullptr && state.snapshot->ok) {
    // A failed read is tried again at every check: its cause (no descriptor
    // left, an I/O error) need not show as a change of the file.
    return state.snapshot;
  }
  auto fresh = std::make_shared<Snapshot>();
  fresh->ok = load(state.watch->path(), &fresh->settings, &fresh->error);
  state.snapshot = std::move(fresh);
  return state.snapshot;
}

std::shared_ptr<const Snapshot> last_seen() {
  Watched& state = watched();
  std::lock_guard<std::mutex> hold(state.lock);
  if (state.watch == nullptr || !is_config_path(state.watch->path())) return nullptr;
  return state.snapshot;
}

std::string database_location(const Settings& settings) {
  std::string configured = env("ZURAV_DATABASE");
  if (!configured.empty()) return configured;
  auto v = settings.get(kDatabase);
  if (v && !v->empty()) return *v;
  return default_database_path();
}

bool credentials(const Settings& settings, std::string* name, std::string* key, std::string* error) {
  if (!settings.found) {
    if (error) {
      *error = "the settings file " + settings.path +
               " does not exist; run `zurav init` to create it with the library credentials";
    }
    return false;
  }
  if (!settings.owner_only) {
    if (error) {
      *error = "the settings file " + settings.path +
               " is readable by group or others, so its credentials are not used; run `chmod 600 " +
               settings.path + "`";
    }
    return false;
  }
  auto n = settings.get(kLoginName);
  auto k = settings.get(kLoginKey);
  if (!n || !k || n->empty() || k->empty()) {
    if (error) {
      *error = "the settings file " + settings.path + " lacks " + std::string(kLoginName) + " or " +
               kLoginKey + "; run `zurav init` to create new credentials";
    }
    return false;
  }
  *name = *n;
  *key = *k;
  return true;
}

bool write(const std::string& path, const std::map<std::string, std::string>& values, bool replace,
           std::string* error) {
  if (!make_parent_folders(path, error)) return false;
  const std::string temporary = path + ".new";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = "cannot write the settings file " + temporary + ": " + std::strerror(errno);
    return false;
  }
  fchmod(fd, 0600);
  std::string text = "# zurav settings: readable by its owner only (chmod 600)\n";
  for (const auto& [k, v] : values) text += k + " = " + v + "\n";
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = (fsync(fd) == 0) && ok;
  close(fd);
  if (ok && !replace) {
    // link() fails when the target exists, so an existing file is never replaced.
    if (link(temporary.c_str(), path.c_str()) != 0) {
      if (error) *error = "cannot create the settings file " + path + ": " + std::strerror(errno);
      unlink(temporary.c_str());
      return false;
    }
    unlink(temporary.c_str());
    return true;
  }
  if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot write the settings file " + path + ": " + std::strerror(errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace zurav::settings
