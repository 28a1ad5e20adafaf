// The temporary site fixture.
#include "support/site_fixture.h"

#include <libpq-fe.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "settings/settings.h"
#include "control/testing.h"

namespace zurav::testing {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";

std::string random_text(std::size_t length) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    out.push_back(kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)]);
  }
  return out;
}

std::string lower_random(std::size_t length) {
  std::string s = random_text(length);
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The same server URI with its database name replaced.
std::string with_database(const std::string& uri, const std::string& name) {
  const auto scheme = uri.find("://");
  if (scheme == std::string::npos) throw std::runtime_error("ZURAV_TEST_PG_URI is not a URI");
  const auto query = uri.find('?', scheme + 3);
  const std::string head = uri.substr(0, query);
  const std::string tail = query == std::string::npos ? std::string() : uri.substr(query);
  const auto slash = head.find('/', scheme + 3);
  return (slash == std::string::npos ? head : head.substr(0, slash)) + "/" + name + tail;
}

// Runs one statement on the server; throws with the server's message.
void run_admin(const std::string& uri, const std::string& sql) {
  PGconn* conn = PQconnectdb(uri.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string message = PQerrorMessage(conn);
    PQfinish(conn);
    throw std::runtime_error("cannot reach the test PostgreSQL server: " + message);
  }
  PGresult* res = PQexec(conn, sql.c_str());
  const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
  std::string message = ok ? std::string() : PQresultErrorMessage(res);
  PQclear(res);
  PQfinish(conn);
  if (!ok) throw std::runtime_error("test PostgreSQL server refused \"" + sql + "\": " + message);
}

bool save_env(const char* name, std::string* value) {
  const char* v = std::getenv(name);
  if (v == nullptr) return false;
  *value = v;
  return true;
}

}  // namespace

TempSite::TempSite(const std::string& kind) : kind_(kind) {
  if (kind_ != "sqlite" && kind_ != "postgresql") {
    throw std::runtime_error("unknown store kind \"" + kind_ + "\"");
  }
  std::string pattern =
      (std::filesystem::temp_directory_path() / "zurav-site-XXXXXX").string();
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
    pg_admin_uri_ = uri;
    pg_database_ = "zv_t_" + lower_random(12);
    try {
      run_admin(pg_admin_uri_, "CREATE DATABASE " + pg_database_);
    } catch (...) {
      std::filesystem::remove_all(folder_);
      throw;
    }
    database_ = with_database(pg_admin_uri_, pg_database_);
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
  control::testing::reset_site();
}

TempSite::~TempSite() {
  control::testing::clear();
  control::testing::reset_site();
  restore_environment();
  drop_store();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void TempSite::drop_store() {
  if (pg_database_.empty()) return;
  try {
    run_admin(pg_admin_uri_, "DROP DATABASE IF EXISTS " + pg_database_ + " WITH (FORCE)");
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  pg_database_.clear();
}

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

std::string store_kind_name(const ::testing::TestParamInfo<std::string>& info) {
  return info.param;
}

void StoreTest::SetUp() {
  if (GetParam() == "postgresql" && !postgresql_available()) {
    GTEST_SKIP() << "ZURAV_TEST_PG_URI is not set: no PostgreSQL server to test against";
  }
  live_at_start_ = control::testing::live_objects();
  site_ = std::make_unique<TempSite>(GetParam());
}

void StoreTest::TearDown() {
  EXPECT_EQ(control::testing::live_objects(), live_at_start_)
      << "a control object made by this test is still alive";
  site_.reset();
}

}  // namespace zurav::testing
