#include "settings/watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace zurav::settings {
namespace {

// Everything that can change what the file says or who may read it.
constexpr uint32_t kFolderEvents = IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                   IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                   IN_ONLYDIR;
constexpr uint32_t kFileEvents = IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE_SELF |
                                 IN_MOVE_SELF;
// A watch that ends (its folder removed or moved, its file gone) is a change.
constexpr uint32_t kWatchEnded = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool FileWatch::Stamp::operator==(const Stamp& o) const {
  return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
         mode == o.mode && owner == o.owner && modified.tv_sec == o.modified.tv_sec &&
         modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
         changed.tv_nsec == o.changed.tv_nsec;
}

FileWatch::Stamp FileWatch::stamp_of(const std::string& path) {
  Stamp s;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.mode = st.st_mode;
  s.owner = st.st_uid;
  s.modified = st.st_mtim;
  s.changed = st.st_ctim;
  return s;
}

FileWatch::FileWatch(std::string path, Mode mode) : path_(std::move(path)), mode_(mode) { arm(); }

FileWatch::~FileWatch() { disarm(); }

void FileWatch::disarm() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  watched_.clear();
}

void FileWatch::arm() {
  disarm();
  if (mode_ == Mode::Notify) fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ >= 0) {
    // The folder of the path, then the folders of the file a link leads to.
    std::vector<std::pair<std::string, std::string>> folders{{folder_of(path_), name_of(path_)}};
    if (char* real = ::realpath(path_.c_str(), nullptr)) {
      const std::string target(real);
      std::free(real);
      folders.emplace_back(folder_of(target), name_of(target));
    }
    bool ok = true;
    for (const auto& [folder, name] : folders) {
      const int wd = inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
      if (wd < 0) {
        ok = false;
        break;
      }
      watched_.emplace_back(wd, name);
    }
    // The file itself (through any link), so that a change made through
    // another hard link is seen too. A missing file has none.
    if (ok) {
      const int wd = inotify_add_watch(fd_, path_.c_str(), kFileEvents);
      if (wd >= 0) watched_.emplace_back(wd, std::string());
    }
    if (!ok) disarm();
  }
  if (fd_ < 0) stamp_ = stamp_of(path_);
}

bool FileWatch::read_events() {
  alignas(struct inotify_event) char buffer[4096];
  bool hit = false;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return true;  // the watch no longer works: arm it anew
    if (n <= 0) break;
    for (const char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(at);
      if ((event->mask & IN_Q_OVERFLOW) != 0) hit = true;
      for (const auto& [wd, name] : watched_) {
        if (event->wd != wd) continue;
        if (name.empty() || (event->mask & kWatchEnded) != 0 ||
            (event->len > 0 && name == event->name)) {
          hit = true;
        }
      }
      at += sizeof(struct inotify_event) + event->len;
    }
  }
  return hit;
}

bool FileWatch::changed() {
  if (fd_ >= 0) {
    if (!read_events()) return false;
  } else if (stamp_of(path_) == stamp_) {
    return false;
  }
  // Watched anew: a link may lead elsewhere now, a folder may have come back.
  arm();
  return true;
}

}  // namespace zurav::settings
