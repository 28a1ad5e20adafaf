// Two seats (processes) change the same rows at once, on each store: every
// change that reported success is there afterwards, a change that failed
// reported status 5 and left nothing, and no row is half-written. Each seat's
// last update of the shared row is retried until it succeeds.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/site_fixture.h"
#include "control/testing/testing.h"
#include "zurav/zurav.h"

namespace {

constexpr int kRounds = 60;

class TwoSeats : public zurav::testing::StoreTest {};

// One seat's work: adds its own companies and rewrites the shared one; writes
// one line per change that reported success ("add <name>" / "set <number>"),
// "busy" per change that failed with status 5, "fail <status>" otherwise.
int seat(int number, CompanyDBEnt shared, const std::string& report) {
  std::FILE* out = std::fopen(report.c_str(), "w");
  if (out == nullptr) return 2;
  auto set_shared = [&](int i) {
    CompanyDBEnt rec = shared;
    std::snprintf(rec.number, sizeof rec.number, "%d-%d", number, i);
    std::snprintf(rec.city, sizeof rec.city, "city %d-%d", number, i);
    DB_SetCompany(&rec);
    std::fprintf(out, "set %s\n", rec.number);
  };
  for (int i = 0; i < kRounds; ++i) {
    try {
      CompanyDBEnt rec;
      DB_InitCompanyEnt(&rec);
      std::snprintf(rec.name, sizeof rec.name, "seat %d company %d", number, i);
      std::snprintf(rec.city, sizeof rec.city, "city of %d/%d", number, i);
      DB_AddNewCompany(&rec);
      std::fprintf(out, "add %s\n", rec.name);
    } catch (const CDBCException& e) {
      std::fprintf(out, e.status == 5 ? "busy\n" : "fail %d %s\n", e.status, e.message);
    }
    try {
      set_shared(i);
    } catch (const CDBCException& e) {
      std::fprintf(out, e.status == 5 ? "busy\n" : "fail %d %s\n", e.status, e.message);
    }
  }
  // A last update, tried until it goes through, so that every seat has
  // written the shared row at least once.
  for (int attempt = 0;; ++attempt) {
    try {
      set_shared(kRounds);
      break;
    } catch (const CDBCException& e) {
      if (e.status != 5 || attempt == 500) {
        std::fprintf(out, "fail %d %s\n", e.status, e.message);
        break;
      }
      std::fprintf(out, "busy\n");
      usleep(10000);
    }
  }
  std::fclose(out);
  return 0;
}

TEST_P(TwoSeats, EverySuccessIsStoredAndNothingIsHalfWritten) {
  {
    // A short busy wait, so that the seats really meet each other's locks.
    std::FILE* f = std::fopen(site().settings_path().c_str(), "a");
    ASSERT_NE(f, nullptr);
    std::fputs("store.busy_timeout_ms = 50\n", f);
    std::fclose(f);
  }
  CompanyDBEnt shared;
  DB_InitCompanyEnt(&shared);
  std::snprintf(shared.name, sizeof shared.name, "Shared");
  DB_AddNewCompany(&shared);
  // Each seat opens its own connections.
  zurav::control::testing::reset_site();

  std::vector<pid_t> children;
  std::vector<std::string> reports;
  for (int number = 1; number <= 2; ++number) {
    reports.push_back(site().folder() + "/seat" + std::to_string(number));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(seat(number, shared, reports.back()));
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::set<std::string> added;
  std::set<std::string> numbers;
  int busy = 0;
  for (const std::string& report : reports) {
    std::ifstream in(report);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("add ", 0) == 0) {
        added.insert(line.substr(4));
      } else if (line.rfind("set ", 0) == 0) {
        numbers.insert(line.substr(4));
      } else if (line == "busy") {
        ++busy;
      } else {
        ADD_FAILURE() << "a seat failed otherwise than busy: " << line;
      }
    }
  }

  std::vector<CompanyDBEnt*> all;
  DB_GetAllCompanies(all, eCompanyRoleCompany);
  std::set<std::string> stored;
  const CompanyDBEnt* stored_shared = nullptr;
  for (const CompanyDBEnt* c : all) {
    if (c->id == shared.id && c->pubId == shared.pubId) {
      stored_shared = c;
      continue;
    }
    EXPECT_TRUE(stored.insert(c->name).second) << "stored twice: " << c->name;
    int seat_number = 0, round = 0;
    ASSERT_EQ(std::sscanf(c->name, "seat %d company %d", &seat_number, &round), 2) << c->name;
    EXPECT_EQ(std::string(c->city), "city of " + std::to_string(seat_number) + "/" + std::to_string(round))
        << "half-written row " << c->name;
  }
  EXPECT_EQ(stored, added) << busy << " changes were busy";
  ASSERT_NE(stored_shared, nullptr);
  // Each seat's last update went through; the shared row holds one of them,
  // whole.
  for (int number = 1; number <= 2; ++number) {
    EXPECT_EQ(numbers.count(std::to_string(number) + "-" + std::to_string(kRounds)), 1u) << number;
  }
  const std::string last = stored_shared->number;
  EXPECT_TRUE(last == "1-" + std::to_string(kRounds) || last == "2-" + std::to_string(kRounds))
      << last;
  EXPECT_EQ(std::string(stored_shared->city), std::string("city ") + stored_shared->number);
  DB_FreeCompanyEntList(all);
  std::printf("[ two seats on %s: %zu adds and %zu updates succeeded, %d busy ]\n",
              GetParam().c_str(), added.size(), numbers.size(), busy);
}

ZURAV_INSTANTIATE_STORES(TwoSeats);

}  // namespace
