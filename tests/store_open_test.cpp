// How the control opens its store and reports it, through the library's
// exports: an open never creates a store or a site, a store it refuses is
// left as it was, a file removed under a running host is a lost connection,
// locations never show a password, and each failure has its status and code.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "contract/classes.h"
#include "control/testing/control_test_support.h"
#include "settings/location.h"
#include "control/site/site.h"
#include "control/store/pg_connection.h"
#include "control/store/store.h"
#include "support/site_fixture.h"
#include "control/testing/testing.h"
#include "zurav/zurav.h"

namespace zurav::control::test {
namespace {

namespace fs = std::filesystem;

constexpr DISPID kCompanyPubId = zurav::contract::company::PubId.id;
constexpr DISPID kCompanyId = zurav::contract::company::Id.id;
constexpr DISPID kCompanyName = zurav::contract::company::Name.id;

std::pair<std::string, long> library_error() {
  char text[DB_ERROR_TEXT_CAPACITY];
  long code = 0;
  DB_GetError(text, &code);
  return {text, code};
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

unsigned mode_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 07777;
  return info.st_mode & 0777;
}

class StoreOpen : public zurav::testing::StoreTest {
 protected:
  bool sqlite() { return site().kind() == "sqlite"; }

  // A connection to the site's store of the test's own.
  std::unique_ptr<store::Connection> raw() {
    return store::open(site().database(), store::Options{});
  }

  void add_setting(const std::string& line) {
    std::ofstream out(site().settings_path(), std::ios::app);
    out << line << "\n";
    out.close();
    zurav::control::testing::reset_site();
  }

  void remove_site_files() {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(site().database() + suffix);
  }

  // Leaves the store without a table: an empty file, an empty database.
  void empty_store() {
    if (sqlite()) {
      remove_site_files();
      std::ofstream(site().database()).close();
      return;
    }
    auto db = raw();
    for (const std::string& table : db->table_names()) db->exec("DROP TABLE " + table + " CASCADE");
    std::vector<std::string> sequences;
    {
      store::StatementLease list = db->prepare(
          "SELECT sequence_name FROM information_schema.sequences "
          "WHERE sequence_schema = current_schema()");
      while (list->step()) sequences.push_back(list->column_text(0));
    }
    for (const std::string& sequence : sequences) db->exec("DROP SEQUENCE " + sequence);
  }

  // What a refused open must not change: the file's bytes, or the server's
  // tables and stored schema version.
  std::string snapshot() {
    if (sqlite()) return file_bytes(site().database()) + (fs::exists(site().database() + "-wal") ? "+wal" : "");
    auto db = raw();
    std::string state;
    for (const std::string& table : db->table_names()) state += table + ";";
    if (state.find("zv_meta;") != std::string::npos) {
      store::StatementLease version = db->prepare("SELECT value FROM zv_meta");
      while (version->step()) state += "version " + version->column_text(0) + ";";
    }
    return state;
  }

  // Cuts the control's default connection off from its store.
  void lose_default_connection() {
    if (sqlite()) {
      remove_site_files();
      return;
    }
    auto* pg = dynamic_cast<store::pg::PgConnection*>(&Site::instance().connection());
    ASSERT_NE(pg, nullptr);
    auto admin = store::open(std::getenv("ZURAV_TEST_PG_URI"), store::Options{});
    store::StatementLease end = admin->prepare("SELECT pg_terminate_backend(?, 5000)");
    end->bind_int(1, pg->backend_pid());
    ASSERT_TRUE(end->step());
  }

  CompanyDBEnt added_company(const char* name) {
    CompanyDBEnt rec;
    DB_InitCompanyEnt(&rec);
    std::snprintf(rec.name, sizeof rec.name, "%s", name);
    DB_AddNewCompany(&rec);
    return rec;
  }

  std::string stored_name(const CompanyDBEnt& rec) {
    CompanyDBEnt probe = rec;
    EXPECT_EQ(DB_GetCompany(&probe), 1);
    return probe.name;
  }
};

TEST_P(StoreOpen, AFileRemovedUnderARunningHostIsALostConnectionAndIsNotMadeAgain) {
  if (!sqlite()) GTEST_SKIP() << "only a store in a file can be removed";
  DB_LoadDataBaseDll(true);
  added_company("Before the removal");
  ASSERT_EQ(DB_VerifyConnection(), 0);

  remove_site_files();
  EXPECT_EQ(DB_VerifyConnectionWReconnect(false), 6);
  EXPECT_EQ(library_error().second, -7);
  // Reopening (as a second seat would) finds no site and makes none.
  EXPECT_NE(DB_ReopenConnection(), 0);
  const auto [text, code] = library_error();
  EXPECT_EQ(code, -3);
  EXPECT_NE(text.find(site().database()), std::string::npos) << text;
  EXPECT_NE(text.find("does not exist"), std::string::npos) << text;
  DB_UnLoadDataBaseDll(true);
  EXPECT_FALSE(fs::exists(site().database()));
}

TEST_P(StoreOpen, AnEmptyStoreIsRefusedAndLeftEmpty) {
  empty_store();
  const std::string before = snapshot();
  DB_LoadDataBaseDll(true);
  int32_t id = 5;
  EXPECT_NE(DB_GetDatabaseID(&id), 0);
  EXPECT_EQ(id, 0);
  const auto [text, code] = library_error();
  EXPECT_EQ(code, -3);
  EXPECT_NE(text.find("holds no site"), std::string::npos) << text;
  EXPECT_NE(text.find("zurav init"), std::string::npos) << text;
  DB_UnLoadDataBaseDll(true);
  EXPECT_EQ(snapshot(), before);
}

struct Refusal {
  const char* name;
  const char* change;  // SQL run on the site's store
  bool emptied_first;  // run on an empty store, else on a new site
  const char* says;
};

TEST_P(StoreOpen, RefusedStoresAreLeftAsTheyWere) {
  const Refusal cases[] = {
      {"a newer schema", "UPDATE zv_meta SET value = '999' WHERE key = 'schema_version'", false,
       "newer than this program"},
      {"a damaged version row", "UPDATE zv_meta SET value = 'v1' WHERE key = 'schema_version'",
       false, "not a version number"},
      {"another program's tables", "CREATE TABLE invoices (n INTEGER)", true,
       "not a zurav site"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    zurav::control::testing::reset_site();
    empty_store();
    if (!c.emptied_first) zurav::control::testing::create_site();
    {
      auto db = raw();
      db->exec(c.change);
      if (sqlite()) db->exec("PRAGMA journal_mode = DELETE");
    }
    const std::string before = snapshot();
    DB_LoadDataBaseDll(true);
    int32_t id = 5;
    EXPECT_NE(DB_GetDatabaseID(&id), 0);
    const auto [text, code] = library_error();
    EXPECT_EQ(code, -4);
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    if (sqlite()) {
      EXPECT_NE(text.find(site().database()), std::string::npos) << text;
    }
    DB_UnLoadDataBaseDll(true);
    EXPECT_EQ(snapshot(), before) << "the refused store was changed";
  }
}

TEST_P(StoreOpen, TheSiteFileAndItsWalAndSharedMemoryAreOwnerOnly) {
  if (!sqlite()) GTEST_SKIP() << "a server keeps its own files";
  const mode_t old_mask = ::umask(022);
  const std::string fresh = site().folder() + "/fresh.db";
  ::setenv("ZURAV_DATABASE", fresh.c_str(), 1);
  zurav::control::testing::create_site();
  DB_LoadDataBaseDll(true);
  added_company("Written");
  for (const char* suffix : {"", "-wal", "-shm"}) {
    EXPECT_EQ(mode_of(fresh + suffix), 0600u) << fresh + suffix;
  }
  DB_UnLoadDataBaseDll(true);
  ::unsetenv("ZURAV_DATABASE");
  ::umask(old_mask);
}

TEST_P(StoreOpen, AReadOnlyStoreAnswersStatus5AndCodeMinus8) {
  DB_LoadDataBaseDll(true);
  Site::instance().connection().exec(sqlite() ? "PRAGMA query_only = ON"
                                              : "SET default_transaction_read_only = on");
  try {
    added_company("Not written");
    ADD_FAILURE() << "a read-only store took a company";
  } catch (const CDBCException& e) {
    EXPECT_EQ(e.status, 5) << e.message;
    EXPECT_NE(std::string(e.message).find("read-only"), std::string::npos) << e.message;
  }
  EXPECT_EQ(library_error().second, -8);
  DB_UnLoadDataBaseDll(true);
}

TEST_P(StoreOpen, ANegativeBusyTimeoutIsASettingsError) {
  add_setting("store.busy_timeout_ms = -5");
  DB_LoadDataBaseDll(true);
  int32_t id = 5;
  EXPECT_NE(DB_GetDatabaseID(&id), 0);
  const auto [text, code] = library_error();
  EXPECT_EQ(code, -2);
  EXPECT_NE(text.find("store.busy_timeout_ms"), std::string::npos) << text;
  DB_UnLoadDataBaseDll(true);
}

TEST_P(StoreOpen, AConnectionLostInsideTheMainTransactionIsWhatItsCommitReports) {
  DB_LoadDataBaseDll(true);
  ASSERT_EQ(DB_StartTransaction(), 0);
  added_company("Inside the transaction");
  lose_default_connection();
  EXPECT_EQ(DB_VerifyConnectionWReconnect(false), 6);
  EXPECT_EQ(DB_CommitTransaction(), 5);
  const auto [text, code] = library_error();
  EXPECT_EQ(code, -7);
  EXPECT_NE(text.find("not committed"), std::string::npos) << text;
  DB_UnLoadDataBaseDll(true);
}

TEST_P(StoreOpen, AWriteGivenTheTransactionRunsInItAndOthersAreToldWhoHoldsTheLock) {
  add_setting("store.busy_timeout_ms = 1000");
  DB_LoadDataBaseDll(true);
  const CompanyDBEnt rec = added_company("Before");
  const auto rename_in = [&](IDispatch* transaction, const char* name) {
    Obj company = entity(kCompany, kCompanyIds, transaction);
    company.set(kCompanyId, I4(rec.id));
    company.set(kCompanyPubId, I4(rec.pubId));
    company.set(kCompanyName, Text(name));
    EXPECT_EQ(company.number(kCompanyIds.execute, {I2(2)}), 0)
        << company.call_text(kCompanyIds.error_text);
  };

  IDispatch* transaction = DBC_StartTransaction();
  ASSERT_NE(transaction, nullptr);
  rename_in(transaction, "Rolled back");
  // A write of its own (the default connection) meets the transaction's lock.
  CompanyDBEnt outside = rec;
  std::snprintf(outside.name, sizeof outside.name, "Outside");
  const auto started = std::chrono::steady_clock::now();
  try {
    DB_SetCompany(&outside);
    ADD_FAILURE() << "the write went past the transaction's lock";
  } catch (const CDBCException& e) {
    EXPECT_EQ(e.status, 5);
    EXPECT_NE(std::string(e.message).find("this program holds a transaction on another connection"),
              std::string::npos)
        << e.message;
  }
  if (sqlite()) {
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500))
        << "waited for a lock this thread holds";
  }
  DBC_RollbackTransaction(transaction);
  EXPECT_EQ(stored_name(rec), "Before");

  transaction = DBC_StartTransaction();
  ASSERT_NE(transaction, nullptr);
  rename_in(transaction, "Committed");
  DBC_CommitTransaction(transaction);
  EXPECT_EQ(stored_name(rec), "Committed");
  DB_UnLoadDataBaseDll(true);
}

ZURAV_INSTANTIATE_STORES(StoreOpen);

// Locations that carry a password, in the forms a user may write them; the
// servers they name refuse the connection at once.
TEST(StoreLocation, APasswordInALocationIsNeverShownNorMadeIntoAFile) {
  zurav::testing::TempSite site("sqlite");
  const std::string secret = "S3cretPw";
  const std::vector<std::string> locations = {
      " postgresql://u:" + secret + "@127.0.0.1:1/db",
      "POSTGRESQL://u:" + secret + "@127.0.0.1:1/db",
      "host=127.0.0.1 port=1 user=u password=" + secret + " dbname=db",
      "host=127.0.0.1 port=1 password='" + secret + " two' dbname=db",
      "postgresql://u:pa@" + secret + "@127.0.0.1:1/db",
  };
  const fs::path here = fs::current_path();
  for (const std::string& location : locations) {
    SCOPED_TRACE(location);
    ::setenv("ZURAV_DATABASE", location.c_str(), 1);
    zurav::control::testing::reset_site();
    DB_LoadDataBaseDll(true);
    int32_t id = 5;
    EXPECT_NE(DB_GetDatabaseID(&id), 0);
    const auto [text, code] = library_error();
    EXPECT_EQ(code, -3);
    EXPECT_EQ(text.find(secret), std::string::npos) << text;
    EXPECT_NE(text.find("server"), std::string::npos) << "taken for a file: " << text;
    CompanyDBEnt rec;
    DB_InitCompanyEnt(&rec);
    try {
      DB_GetCompany(&rec);
    } catch (const CDBCException& e) {
      EXPECT_EQ(std::string(e.message).find(secret), std::string::npos) << e.message;
    }
    DB_UnLoadDataBaseDll(true);
    EXPECT_FALSE(fs::exists(here / zurav::settings::trim_location(location)));
    EXPECT_FALSE(fs::exists(location));
  }
  ::unsetenv("ZURAV_DATABASE");
  EXPECT_EQ(zurav::control::testing::live_objects(), 0);
}

}  // namespace
}  // namespace zurav::control::test
