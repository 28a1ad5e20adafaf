// The temporary site fixture.
#include "support/site_fixture.h"

#include <sodium.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "settings/settings.h"
#include "support/scratch_database.h"
#include "control/testing/testing.h"

namespace zurav::testing {
namespace {

// Upper and lower case letters and digits without the look-alikes I, O, l, 0 and 1, which leaves
// 57 characters.
constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";

std::string random_text(std::size_t length) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    // sizeof also counts the closing NUL, so 58 - 1 = 57 and the index drawn runs from 0 to 56,
    // never onto the NUL.
    out.push_back(kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)]);
  }
  return out;
}

// Answers whether the variable was set and leaves *value alone when it was not. A variable set to
// the empty string counts as set, so restore_environment() can tell the two cases apart.
bool save_env(const char* name, std::string* value) {
  const char* v = std::getenv(name);
  if (v == nullptr) return false;
  *value = v;
  return true;
}

}  // namespace

// A constructor that throws gets no destructor call, so the failure branches below undo by hand
// what exists by then: first the folder, then the scratch database too, and at the end the
// environment as well.
TempSite::TempSite(const std::string& kind) : kind_(kind) {
  if (kind_ != "sqlite" && kind_ != "postgresql") {
    throw std::runtime_error("unknown store kind \"" + kind_ + "\"");
  }
  std::string pattern =
      (std::filesystem::temp_directory_path() / "zurav-site-XXXXXX").string();
  // mkdtemp overwrites the six X in place, so it needs the string's own buffer, and `pattern` then
  // holds the name of the folder it made.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  settings_path_ = folder_ + "/zurav.conf";
  login_name_ = random_text(7);
  login_key_ = random_text(7);

  if (kind_ == "sqlite") {
    database_ = folder_ + "/site.db";
  } else {
    const char* uri = std::getenv("ZURAV_TEST_PG_URI");
    if (uri == nullptr || *uri == '\0') {
      std::filesystem::remove_all(folder_);
      throw std::runtime_error("a PostgreSQL site needs ZURAV_TEST_PG_URI");
    }
    try {
      scratch_ = std::make_unique<ScratchDatabase>(uri);
    } catch (...) {
      std::filesystem::remove_all(folder_);
      throw;
    }
    database_ = scratch_->location();
  }

  std::string error;
  if (!settings::write(settings_path_,
                       {{"database", database_},
                        {"login.name", login_name_},
                        {"login.key", login_key_},
                        {"login.hash_cost", "minimum"}},
                       true, &error)) {
    drop_store();
    std::filesystem::remove_all(folder_);
    throw std::runtime_error("cannot write the test settings: " + error);
  }

  // Saved only once the settings file is written, so the failures above have no environment to
  // restore. ZURAV_DATABASE has to go because it would override the database named in that file.
  had_config_ = save_env("ZURAV_CONFIG", &old_config_);
  had_database_ = save_env("ZURAV_DATABASE", &old_database_);
  ::setenv("ZURAV_CONFIG", settings_path_.c_str(), 1);
  ::unsetenv("ZURAV_DATABASE");

  control::testing::register_classes();
  control::testing::clear();
  control::testing::reset_site();
  // An open never creates a site: the fixture does, as `zurav init` does.
  try {
    control::testing::create_site();
  } catch (...) {
    control::testing::reset_site();
    restore_environment();
    drop_store();
    std::filesystem::remove_all(folder_);
    throw;
  }
  // Reset once more, so that the test does not start on state left by the creation.
  control::testing::reset_site();
}

// The store and login_name() and login_key() keep the first pair; only the file changes.
// ASSERT_TRUE returns from this function alone, so a caller runs on after a failure unless it
// checks for one.
void TempSite::write_settings(const std::string& name, const std::string& key) const {
  std::string error;
  ASSERT_TRUE(settings::write(settings_path_,
                              {{"database", database_},
                               {"login.name", name},
                               {"login.key", key},
                               {"login.hash_cost", "minimum"}},
                              true, &error))
      << error;
}

TempSite::~TempSite() {
  // The control lets go before its settings and store disappear, and the environment is back
  // before the store is dropped.
  control::testing::clear();
  control::testing::reset_site();
  restore_environment();
  drop_store();
  std::error_code ignored;
  // The overload with an error code reports a failed removal there instead of throwing out of the
  // destructor.
  std::filesystem::remove_all(folder_, ignored);
}

// Does nothing for SQLite, where scratch_ is null and the database file goes with the folder.
void TempSite::drop_store() { scratch_.reset(); }

void TempSite::restore_environment() {
  if (had_config_) {
    ::setenv("ZURAV_CONFIG", old_config_.c_str(), 1);
  } else {
    ::unsetenv("ZURAV_CONFIG");
  }
  if (had_database_) {
    ::setenv("ZURAV_DATABASE", old_database_.c_str(), 1);
  } else {
    ::unsetenv("ZURAV_DATABASE");
  }
}

// Both kinds are always listed, so that a test program lists the same tests
// whatever its environment; a PostgreSQL test without a server is skipped.
std::vector<std::string> store_kinds() { return {"sqlite", "postgresql"}; }

bool postgresql_available() {
  const char* uri = std::getenv("ZURAV_TEST_PG_URI");
  return uri != nullptr && *uri != '\0';
}

// The kind becomes the last part of the test name, where GoogleTest takes only letters, digits and
// underscores; a new kind must keep to these.
std::string store_kind_name(const ::testing::TestParamInfo<std::string>& info) {
  return info.param;
}

void StoreTest::SetUp() {
  // A skip returns before site_ is made. GoogleTest then leaves out the test body but still calls
  // TearDown, where resetting the empty pointer does nothing.
  if (GetParam() == "postgresql" && !postgresql_available()) {
    GTEST_SKIP() << "ZURAV_TEST_PG_URI is not set: no PostgreSQL server to test against";
  }
  live_at_start_ = control::testing::live_objects();
  site_ = std::make_unique<TempSite>(GetParam());
}

void StoreTest::TearDown() {
  // Counted while the site still stands, as the destructor of TempSite clears the control.
  EXPECT_EQ(control::testing::live_objects(), live_at_start_)
      << "a control object made by this test is still alive";
  site_.reset();
}

}  // namespace zurav::testing
