// A watch on one file: tells cheaply whether the file may have changed.
//
// With inotify the watch is on the file's folder (and, when the path is a
// symbolic link, on the folder of the file it points to), so that a rewrite
// in place, a replacement by rename, a chmod, a removal and a new file are
// all seen, as is a change of where a link points. A check then reads the
// watch's descriptor without blocking: one read() that touches no path and no
// inode when nothing happened. That read costs the system call's entry and
// little else (measured at about 1.1 µs against 1.7 µs for the stat() of a
// temporary file's path, on a machine where any system call costs about
// 1 µs). The kernel queues an event before the call that made the change
// returns, so a change is seen by the first check after it. The library's
// per-operation login makes no check of its own (see frame/credentials.h),
// so an operation pays one such read, in the control's VerifyLogin.
//
// Without inotify (no instance left, the folder missing) each check compares
// the file's stat() with the last one instead, and tries inotify again after
// a change. Such a check can miss a rewrite that keeps the size within one
// tick of the file-system clock.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace zurav::settings {

class FileWatch {
 public:
  enum class Mode { Notify, Stat };

  // Starts watching `path`. Mode::Stat never uses inotify.
  explicit FileWatch(std::string path, Mode mode = Mode::Notify);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  const std::string& path() const { return path_; }
  // Whether inotify serves the checks now (else each check stats the file).
  bool notifying() const { return fd_ >= 0; }

  // True when the file may differ from what it was when the watch was made
  // or when changed() last answered true. Read the file after the call.
  bool changed();

 private:
  struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    struct timespec modified {};
    struct timespec changed {};
    bool operator==(const Stamp& o) const;
  };
  static Stamp stamp_of(const std::string& path);

  void arm();
  void disarm();
  bool read_events();  // true when an event concerns the file

  std::string path_;
  Mode mode_;
  int fd_ = -1;
  std::vector<std::pair<int, std::string>> watched_;  // (watch, file name in its folder)
  Stamp stamp_;                                        // when fd_ < 0
};

}  // namespace zurav::settings
