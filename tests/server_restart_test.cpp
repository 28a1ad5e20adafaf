// A PostgreSQL server that goes away while the library is connected and
// comes back: operations in between fail with status 5 and a clear text
// (never hang, never crash); DB_VerifyConnectionWReconnect(true) reconnects
// once the server is back, and later operations succeed.
//
// The test starts a cluster of its own with tests/pg/start.sh, so stopping
// it does not disturb tests that share the suite's server.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "support/site_fixture.h"
#include "control/testing/testing.h"
#include "zurav/zurav.h"

namespace {

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

std::string script(const char* name) {
  return std::string(ZURAV_SOURCE_DIR) + "/tests/pg/" + name;
}

// A private cluster: started in the constructor, stopped by its process id
// in the destructor.
class PrivateServer {
 public:
  PrivateServer() {
    const std::string out = run("bash " + script("start.sh") + " 2>/dev/null");
    std::size_t at = 0;
    while ((at = out.find("export ", at)) != std::string::npos) {
      const std::size_t eq = out.find('=', at);
      const std::size_t end = out.find('\n', eq);
      values_[out.substr(at + 7, eq - at - 7)] = out.substr(eq + 1, end - eq - 1);
      at = end;
    }
    pid_ = std::atoi(values_["ZURAV_TEST_PG_PID"].c_str());
  }
  ~PrivateServer() {
    if (!dir().empty()) run("bash " + script("stop.sh") + " " + std::to_string(pid_) + " " + dir() + " 2>/dev/null");
  }
  bool started() const { return pid_ > 0; }
  std::string uri() const { return values_.at("ZURAV_TEST_PG_URI"); }
  // The password of postgresql://user:password@host...
  std::string password() const {
    const std::string u = uri();
    const std::size_t colon = u.find(':', u.find("//") + 2);
    return u.substr(colon + 1, u.find('@') - colon - 1);
  }
  std::string dir() const { auto it = values_.find("ZURAV_TEST_PG_DIR"); return it == values_.end() ? "" : it->second; }

  // Stops the server by its process id (fast shutdown) and waits until it is gone.
  bool stop() {
    if (kill(pid_, SIGINT) != 0) return false;
    for (int i = 0; i < 300 && kill(pid_, 0) == 0; ++i) usleep(100 * 1000);
    return kill(pid_, 0) != 0;
  }
  bool restart() {
    pid_ = std::atoi(run("bash " + script("restart.sh") + " " + dir() + " 2>/dev/null").c_str());
    return pid_ > 0;
  }

 private:
  std::map<std::string, std::string> values_;
  int pid_ = 0;
};

TEST(ServerRestart, VerifyWithReconnectBringsTheLibraryBack) {
  const char* shared = std::getenv("ZURAV_TEST_PG_URI");
  if (shared == nullptr || *shared == '\0') GTEST_SKIP() << "ZURAV_TEST_PG_URI is not set: no PostgreSQL here";
  PrivateServer server;
  ASSERT_TRUE(server.started()) << "tests/pg/start.sh did not start a server";

  // The site lives on the private server.
  const std::string saved = shared;
  setenv("ZURAV_TEST_PG_URI", server.uri().c_str(), 1);
  auto site = std::make_unique<zurav::testing::TempSite>("postgresql");
  setenv("ZURAV_TEST_PG_URI", saved.c_str(), 1);
  {
    std::FILE* f = std::fopen(site->settings_path().c_str(), "a");
    ASSERT_NE(f, nullptr);
    std::fputs("store.connect_timeout_s = 2\n", f);
    std::fclose(f);
  }

  DB_LoadDataBaseDll(true);
  int32_t id = 0;
  ASSERT_EQ(DB_GetDatabaseID(&id), 0);
  ASSERT_NE(id, 0);
  CompanyDBEnt rec;
  DB_InitCompanyEnt(&rec);
  std::snprintf(rec.name, sizeof rec.name, "Before the outage");
  DB_AddNewCompany(&rec);
  ASSERT_EQ(DB_VerifyConnection(), 0);

  const long live_while_loaded = zurav::control::testing::live_objects();
  ASSERT_TRUE(server.stop());

  // While the server is away an operation fails with status 5, in bounded time.
  const auto started = std::chrono::steady_clock::now();
  CompanyDBEnt probe = rec;
  try {
    DB_GetCompany(&probe);
    ADD_FAILURE() << "DB_GetCompany succeeded without a server";
  } catch (const CDBCException& e) {
    EXPECT_EQ(e.status, 5);
    EXPECT_STREQ(e.entity, "Company");
    EXPECT_STREQ(e.context, "companyObject->Execute(ACTION_SELECT)");
    EXPECT_NE(std::string(e.message), "");
    EXPECT_EQ(std::string(e.message).find(server.password()), std::string::npos)
        << "the password shows in: " << e.message;
  }
  EXPECT_NE(DB_VerifyConnectionWReconnect(true), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_EQ(zurav::control::testing::live_objects(), live_while_loaded)
      << "the failing operation left an object alive";

  ASSERT_TRUE(server.restart());
  EXPECT_EQ(DB_VerifyConnectionWReconnect(true), 0);
  EXPECT_EQ(DB_VerifyConnection(), 0);
  ASSERT_EQ(DB_GetDatabaseID(&id), 0);
  probe = rec;
  EXPECT_EQ(DB_GetCompany(&probe), 1);
  EXPECT_STREQ(probe.name, "Before the outage");
  CompanyDBEnt after;
  DB_InitCompanyEnt(&after);
  std::snprintf(after.name, sizeof after.name, "After the outage");
  DB_AddNewCompany(&after);
  EXPECT_NE(after.id, 0);

  DB_UnLoadDataBaseDll(true);
  EXPECT_EQ(zurav::control::testing::live_objects(), 0);
  site.reset();
}

}  // namespace
