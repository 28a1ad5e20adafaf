// Two seats writing the same store at once, each in a process of its own:
// every transaction that committed must be there exactly once, and every one
// that failed because the store was busy must have left nothing.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "store/store_conformance.h"

namespace zurav::store::conformance {
namespace {

class StoreConcurrency : public StoreFixture {};

constexpr int kTransactionsPerSeat = 150;

// What a seat reports to the test through its pipe: one line per
// transaction ("C n" committed, "F n" failed busy), or "E message" for any
// other failure.
struct SeatReport {
  std::set<int> committed;
  std::set<int> failed;
  std::vector<std::string> errors;
};

void write_line(int fd, const std::string& line) {
  const std::string text = line + "\n";
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

std::unique_ptr<Connection> open_retrying(const std::string& location, const Options& options) {
  for (int attempt = 0;; ++attempt) {
    try {
      return open(location, options);
    } catch (const StoreError& error) {
      if (error.kind() != ErrorKind::Busy || attempt == 1000) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

// The body of a seat's process. Never returns.
[[noreturn]] void run_seat(const std::string& location, int seat, int fd) {
  int status = 0;
  try {
    Options options;
    // A short wait, so that some transactions give up busy.
    options.busy_timeout_ms = 1;
    auto db = open_retrying(location, options);
    for (int n = 0; n < kTransactionsPerSeat; ++n) {
      try {
        db->begin();
        {
          StatementLease bump =
              db->prepare("UPDATE counters SET value = value + 1 WHERE id IN (1, 2)");
          bump->step();
          if (bump->rows_changed() != 2) throw std::runtime_error("the counters are missing");
        }
        // Hold the lock a moment, as a real transaction does.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const int64_t item = db->next_sequence_value("item_ids");
        {
          StatementLease log =
              db->prepare("INSERT INTO seat_log (seat, n, item) VALUES (?, ?, ?)");
          log->bind_int(1, seat);
          log->bind_int(2, n);
          log->bind_int(3, item);
          log->step();
        }
        db->commit();
        write_line(fd, "C " + std::to_string(n));
      } catch (const StoreError& error) {
        db->rollback();
        if (error.kind() != ErrorKind::Busy) throw;
        write_line(fd, "F " + std::to_string(n));
      }
    }
  } catch (const std::exception& error) {
    write_line(fd, std::string("E ") + error.what());
    status = 2;
  }
  ::close(fd);
  // No exit handlers: they belong to the test program in the parent.
  _exit(status);
}

SeatReport read_report(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, n);
  ::close(fd);
  SeatReport report;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.size() < 2) continue;
    if (line[0] == 'C') report.committed.insert(std::stoi(line.substr(2)));
    else if (line[0] == 'F') report.failed.insert(std::stoi(line.substr(2)));
    else report.errors.push_back(line.substr(2));
  }
  return report;
}

TEST_P(StoreConcurrency, TwoSeatsCommitExactlyWhatTheyReport) {
  migrate(*db_, {version_1(), version_2()});
  db_->exec("INSERT INTO counters (id, value) VALUES (1, 0)");
  db_->exec("INSERT INTO counters (id, value) VALUES (2, 0)");
  // A connection is never carried into a child process.
  db_.reset();

  const std::string location = scratch_->location();
  std::vector<pid_t> children;
  std::vector<int> pipes;
  for (int seat = 1; seat <= 2; ++seat) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      for (int other : pipes) ::close(other);
      run_seat(location, seat, fds[1]);
    }
    ::close(fds[1]);
    children.push_back(pid);
    pipes.push_back(fds[0]);
  }
  std::vector<SeatReport> reports;
  for (int fd : pipes) reports.push_back(read_report(fd));
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "seat status " << status;
  }

  db_ = open(location, Options{});
  std::size_t committed = 0;
  for (int seat = 1; seat <= 2; ++seat) {
    const SeatReport& report = reports[seat - 1];
    SCOPED_TRACE("seat " + std::to_string(seat));
    for (const std::string& error : report.errors) ADD_FAILURE() << error;
    EXPECT_EQ(report.committed.size() + report.failed.size(),
              static_cast<std::size_t>(kTransactionsPerSeat));
    committed += report.committed.size();

    std::set<int> logged;
    StatementLease rows = db_->prepare("SELECT n FROM seat_log WHERE seat = ?");
    rows->bind_int(1, seat);
    while (rows->step()) logged.insert(static_cast<int>(rows->column_int(0)));
    EXPECT_EQ(logged, report.committed);
    std::printf("[ seat %d ] %zu committed, %zu gave up busy\n", seat, report.committed.size(),
                report.failed.size());
  }
  EXPECT_GT(committed, 0u);
  StatementLease counters = db_->prepare("SELECT id, value FROM counters ORDER BY id");
  for (int id = 1; id <= 2; ++id) {
    ASSERT_TRUE(counters->step());
    EXPECT_EQ(counters->column_int(0), id);
    EXPECT_EQ(counters->column_int(1), static_cast<int64_t>(committed));
  }
  // The sequence gave every committed row its own item (the column is unique).
  EXPECT_EQ(count("SELECT count(DISTINCT item) FROM seat_log"), static_cast<int64_t>(committed));
}

// Two seats opening an empty store at the same moment both migrate it: one
// does the work, the other waits its turn and finds the store current.
TEST_P(StoreConcurrency, TwoSeatsMigratingAtOnceTakeTurns) {
  db_.reset();
  const std::string location = scratch_->location();
  std::vector<pid_t> children;
  for (int seat = 1; seat <= 2; ++seat) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int status = 0;
      try {
        auto db = open_retrying(location, Options{});
        migrate(*db, {version_1(), version_2()});
      } catch (const std::exception& error) {
        std::fprintf(stderr, "seat %d: %s\n", seat, error.what());
        status = 2;
      }
      _exit(status);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "seat status " << status;
  }
  db_ = open(location, Options{});
  EXPECT_EQ(schema_version(*db_), version_2().version);
  EXPECT_TRUE(table_exists("seat_log"));
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreConcurrency, all_stores(), store_name);

}  // namespace
}  // namespace zurav::store::conformance
