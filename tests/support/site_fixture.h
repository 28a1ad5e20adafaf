// A temporary site for tests: a folder with a settings file of fresh
// credentials and a store (a SQLite file in the folder, or a new database on
// the PostgreSQL server named by ZURAV_TEST_PG_URI) in which the site was
// created by the explicit creation `zurav init` uses, with the control's
// classes registered in-process and its state reset.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zurav::testing {

class ScratchDatabase;

class TempSite {
 public:
  // kind: "sqlite" or "postgresql". Throws std::runtime_error when the site
  // cannot be made (no ZURAV_TEST_PG_URI for "postgresql", server refused).
  explicit TempSite(const std::string& kind = "sqlite");
  ~TempSite();
  TempSite(const TempSite&) = delete;
  TempSite& operator=(const TempSite&) = delete;

  const std::string& folder() const { return folder_; }
  const std::string& settings_path() const { return settings_path_; }
  // The store location written to the settings file: a file path or a
  // postgresql:// URI.
  const std::string& database() const { return database_; }
  const std::string& login_name() const { return login_name_; }
  const std::string& login_key() const { return login_key_; }
  const std::string& kind() const { return kind_; }

  // Writes the settings file again with another credential pair (the store
  // stays), as a site's administrator would; fails the test when it cannot.
  void write_settings(const std::string& name, const std::string& key) const;

 private:
  void restore_environment();
  void drop_store();

  std::string kind_;
  std::string folder_;
  std::string settings_path_;
  std::string database_;
  std::string login_name_;
  std::string login_key_;
  std::unique_ptr<ScratchDatabase> scratch_;  // the PostgreSQL database, none for SQLite
  bool had_config_ = false;
  std::string old_config_;
  bool had_database_ = false;
  std::string old_database_;
};

// The store kinds to run store-dependent tests against: "sqlite" and
// "postgresql"; StoreTest skips the PostgreSQL runs when ZURAV_TEST_PG_URI
// is not set.
std::vector<std::string> store_kinds();
bool postgresql_available();

// Test-name generator for suites parameterised over store_kinds().
std::string store_kind_name(const ::testing::TestParamInfo<std::string>& info);

// A test body run once per store kind: SetUp makes a TempSite of the kind,
// TearDown checks that no control object made by the test is left alive and
// removes the site.
class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;
  void TearDown() override;
  TempSite& site() { return *site_; }

 private:
  std::unique_ptr<TempSite> site_;
  long live_at_start_ = 0;
};

}  // namespace zurav::testing

// Instantiates a StoreTest-derived suite once per store kind.
#define ZURAV_INSTANTIATE_STORES(Suite)                                               \
  INSTANTIATE_TEST_SUITE_P(Stores, Suite, ::testing::ValuesIn(zurav::testing::store_kinds()), \
                           zurav::testing::store_kind_name)
