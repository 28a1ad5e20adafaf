// The watch on the settings file, and the snapshot that follows it.
#include "settings/watch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace zurav::settings {
namespace {

// A scratch folder for one test: the constructor makes it under a name not in use, and the
// destructor removes it with its content. Since nothing else writes there, the folder events a
// watch sees come from the test alone.
class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zurav-watch-XXXXXX").string();
    // mkdtemp writes the final name over the six X in place, so the pattern has to be a writable
    // string and path_ is taken from it only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~Folder() {
    // With the error_code form a failed removal is ignored instead of thrown, since an exception
    // leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Opening with trunc keeps an existing file's inode and mode, so this is a rewrite in place, not a
// replacement. The explicit close flushes the text before the stream's state is tested and before
// the caller checks the watch.
void put(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  ASSERT_FALSE(out.fail()) << path;
}

// The chmod is needed because the mode of a newly created file depends on the umask; the
// owner_only checks and the chmod cases start from exactly 0600.
void private_file(const std::string& path, const std::string& text) {
  put(path, text);
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
}

// A change made to the watched file `f` (in folder `d`); "target" is a
// second regular file the file may be a link to.
struct Change {
  const char* name;
  bool link;  // the watched path is a link to d/target
  std::function<void(const Folder& d, const std::string& f)> make;
};

struct WatchCase {
  FileWatch::Mode mode;
  Change change;
};
void PrintTo(const WatchCase& u, std::ostream* os) { *os << (u.mode == FileWatch::Mode::Notify ? "notify, " : "stat, ") << u.change.name; }

class FileWatchTest : public ::testing::TestWithParam<WatchCase> {};

// One sequence serves each mode and change: a quiet check, a check after unrelated changes in the
// same folder, then the change itself, which must be told exactly once.
TEST_P(FileWatchTest, SeesTheChangeAtTheNextCheckAndNothingElse) {
  const WatchCase c = GetParam();
  Folder d;
  const std::string f = d / "zurav.conf";
  private_file(d / "target", "login.name = Linked1\n");
  if (c.change.link) {
    ASSERT_EQ(symlink((d / "target").c_str(), f.c_str()), 0);
  } else {
    private_file(f, "login.name = Abcdefg\n");
  }
  // The files and the link are in place before the watch starts, so their creation does not count
  // and the first check has to answer false.
  FileWatch watch(f, c.mode);
  EXPECT_EQ(watch.notifying(), c.mode == FileWatch::Mode::Notify);
  EXPECT_FALSE(watch.changed());

  // Other files of the folder come and go: not a change of the file.
  put(d / "site.db", "pages");
  put(d / "site.db", "more pages");
  std::remove((d / "site.db").c_str());
  EXPECT_FALSE(watch.changed());

  // A failed ASSERT inside the change returns only from its lambda; the checks below still run.
  c.change.make(d, f);
  EXPECT_TRUE(watch.changed());
  // One change may queue several events, such as the unlink and the symlink of
  // LinkPointedElsewhere. The check above must consume them all, or this one would answer true
  // again.
  EXPECT_FALSE(watch.changed()) << "a change is told once";
}

// Stat mode can miss a rewrite of equal size within one clock tick, so the rewriting cases change
// the length: "login.name = Abcdefg" and its newline are 21 bytes, with Changed2 22. Keep the
// lengths different when editing these texts.
const Change kChanges[] = {
    {"Chmod", false, [](const Folder&, const std::string& f) { ASSERT_EQ(chmod(f.c_str(), 0640), 0); }},
    {"RewrittenInPlace", false,
     [](const Folder&, const std::string& f) { put(f, "login.name = Changed2\n"); }},
    {"ReplacedByRename", false,
     [](const Folder& d, const std::string& f) {
       // The new text is as long as the old one, but the old file still exists while this one is
       // made, so the two inodes differ and Stat mode can tell them apart.
       private_file(d / "zurav.conf.new", "login.name = Renamed\n");
       ASSERT_EQ(rename((d / "zurav.conf.new").c_str(), f.c_str()), 0);
     }},
    {"Removed", false, [](const Folder&, const std::string& f) { ASSERT_EQ(unlink(f.c_str()), 0); }},
    {"LinkTargetChmod", true,
     [](const Folder& d, const std::string&) { ASSERT_EQ(chmod((d / "target").c_str(), 0644), 0); }},
    {"LinkTargetRewritten", true,
     [](const Folder& d, const std::string&) { put(d / "target", "login.name = Other123\n"); }},
    {"LinkPointedElsewhere", true,
     [](const Folder& d, const std::string& f) {
       // Made while the first target still exists, so the link ends at another inode although both
       // texts have the same length.
       private_file(d / "second", "login.name = Second1\n");
       ASSERT_EQ(unlink(f.c_str()), 0);
       ASSERT_EQ(symlink((d / "second").c_str(), f.c_str()), 0);
     }},
};

// Crosses the two modes with the seven changes, giving 14 cases.
std::vector<WatchCase> watch_cases() {
  std::vector<WatchCase> out;
  for (FileWatch::Mode mode : {FileWatch::Mode::Notify, FileWatch::Mode::Stat}) {
    for (const Change& change : kChanges) out.push_back({mode, change});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FileWatchTest, ::testing::ValuesIn(watch_cases()),
    [](const ::testing::TestParamInfo<WatchCase>& info) {
      // Test names must be unique and hold only letters, digits and underscores, hence the mode
      // joined directly to the change, as in "NotifyChmod" and "StatChmod".
      return std::string(info.param.mode == FileWatch::Mode::Notify ? "Notify" : "Stat") +
             info.param.change.name;
    });

TEST(FileWatch, AFolderThatIsMissingIsWatchedOnceItExists) {
  Folder d;
  const std::string folder = d / "later";
  const std::string f = folder + "/zurav.conf";
  FileWatch watch(f);
  EXPECT_FALSE(watch.notifying()) << "nothing to watch yet: each check stats the file";
  // The file was missing when the watch was made and still is, so the two stats are equal.
  EXPECT_FALSE(watch.changed());
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  private_file(f, "login.name = Abcdefg\n");
  // This check finds the file by its stat, and the same call moves the watch over to inotify,
  // which the next line relies on.
  EXPECT_TRUE(watch.changed());
  EXPECT_TRUE(watch.notifying()) << "the folder exists now";
  ASSERT_EQ(chmod(f.c_str(), 0644), 0);
  EXPECT_TRUE(watch.changed());
  // The folder goes, with the file: seen, and the watch falls back to stat.
  std::filesystem::remove_all(folder);
  EXPECT_TRUE(watch.changed());
  EXPECT_FALSE(watch.notifying());
  // The removal has already been told; a file that stays missing is no further change.
  EXPECT_FALSE(watch.changed());
}

// current(): the snapshot of the file at ZURAV_CONFIG.
class CurrentSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied because the setenv below may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("ZURAV_CONFIG")) old_ = old;
    ::setenv("ZURAV_CONFIG", file_.c_str(), 1);
    private_file(file_, "login.name = Abcdefg\nlogin.key = Hijklmn\n");
  }
  void TearDown() override {
    if (old_.empty()) {
      ::unsetenv("ZURAV_CONFIG");
    } else {
      ::setenv("ZURAV_CONFIG", old_.c_str(), 1);
    }
  }
  // Must stay declared before file_, whose initializer uses it: members are initialized in the
  // order of declaration.
  Folder folder_;
  const std::string file_ = folder_ / "zurav.conf";
  std::string old_;
};

TEST_F(CurrentSettingsTest, IsReadAgainOnlyAfterTheFileChanged) {
  const auto first = current();
  ASSERT_TRUE(first->ok) << first->error;
  EXPECT_EQ(first->settings.get_or(kLoginName, ""), "Abcdefg");
  EXPECT_EQ(current(), first) << "unchanged: the same snapshot";
  put(folder_ / "site.db", "pages");
  EXPECT_EQ(current(), first) << "another file of the folder changed";

  // The text stays the same, but the mode is part of the snapshot, so a chmod alone must lead to a
  // new one.
  ASSERT_EQ(chmod(file_.c_str(), 0644), 0);
  const auto shared = current();
  EXPECT_TRUE(shared->settings.found);
  EXPECT_FALSE(shared->settings.owner_only);

  // A missing file is a valid state: the snapshot is ok with found false, unlike the refusal of an
  // unreadable path.
  ASSERT_EQ(unlink(file_.c_str()), 0);
  const auto gone = current();
  EXPECT_TRUE(gone->ok);
  EXPECT_FALSE(gone->settings.found);

  private_file(file_, "login.name = Restore\nlogin.key = Hijklmn\n");
  const auto back = current();
  EXPECT_TRUE(back->settings.owner_only);
  EXPECT_EQ(back->settings.get_or(kLoginName, ""), "Restore");
}

TEST_F(CurrentSettingsTest, AnotherPathIsWatchedAndAFailedReadIsTriedAgain) {
  ASSERT_TRUE(current()->ok);
  const std::string other = folder_ / "other.conf";
  // A folder in the file's place gives a path that exists but cannot be read as settings.
  ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
  ::setenv("ZURAV_CONFIG", other.c_str(), 1);
  const auto refused = current();
  EXPECT_FALSE(refused->ok);
  EXPECT_NE(refused->error.find(other), std::string::npos) << refused->error;
  EXPECT_NE(current(), refused) << "a refusal is not kept";
  ::setenv("ZURAV_CONFIG", file_.c_str(), 1);
  EXPECT_EQ(current()->settings.get_or(kLoginName, ""), "Abcdefg");
}

TEST_F(CurrentSettingsTest, TheDefaultPathsAreWatchedLikeAGivenOne) {
  // Without ZURAV_CONFIG: $XDG_CONFIG_HOME/zurav/zurav.conf, else
  // $HOME/.config/zurav/zurav.conf.
  struct Saved {
    const char* name;
    std::string value;
    // Tells an unset variable from one set to the empty text, so that each is put back as it was.
    bool set;
  };
  std::vector<Saved> saved;
  for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v != nullptr ? v : "", v != nullptr});
  }
  ::unsetenv("ZURAV_CONFIG");
  // XDG_CONFIG_HOME comes before HOME, so the second round unsets it to let HOME decide.
  for (const bool xdg : {true, false}) {
    SCOPED_TRACE(xdg ? "XDG_CONFIG_HOME" : "HOME");
    const std::string base = folder_ / (xdg ? "xdg" : "home");
    if (xdg) {
      ::setenv("XDG_CONFIG_HOME", base.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
      ::setenv("HOME", base.c_str(), 1);
    }
    const std::string file = base + (xdg ? "" : "/.config") + "/zurav/zurav.conf";
    ASSERT_EQ(config_path(), file);
    std::string error;
    // Nothing has created the folders above this file, so the write has to make them as well.
    ASSERT_TRUE(write(file, {{kLoginName, xdg ? "Xdgname" : "Homenam"}}, true, &error)) << error;
    const auto first = current();
    EXPECT_EQ(first->settings.get_or(kLoginName, ""), xdg ? "Xdgname" : "Homenam");
    EXPECT_EQ(current(), first) << "unchanged: the same snapshot";
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    EXPECT_FALSE(current()->settings.owner_only);
  }
  for (const Saved& s : saved) {
    if (s.set) {
      ::setenv(s.name, s.value.c_str(), 1);
    } else {
      ::unsetenv(s.name);
    }
  }
}

}  // namespace
}  // namespace zurav::settings
