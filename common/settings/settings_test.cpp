// The settings reader: what it refuses to read, and the folders it makes.
#include "settings/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

namespace zurav::settings {
namespace {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zurav-settings-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << path;
  out.close();
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
}

struct Outcome {
  bool ok = false;
  Settings settings;
  std::string error;
};

// load() run on a thread of its own: nothing when it has not returned within
// two seconds. A reader stuck on a FIFO is then released by opening the FIFO
// for writing, so that the test never hangs.
std::optional<Outcome> load_promptly(const std::string& path) {
  auto done = std::make_shared<std::promise<Outcome>>();
  std::future<Outcome> result = done->get_future();
  std::thread reader([path, done] {
    Outcome o;
    o.ok = load(path, &o.settings, &o.error);
    done->set_value(std::move(o));
  });
  if (result.wait_for(std::chrono::seconds(2)) == std::future_status::ready) {
    reader.join();
    return result.get();
  }
  const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) close(writer);
  if (result.wait_for(std::chrono::seconds(2)) == std::future_status::ready) {
    reader.join();
  } else {
    reader.detach();  // still reading (a device without end): left to the process exit
  }
  return std::nullopt;
}

struct Unreadable {
  const char* name;
  // Makes the file in `folder`; answers its path.
  std::function<std::string(const std::string& folder)> make;
  const char* reason;  // a part of the refusal
};
void PrintTo(const Unreadable& u, std::ostream* os) { *os << u.name; }

class UnreadableSettingsTest : public ::testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableSettingsTest, IsRefusedAtOnceNamingTheFile) {
  TempFolder folder;
  const std::string path = GetParam().make(folder.path());
  ASSERT_FALSE(path.empty());
  const std::optional<Outcome> outcome = load_promptly(path);
  ASSERT_TRUE(outcome.has_value()) << "load() did not return within two seconds";
  EXPECT_FALSE(outcome->ok);
  EXPECT_NE(outcome->error.find("the settings file " + path), std::string::npos) << outcome->error;
  EXPECT_NE(outcome->error.find(GetParam().reason), std::string::npos) << outcome->error;
}

std::string oversized(const std::string& folder, off_t size) {
  const std::string path = folder + "/zurav.conf";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return {};
  // Sparse: no disk is used, but every read gives another byte.
  const bool ok = ftruncate(fd, size) == 0;
  close(fd);
  return ok ? path : std::string();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableSettingsTest,
    ::testing::Values(
        Unreadable{"DeviceWithoutEnd", [](const std::string&) { return std::string("/dev/zero"); },
                   "not a regular file"},
        Unreadable{"Fifo",
                   [](const std::string& folder) {
                     const std::string path = folder + "/zurav.conf";
                     return mkfifo(path.c_str(), 0600) == 0 ? path : std::string();
                   },
                   "not a regular file"},
        Unreadable{"LinkToAFifo",
                   [](const std::string& folder) {
                     const std::string fifo = folder + "/pipe";
                     const std::string path = folder + "/zurav.conf";
                     if (mkfifo(fifo.c_str(), 0600) != 0) return std::string();
                     return symlink(fifo.c_str(), path.c_str()) == 0 ? path : std::string();
                   },
                   "not a regular file"},
        Unreadable{"Folder",
                   [](const std::string& folder) {
                     const std::string path = folder + "/zurav.conf";
                     return mkdir(path.c_str(), 0700) == 0 ? path : std::string();
                   },
                   "not a regular file"},
        Unreadable{"ThreeHundredMegabytes",
                   [](const std::string& folder) { return oversized(folder, 300L << 20); },
                   "larger than 64 KiB"},
        Unreadable{"OneByteOverTheLimit",
                   [](const std::string& folder) {
                     return oversized(folder, static_cast<off_t>(kMostBytes) + 1);
                   },
                   "larger than 64 KiB"}),
    [](const ::testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

TEST(SettingsLoad, AFileOfExactlyTheLimitAndALinkToARegularFileAreRead) {
  TempFolder folder;
  const std::string target = folder.path() + "/real.conf";
  std::string text = "login.name = Abcdefg\n";
  text += std::string(kMostBytes - text.size() - 1, '#') + "\n";
  ASSERT_EQ(text.size(), kMostBytes);
  write_text(target, text);
  const std::string link = folder.path() + "/zurav.conf";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  for (const std::string& path : {target, link}) {
    Settings s;
    std::string error;
    ASSERT_TRUE(load(path, &s, &error)) << path << ": " << error;
    EXPECT_TRUE(s.found);
    EXPECT_TRUE(s.owner_only);
    EXPECT_EQ(s.get_or(kLoginName, ""), "Abcdefg");
  }
}

TEST(SettingsFolders, MissingFoldersAreMadeOwnerOnlyAndAFileInTheWayIsNamed) {
  TempFolder folder;
  const std::string file = folder.path() + "/a/b/c/site.db";
  std::string error;
  ASSERT_TRUE(make_parent_folders(file, &error)) << error;
  for (const char* made : {"/a", "/a/b", "/a/b/c"}) {
    struct stat st {};
    ASSERT_EQ(stat((folder.path() + made).c_str(), &st), 0) << made;
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }
  EXPECT_TRUE(make_parent_folders(file, &error)) << "existing folders are fine: " << error;

  write_text(folder.path() + "/plain", "x");
  EXPECT_FALSE(make_parent_folders(folder.path() + "/plain/sub/site.db", &error));
  EXPECT_NE(error.find(folder.path() + "/plain/sub"), std::string::npos) << error;
}

}  // namespace
}  // namespace zurav::settings
