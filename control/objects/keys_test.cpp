// Keys compared without regard to case: one folding for every store, kept in
// a column of its own, so that a site file is a plain database; sites of
// schema version 1 are migrated to it.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/control_test_support.h"
#include "site/schema_migrations.h"
#include "site/status.h"
#include "store/schema.h"
#include "store/store.h"
#include "testing/testing.h"

extern char** environ;

namespace zurav::control::test {
namespace {

// ICompanyType and ICompany dispatch ids.
constexpr DISPID kCode = 9, kDescription = 10;
constexpr DISPID kPubId = 1, kId = 2, kName = 4, kType = 15;

// The standard sqlite3 shell, found on PATH; empty when it is not installed.
std::string sqlite_shell() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/sqlite3";
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// Runs the shell on `file` with one argument of SQL (no command line is
// interpreted); answers what it wrote (standard output and error) and its
// exit status.
std::pair<std::string, int> run_shell(const std::string& shell, const std::string& file,
                                      const std::string& sql) {
  int out[2];
  if (pipe(out) != 0) return {"pipe failed", -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args{shell, "-bail", file, sql};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, shell.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  if (spawned != 0) return {"cannot start " + shell, -1};
  int status = 0;
  waitpid(pid, &status, 0);
  return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

class KeyTest : public zurav::testing::StoreTest {
 protected:
  Obj company_type(const Obj& login) { return entity(kCompanyType, kCompanyTypeIds, login.get()); }

  // Execute(action) of a company type with this code: the status and the error text.
  std::pair<int32_t, std::string> type_action(const Obj& login, int16_t action,
                                              const std::string& code,
                                              const std::string& description = "") {
    Obj t = company_type(login);
    t.set(kCode, Text(code));
    t.set(kDescription, Text(description));
    const int32_t s = t.number(kCompanyTypeIds.execute, {I2(action)});
    return {s, t.call_text(kCompanyTypeIds.error_text)};
  }
  // The stored code and description a select by `code` finds, empty when none.
  std::pair<std::string, std::string> find_type(const Obj& login, const std::string& code) {
    Obj t = company_type(login);
    t.set(kCode, Text(code));
    if (t.number(kCompanyTypeIds.execute, {I2(4)}) != status::kOk) return {};
    return {t.get_text(kCode), t.get_text(kDescription)};
  }
  int32_t has_dependents(const Obj& login, const std::string& code) {
    Obj t = company_type(login);
    t.set(kCode, Text(code));
    return t.number(kCompanyTypeIds.has_dependents);
  }
  void add_company(const Obj& login, const std::string& name, const std::string& type) {
    Obj c = entity(kCompany, kCompanyIds, login.get());
    c.set(kId, I4(0));
    c.set(kPubId, I4(0));
    c.set(kName, Text(name));
    c.set(kType, Text(type));
    EXPECT_EQ(c.number(kCompanyIds.execute, {I2(1)}), 0) << c.call_text(kCompanyIds.error_text);
  }

  // Builds the site's store at schema version 1, as the program of that
  // version made it, with two company types and two companies of them.
  // Turns the fixture's site into one of schema version 1: its site row is
  // kept, the store is emptied and built again by the first migration only.
  void make_version_1_site(const std::vector<std::string>& codes) {
    control::testing::reset_site();
    auto db = store::open(site().database(), store::Options{});
    int64_t database_id = 0;
    std::string hash;
    std::string created;
    {
      store::StatementLease row =
          db->prepare("SELECT database_id, credential_hash, created FROM zv_site");
      ASSERT_TRUE(row->step());
      database_id = row->column_int(0);
      hash = row->column_text(1);
      created = row->column_text(2);
    }
    db.reset();
    if (GetParam() == "sqlite") {
      for (const char* suffix : {"", "-wal", "-shm"}) {
        std::remove((site().database() + suffix).c_str());
      }
      store::Options create;
      create.create_if_missing = true;
      db = store::open(site().database(), create);
    } else {
      db = store::open(site().database(), store::Options{});
      db->exec("DROP SCHEMA public CASCADE");
      db->exec("CREATE SCHEMA public");
    }
    store::migrate(*db, {migrations().front()});
    ASSERT_EQ(store::schema_version(*db), 1);
    {
      store::StatementLease row = db->prepare(
          "INSERT INTO zv_site (site, database_id, credential_hash, created) VALUES (1, ?, ?, ?)");
      row->bind_int(1, database_id);
      row->bind_text(2, hash);
      row->bind_text(3, created);
      row->step();
    }
    for (const std::string& code : codes) {
      store::StatementLease add =
          db->prepare("INSERT INTO zv_company_type (code, description) VALUES (?, ?)");
      add->bind_text(1, code);
      add->bind_text(2, "from version 1");
      add->step();
    }
    int id = 1;
    for (const char* type : {"STRASSE", "ab"}) {
      store::StatementLease add =
          db->prepare("INSERT INTO zv_company (id, pub_id, name, type) VALUES (?, 77, ?, ?)");
      add->bind_int(1, id++);
      add->bind_text(2, "Old Ltd");
      add->bind_text(3, type);
      add->step();
    }
  }

  int stored_version() {
    auto db = store::open(site().database(), store::Options{});
    return store::schema_version(*db);
  }

  // On SQLite, when the shell is installed: the shell checks the file and
  // finds no function of the control in its schema.
  void expect_plain_sqlite_file() {
    if (GetParam() != "sqlite") return;
    const std::string shell = sqlite_shell();
    if (shell.empty()) {
      std::cout << "the sqlite3 shell is not installed (Debian package sqlite3): "
                   "the site file is not checked with it\n";
      return;
    }
    control::testing::reset_site();  // closes the control's connection to the file
    const auto [check, rc] = run_shell(shell, site().database(), "PRAGMA integrity_check;");
    EXPECT_EQ(rc, 0) << check;
    EXPECT_EQ(check, "ok\n");
    const auto [uses, rc2] = run_shell(
        shell, site().database(),
        "SELECT count(*) FROM sqlite_master WHERE sql LIKE '%zv_fold%';");
    EXPECT_EQ(rc2, 0) << uses;
    EXPECT_EQ(uses, "0\n") << "the schema names a function of the control";
    const auto [update, rc3] = run_shell(
        shell, site().database(),
        "UPDATE zv_company_type SET description = 'by the shell'; SELECT changes();");
    EXPECT_EQ(rc3, 0) << update;
    EXPECT_NE(update, "0\n") << update;
  }
};

// Full case folding: ß folds to "ss", final sigma to sigma. Both stores
// answer alike because the control folds, not the store.
TEST_P(KeyTest, CodesThatFoldAlikeAreOneCodeOnEveryStore) {
  Obj login = verified_login(site());
  const std::vector<std::pair<std::string, std::string>> alike = {
      {"Straße", "STRASSE"},
      {"Müller", "MÜLLER"},
      {"ΣΊΣΥΦΟΣ", "σίσυφος"},
      {"Ab", "aB"},
  };
  for (const auto& [stored, probe] : alike) {
    SCOPED_TRACE(stored + " / " + probe);
    ASSERT_EQ(type_action(login, 1, stored, stored).first, 0);
    EXPECT_EQ(type_action(login, 1, probe),
              std::make_pair(int32_t{status::kStoreFailure},
                             "a company type with Code \"" + probe + "\" already exists"));
    EXPECT_EQ(find_type(login, probe), std::make_pair(stored, stored));
    EXPECT_EQ(has_dependents(login, stored), 0);
    add_company(login, "Of " + probe, probe);
    EXPECT_EQ(has_dependents(login, stored), 1) << "a company's type is compared by its fold";
  }
  // Texts that differ beyond case are other codes.
  EXPECT_EQ(type_action(login, 1, "Muller").first, 0);
  EXPECT_EQ(type_action(login, 1, "Strase").first, 0);
  EXPECT_EQ(find_type(login, "MULLER").first, "Muller");

  // Replace rewrites the company's type and its fold: the new code finds it.
  Obj t = company_type(login);
  t.set(kCode, Text("STRASSE"));
  EXPECT_EQ(t.number(kCompanyTypeIds.replace, {Text("strase")}), 0);
  EXPECT_EQ(has_dependents(login, "straße"), 0);
  EXPECT_EQ(has_dependents(login, "STRASE"), 1);
  t.reset();
  login.reset();
  expect_plain_sqlite_file();
}

TEST_P(KeyTest, ASiteOfVersion1MigratesAndFindsItsKeysWithoutRegardToCase) {
  make_version_1_site({"Straße", "Ab"});
  {
    Obj login = verified_login(site());
    EXPECT_EQ(stored_version(), migrations().back().version);
    EXPECT_EQ(find_type(login, "strasse"), std::make_pair(std::string("Straße"),
                                                          std::string("from version 1")));
    EXPECT_EQ(find_type(login, "AB").first, "Ab");
    EXPECT_EQ(type_action(login, 1, "STRASSE").first, status::kStoreFailure);
    EXPECT_EQ(type_action(login, 1, "ab").first, status::kStoreFailure);
    EXPECT_EQ(has_dependents(login, "straße"), 1);
    EXPECT_EQ(has_dependents(login, "AB"), 1);
    EXPECT_EQ(type_action(login, 2, "STRASSE", "updated").first, 0);
    EXPECT_EQ(find_type(login, "Straße").second, "updated");
    EXPECT_EQ(type_action(login, 1, "New").first, 0);
    EXPECT_EQ(find_type(login, "NEW").first, "New");
  }
  expect_plain_sqlite_file();
}

// A store that compared codes by lower() can hold two codes that full
// folding makes one: the migration stops, names both, and leaves the site
// at version 1 for the old program.
TEST_P(KeyTest, CodesOfVersion1ThatFoldAlikeStopTheMigrationAndAreNamed) {
  if (GetParam() != "postgresql") {
    GTEST_SKIP() << "only the PostgreSQL store of version 1 could hold codes that fold alike";
  }
  make_version_1_site({"Straße", "STRASSE"});
  Obj login(kLogin);
  EXPECT_EQ(login.number(2, {Text(site().login_name()), Text(site().login_key())}), 3);
  Obj main(kMainControl);
  BSTR text = nullptr;
  int32_t code = 0;
  ASSERT_EQ(main.number(62, {OutText(&text), OutI4(&code)}), 0);
  const std::string error = utf8_from_bstr(text);
  SysFreeString(text);
  EXPECT_NE(error.find("\"Straße\" and \"STRASSE\" are the same without regard to case"),
            std::string::npos)
      << error;
  EXPECT_EQ(code, -3);
  EXPECT_EQ(stored_version(), 1);
}

ZURAV_INSTANTIATE_STORES(KeyTest);

}  // namespace
}  // namespace zurav::control::test
