// IBlob: the blobs of a document, and the rehydration queue walked by two
// seats at once without a blob handed to both.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>

#include "documents/design_test_support.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

double automation_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return 25569.0 + std::chrono::duration<double>(since).count() / 86400.0;
}

struct BlobKey {
  std::string doc;
  int32_t resource = 1;
  int16_t revision = 1;
  int16_t doc_type = 1;
  std::string blob_name;
};

void put_document(const Obj& b, const BlobKey& k) {
  b.set(bl::DocName.id, Text(k.doc));
  b.set(bl::ResourceId.id, I4(k.resource));
  b.set(bl::Revision.id, I2(k.revision));
  b.set(bl::DocType.id, I2(k.doc_type));
}

class BlobTest : public DesignStoreTest {
 protected:
  static int32_t execute(const Obj& b, int16_t action) {
    return b.number(bl::Execute.id, {I2(action)});
  }
  void add(const BlobKey& k, int16_t pending, int16_t type = 0) {
    Obj b = blob();
    put_document(b, k);
    b.set(bl::BlobType.id, I2(type));
    b.set(bl::RehydratePending.id, I2(pending));
    b.set(bl::BlobName.id, Text(k.blob_name));
    EXPECT_EQ(execute(b, 1), 0) << b.call_text(bl::ErrorText.id);
  }
  // The library's clearing of a blob's mark: RehydratePending = 0 by the
  // document of the walk's current row.
  void clear_mark(const Obj& walk) {
    Obj c = blob();
    c.set(bl::RehydratePending.id, I2(0));
    c.set(bl::DocName.id, Text(walk.get_text(bl::DocName.id)));
    c.set(bl::ResourceId.id, I4(walk.get_i4(bl::ResourceId.id)));
    c.set(bl::Revision.id, I2(static_cast<int16_t>(walk.get_i4(bl::Revision.id))));
    c.set(bl::DocType.id, I2(static_cast<int16_t>(walk.get_i4(bl::DocType.id))));
    EXPECT_EQ(execute(c, 2), 0) << c.call_text(bl::ErrorText.id);
  }
  // A walker of the queue, on a store connection of its own when given.
  Obj walker(IDispatch* connection = nullptr, int type = -1) {
    Obj w = blob();
    if (connection != nullptr) w.set(bl::Connection.id, Disp(connection));
    w.set(bl::RehydratePending.id, I2(1));
    if (type >= 0) w.set(bl::BlobType.id, I2(static_cast<int16_t>(type)));
    return w;
  }
  Obj opened_connection() {
    Obj c(kConnection);
    EXPECT_EQ(c.number(1, {Absent(), Absent(), Absent()}), 0);
    return c;
  }
  // The documents a whole walk hands on, clearing each mark as the library does.
  std::vector<std::string> walk_all(const Obj& w) {
    std::vector<std::string> seen;
    if (execute(w, 4) != 0) return seen;
    do {
      seen.push_back(w.get_text(bl::DocName.id));
      EXPECT_EQ(w.get_i4(bl::Number.id), static_cast<int32_t>(seen.size()));
      clear_mark(w);
    } while (w.number(bl::Next.id) == 0);
    return seen;
  }
};

TEST_P(BlobTest, ABlobIsStoredWithItsSaveDateAndFoundByItsDocument) {
  const double before = automation_now();
  add({"Carton.ard", 1, 2, 1, "layers"}, 0, 3);
  add({"Carton.ard", 1, 2, 1, "render"}, 0, 3);
  add({"Other.ard", 1, 2, 1, "layers"}, 0, 3);
  const double after = automation_now();

  Obj b = blob();
  put_document(b, {"CARTON.ARD", 1, 2, 1});
  b.set(bl::BlobName.id, Absent());  // no blob name given: every blob of the document
  ASSERT_EQ(execute(b, 4), 0) << b.call_text(bl::ErrorText.id);
  EXPECT_EQ(b.get_i4(bl::Count.id), 2);
  EXPECT_EQ(b.get_text(bl::BlobName.id), "layers");
  EXPECT_EQ(b.get_text(bl::DocName.id), "Carton.ard");
  const double saved = b.get(bl::SaveDate.id).value.date;
  EXPECT_GE(saved, before - 1e-6);
  EXPECT_LE(saved, after + 1e-6);
  EXPECT_EQ(b.number(bl::Next.id), 0);
  EXPECT_EQ(b.get_text(bl::BlobName.id), "render");
  EXPECT_EQ(b.number(bl::Next.id), status::kEndOfList);

  Obj named = blob();
  put_document(named, {"Carton.ard", 1, 2, 1});
  named.set(bl::BlobName.id, Text("render"));
  ASSERT_EQ(execute(named, 4), 0);
  EXPECT_EQ(named.get_i4(bl::Count.id), 1);

  Obj none = blob();
  put_document(none, {"Carton.ard", 1, 3, 1});
  EXPECT_EQ(execute(none, 4), status::kNoRow);
}

TEST_P(BlobTest, WritesAnswerClearlyForATakenNameAMissingDocumentAndBadKeys) {
  add({"A.ard", 1, 1, 1, "layers"}, 0);
  struct Case {
    const char* what;
    BlobKey key;
    int16_t action;
    int32_t status;
  };
  const Case cases[] = {
      {"a second blob of one name", {"a.ARD", 1, 1, 1, "layers"}, 1, status::kStoreFailure},
      {"an update of a document without blobs", {"B.ard", 1, 1, 1, ""}, 2, status::kNoRow},
      {"a delete of a document without blobs", {"B.ard", 1, 1, 1, ""}, 3, status::kNoRow},
      {"a delete of a blob name the document lacks", {"A.ard", 1, 1, 1, "none"}, 3, status::kNoRow},
      {"a blank-padded document name", {"A.ard ", 1, 1, 1, "x"}, 1, status::kFailure},
      {"an empty document name", {"", 1, 1, 1, "x"}, 1, status::kFailure},
      {"a blob name longer than 259", {"A.ard", 1, 1, 1, std::string(260, 'n')}, 1,
       status::kFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Obj b = blob();
    put_document(b, c.key);
    b.set(bl::BlobName.id, Text(c.key.blob_name));
    EXPECT_EQ(execute(b, c.action), c.status);
    EXPECT_FALSE(b.call_text(bl::ErrorText.id).empty());
  }
  EXPECT_EQ(rows_of("zv_blob", "doc_name, blob_name"), (std::vector<std::string>{"A.ard|layers"}));

  // An update writes the mark and the type by the document; a delete by its
  // blob name removes that blob alone.
  add({"A.ard", 1, 1, 1, "render"}, 0);
  Obj u = blob();
  put_document(u, {"A.ard", 1, 1, 1});
  u.set(bl::RehydratePending.id, I2(1));
  u.set(bl::BlobType.id, I2(4));
  ASSERT_EQ(execute(u, 2), 0) << u.call_text(bl::ErrorText.id);
  EXPECT_EQ(rows_of("zv_blob", "blob_name, rehydrate_pending, blob_type"),
            (std::vector<std::string>{"layers|1|4", "render|1|4"}));
  Obj d = blob();
  put_document(d, {"A.ard", 1, 1, 1});
  d.set(bl::BlobName.id, Text("render"));
  ASSERT_EQ(execute(d, 3), 0);
  EXPECT_EQ(rows_of("zv_blob", "blob_name"), (std::vector<std::string>{"layers"}));
}

TEST_P(BlobTest, TheWalkHandsOnThePendingBlobsInOrderAndAClearedBlobIsNotFoundAgain) {
  add({"D1", 1, 1, 1, "b"}, 1, 0);
  add({"D2", 1, 1, 1, "b"}, 0, 0);
  add({"D3", 1, 1, 1, "b"}, 1, 1);
  add({"D4", 1, 1, 1, "b"}, 1, 0);

  Obj of_type = walker(nullptr, 1);
  EXPECT_EQ(walk_all(of_type), (std::vector<std::string>{"D3"}));

  Obj w = walker();
  ASSERT_EQ(execute(w, 4), 0);
  EXPECT_EQ(w.get_i4(bl::Count.id), 2);
  EXPECT_EQ(w.get_text(bl::DocName.id), "D1");
  EXPECT_EQ(w.get_i4(bl::Number.id), 1);
  clear_mark(w);
  ASSERT_EQ(w.number(bl::Next.id), 0);
  EXPECT_EQ(w.get_text(bl::DocName.id), "D4");
  EXPECT_EQ(w.get_i4(bl::Number.id), 2);
  clear_mark(w);
  EXPECT_EQ(w.number(bl::Next.id), status::kEndOfList);
  EXPECT_EQ(w.number(bl::Next.id), status::kEndOfList);

  Obj empty = walker();
  EXPECT_EQ(execute(empty, 4), status::kNoRow);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM zv_blob WHERE rehydrate_pending = 1 OR claimed_by <> ''"),
            0);
}

TEST_P(BlobTest, TwoWalkersOnTheirOwnConnectionsAreNeverHandedTheSameBlob) {
  for (const char* doc : {"B1", "B2", "B3", "B4", "B5"}) add({doc, 1, 1, 1, "b"}, 1);
  Obj first_seat = opened_connection();
  Obj second_seat = opened_connection();
  Obj a = walker(first_seat.get());
  Obj b = walker(second_seat.get());
  std::vector<std::string> by_a, by_b;
  // Both walks begin before either clears a mark: each holds what it was
  // handed, and each passes over what the other holds.
  ASSERT_EQ(execute(a, 4), 0);
  ASSERT_EQ(execute(b, 4), 0);
  EXPECT_EQ(b.get_i4(bl::Count.id), 4);  // B1 was held by the first walk already
  bool a_open = true, b_open = true;
  by_a.push_back(a.get_text(bl::DocName.id));
  by_b.push_back(b.get_text(bl::DocName.id));
  while (a_open || b_open) {
    if (a_open && (a_open = a.number(bl::Next.id) == 0)) by_a.push_back(a.get_text(bl::DocName.id));
    if (b_open && (b_open = b.number(bl::Next.id) == 0)) by_b.push_back(b.get_text(bl::DocName.id));
  }
  EXPECT_EQ(by_a, (std::vector<std::string>{"B1", "B3", "B5"}));
  EXPECT_EQ(by_b, (std::vector<std::string>{"B2", "B4"}));
  // Held but not cleared: no third walk is handed them.
  Obj third = walker();
  EXPECT_EQ(execute(third, 4), status::kNoRow);
  first_seat.call(2);
  second_seat.call(2);
}

TEST_P(BlobTest, AClaimEndsWithTheClearingOrAfterAnHourWithoutIt) {
  add({"Held", 1, 1, 1, "b"}, 1);
  add({"Cleared", 1, 1, 1, "b"}, 1);
  Obj w = walker();
  ASSERT_EQ(execute(w, 4), 0);
  EXPECT_EQ(w.get_text(bl::DocName.id), "Held");  // handed on, never cleared
  ASSERT_EQ(w.number(bl::Next.id), 0);
  clear_mark(w);
  // Marked again: pending, held by nobody.
  Obj again = blob();
  put_document(again, {"Cleared", 1, 1, 1});
  again.set(bl::RehydratePending.id, I2(1));
  ASSERT_EQ(execute(again, 2), 0);
  EXPECT_EQ(walk_all(walker()), (std::vector<std::string>{"Cleared"}));

  // The walker of "Held" went away: after an hour its claim no longer holds.
  db_->exec("UPDATE zv_blob SET claimed_at = claimed_at - 0.05 WHERE doc_name = 'Held'");
  EXPECT_EQ(walk_all(walker()), (std::vector<std::string>{"Held"}));
}

TEST_P(BlobTest, AClaimOrAClearingThatFailsLeavesTheBlobWaitingForTheNextWalk) {
  add({"Fragile", 1, 1, 1, "b"}, 1);
  for (const bool after_run : {false, true}) {
    SCOPED_TRACE(after_run ? "the claim ran, then the store failed" : "the claim did not run");
    testing::fail_statement("zv_blob", "planned claim failure", after_run);
    Obj w = walker();
    EXPECT_EQ(execute(w, 4), status::kStoreFailure);
    EXPECT_NE(w.call_text(bl::ErrorText.id).find("planned claim failure"), std::string::npos);
    testing::clear();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zv_blob WHERE claimed_by <> ''"), 0);
  }
  // A clearing that fails after its claim release ran keeps the mark and
  // the claim as they were: the blob is neither lost nor handed on twice.
  Obj w = walker();
  ASSERT_EQ(execute(w, 4), 0);
  testing::fail_statement("zv_blob", "planned clearing failure", true);
  Obj c = blob();
  put_document(c, {"Fragile", 1, 1, 1});
  c.set(bl::RehydratePending.id, I2(0));
  EXPECT_EQ(execute(c, 2), status::kStoreFailure);
  testing::clear();
  EXPECT_EQ(rows_of("zv_blob", "rehydrate_pending, CASE WHEN claimed_by <> '' THEN 1 ELSE 0 END"),
            (std::vector<std::string>{"1|1"}));
  EXPECT_EQ(execute(walker(), 4), status::kNoRow);
  clear_mark(w);
  EXPECT_EQ(rows_of("zv_blob", "rehydrate_pending, claimed_by"), (std::vector<std::string>{"0|"}));
}

ZURAV_INSTANTIATE_STORES(BlobTest);

// Two seats (processes) walk one queue at once, each clearing what it is
// handed: every blob is handed to exactly one of them.
class BlobSeatsTest : public BlobTest {};

constexpr int kQueued = 120;

// One seat's walks until the queue is empty; one line per blob handed on
// ("got <document>"), "busy" per walk ended by a busy store.
int walk_seat(const zurav::testing::TempSite& site, const std::string& report) {
  std::FILE* out = std::fopen(report.c_str(), "w");
  if (out == nullptr) return 2;
  IDispatch* login = nullptr;
  if (automation::create_object(kLogin, &login) != S_OK) return 3;
  Obj seat_login = Obj::adopt(login);
  if (invoke(login, contract::login::VerifyLogin.id, DISPATCH_METHOD,
             {Text(site.login_name()), Text(site.login_key())})
          .number() != 0) {
    return 4;
  }
  for (int attempt = 0; attempt < 2000; ++attempt) {
    Obj w = entity(bl::kClass.clsid, kBlobIds, login);
    w.set(bl::RehydratePending.id, I2(1));
    const int32_t s = w.number(bl::Execute.id, {I2(4)});
    if (s == status::kNoRow) break;
    if (s != 0) {
      std::fprintf(out, "busy\n");
      usleep(2000);
      continue;
    }
    int32_t moved = 0;
    do {
      const std::string doc = w.get_text(bl::DocName.id);
      std::fprintf(out, "got %s\n", doc.c_str());
      Obj c = entity(bl::kClass.clsid, kBlobIds, login);
      c.set(bl::RehydratePending.id, I2(0));
      c.set(bl::DocName.id, Text(doc));
      c.set(bl::ResourceId.id, I4(1));
      c.set(bl::Revision.id, I2(1));
      c.set(bl::DocType.id, I2(1));
      while (c.number(bl::Execute.id, {I2(2)}) == status::kStoreFailure) usleep(2000);
    } while ((moved = w.number(bl::Next.id)) == 0);
    if (moved != status::kEndOfList) std::fprintf(out, "busy\n");
  }
  std::fclose(out);
  return 0;
}

TEST_P(BlobSeatsTest, EveryBlobIsHandedToExactlyOneSeat) {
  for (int i = 0; i < kQueued; ++i) add({"Q" + std::to_string(i), 1, 1, 1, "b"}, 1);
  // Each seat opens its own connections: nothing open is carried into them.
  db_.reset();
  login_.reset();
  testing::reset_site();
  std::vector<pid_t> children;
  std::vector<std::string> reports;
  for (int number = 1; number <= 2; ++number) {
    reports.push_back(site().folder() + "/walker" + std::to_string(number));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(walk_seat(site(), reports.back()));
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "a seat did not end";
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  std::map<std::string, int> handed;
  for (const std::string& report : reports) {
    std::ifstream in(report);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("got ", 0) == 0) ++handed[line.substr(4)];
    }
  }
  EXPECT_EQ(handed.size(), static_cast<std::size_t>(kQueued));
  for (const auto& [doc, times] : handed) EXPECT_EQ(times, 1) << doc << " was handed to both seats";
  db_ = store::open(site().database(), store::Options{});
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM zv_blob WHERE rehydrate_pending = 1"), 0);
}

ZURAV_INSTANTIATE_STORES(BlobSeatsTest);

}  // namespace
}  // namespace zurav::control::test
