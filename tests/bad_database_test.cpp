// A database file that cannot serve: its folder is missing, it is not a
// database, or another program holds it locked. The open routine answers a
// nonzero status, DB_GetError names the file and what is wrong, and every
// later call keeps answering by its status rules.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/site_fixture.h"
#include "control/testing/testing.h"
#include "zurav/zurav.h"

namespace {

struct BadFile {
  const char* name;
  const char* expected_words;  // a part of the error text
};
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class BadDatabase : public ::testing::TestWithParam<BadFile> {
 protected:
  void SetUp() override {
    site_ = std::make_unique<zurav::testing::TempSite>("sqlite");
    std::FILE* f = std::fopen(site_->settings_path().c_str(), "a");
    ASSERT_NE(f, nullptr);
    std::fputs("store.busy_timeout_ms = 100\n", f);
    std::fclose(f);
  }
  void TearDown() override {
    if (locker_ != nullptr) sqlite3_close(locker_);
    unsetenv("ZURAV_DATABASE");
    site_.reset();
  }

  // Makes the bad file of the case and points the store at it.
  std::string prepare(const std::string& kind) {
    std::string path;
    if (kind == "missing folder") {
      path = site_->folder() + "/no/such/folder/site.db";
    } else if (kind == "not a database") {
      path = site_->folder() + "/notes.db";
      std::FILE* f = std::fopen(path.c_str(), "w");
      std::fputs("this is a text file, not a database; it is long enough to have a header\n", f);
      std::fclose(f);
    } else {  // locked: another program holds an exclusive lock on a new file
      path = site_->folder() + "/locked.db";
      EXPECT_EQ(sqlite3_open(path.c_str(), &locker_), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(locker_, "CREATE TABLE other(x); BEGIN EXCLUSIVE; INSERT INTO other VALUES (1);",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
    }
    setenv("ZURAV_DATABASE", path.c_str(), 1);
    return path;
  }

  std::unique_ptr<zurav::testing::TempSite> site_;
  sqlite3* locker_ = nullptr;
};

TEST_P(BadDatabase, OpenFailsWithATextNamingTheFileAndLaterCallsKeepTheirRules) {
  const std::string path = prepare(GetParam().name);

  DB_LoadDataBaseDll(true);
  const int reopened = DB_ReopenConnection();
  EXPECT_NE(reopened, 0);
  char text[DB_ERROR_TEXT_CAPACITY];
  long code = 12345;
  DB_GetError(text, &code);
  EXPECT_NE(code, 0);
  EXPECT_NE(std::string(text).find(path), std::string::npos) << text;
  EXPECT_NE(std::string(text).find(GetParam().expected_words), std::string::npos) << text;

  // Every later call answers by its rules.
  int32_t id = 99;
  EXPECT_NE(DB_GetDatabaseID(&id), 0);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(DB_VerifyConnection(), 0) << "no persistent connection is open";
  CompanyDBEnt rec;
  DB_InitCompanyEnt(&rec);
  try {
    DB_GetCompany(&rec);
    ADD_FAILURE() << "an operation succeeded without a database";
  } catch (const CDBCException& e) {
    EXPECT_STREQ(e.entity, "Login");
    EXPECT_EQ(e.status, 202);
  }
  EXPECT_EQ(DBC_CreateLoginObject(), nullptr);
  EXPECT_NE(DB_StartTransaction(), 0);
  EXPECT_EQ(DB_CloseConnection(), 0);
  DB_UnLoadDataBaseDll(true);
  EXPECT_EQ(zurav::control::testing::live_objects(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, BadDatabase,
                         ::testing::Values(BadFile{"missing folder", "folder"},
                                           BadFile{"not a database", "not a database"},
                                           BadFile{"locked", "busy"}),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) if (c == ' ') c = '_';
                           return name;
                         });

}  // namespace
