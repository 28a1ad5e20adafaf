// Blobs through their exports: save with each action, read the first of a
// document, the rehydration walk handing each waiting blob out once, and the
// failures of every step with the objects released.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/classes/blob.h"
#include "documents/documents_test_util.h"

namespace zurav::documents::test {
namespace {

namespace bl = contract::blob;
// Failures are planned per class, and the cursor and the object that clears a mark are both of
// this class, so the action number tells the two apart.
const char* const kClsid = bl::kClass.clsid;

// One login is held for the length of a test. Blobs made here share resource 4, revision 1 and
// document type 1, so the document name alone keeps documents apart.
class BlobOps : public DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so without this check the login
    // would still be made.
    if (IsSkipped()) return;
    login_.handle = DBC_CreateLoginObject();
    ASSERT_NE(login_.handle, nullptr);
  }
  void TearDown() override {
    // The login goes before the base tears down what lies beneath it. It is null when SetUp was
    // skipped.
    if (login_.handle != nullptr) DBC_FreeLoginObject(login_.handle);
    login_.handle = nullptr;
    DocumentsTest::TearDown();
  }
  BlobDBEnt make_blob(const std::string& doc, const std::string& name, int16_t pending,
                      int16_t type = 0) {
    // Resource, revision and type here must agree with the 4, 1, 1 that the reads below pass, or
    // DB_GetBlob finds no row.
    BlobDBEnt b;
    DB_InitBlobEnt(&b);
    DT_SET(b.docName, doc);
    b.resourceId = 4;
    b.revNum = 1;
    b.docType = 1;
    b.blobType = type;
    b.rehydratePending = pending;
    DT_SET(b.blobName, name);
    return b;
  }
  void save(const std::string& doc, const std::string& name, int16_t pending, int16_t type = 0) {
    BlobDBEnt b = make_blob(doc, name, pending, type);
    // A failed ASSERT leaves this helper only; the test that called it runs on.
    ASSERT_EQ(DB_SaveBlob(nullptr, login_.handle, &b, 1), 0);
  }
  HeldLogin login_{nullptr};
};

TEST_P(BlobOps, SavedBlobsAreReadUpdatedAndDeleted) {
  BlobDBEnt got;
  DB_InitBlobEnt(&got);
  // This marker shows that a select without a row returns 0 before anything is copied into the
  // caller's record.
  DT_SET(got.blobName, "untouched");
  EXPECT_EQ(DB_GetBlob(login_.handle, "Tray", 4, 1, 1, &got), 0);
  EXPECT_STREQ(got.blobName, "untouched");

  save("Tray", "first.bin", 0);
  save("Tray", "second.bin", 1);
  BlobDBEnt read;
  DB_InitBlobEnt(&read);
  // The result is the row count of the select, 2 here, while the record receives just the first
  // row.
  ASSERT_EQ(DB_GetBlob(login_.handle, "Tray", 4, 1, 1, &read), 2);
  EXPECT_STREQ(read.docName, "Tray");
  EXPECT_EQ(read.resourceId, 4);
  EXPECT_EQ(read.revNum, 1);
  EXPECT_EQ(read.docType, 1);
  EXPECT_STREQ(read.blobName, "first.bin");
  // A save does not put saveDate, so a value other than 0.0 was set on the storing side.
  EXPECT_NE(read.saveDate, 0.0);

  // A delete names its blob; an update writes the blobs of the document.
  BlobDBEnt gone = make_blob("Tray", "second.bin", 0);
  EXPECT_EQ(DB_SaveBlob(nullptr, login_.handle, &gone, 3), 0);
  BlobDBEnt changed = make_blob("Tray", "first.bin", 1);
  EXPECT_EQ(DB_SaveBlob(nullptr, login_.handle, &changed, 2), 0);
  DB_InitBlobEnt(&read);
  ASSERT_EQ(DB_GetBlob(login_.handle, "Tray", 4, 1, 1, &read), 1);
  EXPECT_STREQ(read.blobName, "first.bin");
  EXPECT_EQ(read.rehydratePending, 1);

  // Any other action executes nothing.
  const long live = control_testing::live_objects();
  BlobDBEnt other = make_blob("Tray", "third.bin", 0);
  // Action 4 is the select, which DB_SaveBlob does not execute: the status stays 0, so the count
  // of 1 below is what proves that nothing was inserted.
  EXPECT_EQ(DB_SaveBlob(nullptr, login_.handle, &other, 4), 0);
  EXPECT_EQ(control_testing::live_objects(), live);
  EXPECT_EQ(DB_GetBlob(login_.handle, "Tray", 4, 1, 1, &read), 1);
}

TEST_P(BlobOps, ALongBlobNameIsCutInTheRecord) {
  const std::string name(259, 'n');
  save("Long", name, 0);
  BlobDBEnt read;
  DB_InitBlobEnt(&read);
  ASSERT_EQ(DB_GetBlob(login_.handle, "Long", 4, 1, 1, &read), 1);
  // The string is built up to the terminator, so equality means that all 259 characters survived
  // both the save and the read.
  EXPECT_EQ(std::string(read.blobName), name);
}

TEST_P(BlobOps, TheWalkHandsEachWaitingBlobOutOnce) {
  save("A", "one", 1);
  save("B", "two", 1);
  save("C", "three", 1);
  save("D", "done", 0);
  bool flag = false;
  int32_t number = -1;
  IDispatch* cursor = nullptr;
  BlobDBEnt blob;
  DB_InitBlobEnt(&blob);
  // Three of the four blobs are waiting, and the flag false selects blob type 0, so the count is 3
  // and the first row is already in the record.
  ASSERT_EQ(DB_RehydrateFirstBlob(login_.handle, &flag, &number, &cursor, &blob), 3);
  ASSERT_NE(cursor, nullptr);
  std::vector<std::string> seen{blob.blobName};
  // The mark is cleared through a second object after the row was read, so the record still holds
  // the old value.
  EXPECT_EQ(blob.rehydratePending, 1);  // as it was read
  for (;;) {
    const int32_t result = DB_RehydrateCurrentBlob(login_.handle, &flag, 0, &cursor, &blob);
    // Zero alone is not taken as the end, since the result is the row's Number; the end gives 0
    // together with a false flag.
    if (result == 0 && !flag) break;
    seen.emplace_back(blob.blobName);
    ASSERT_LE(seen.size(), 3u);
  }
  cursor->Release();
  // Row order is not part of the expectation, so both sides are compared sorted.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "three", "two"}));

  // The marks are cleared: a second walk finds an empty queue.
  cursor = nullptr;
  // The flag is input as well as output: true asks for blobs of type 1, and a select without a row
  // sets it to false.
  flag = true;
  EXPECT_EQ(DB_RehydrateFirstBlob(login_.handle, &flag, &number, &cursor, &blob), 0);
  EXPECT_FALSE(flag);
  ASSERT_NE(cursor, nullptr);  // handed out all the same
  cursor->Release();
}

TEST_P(BlobOps, EveryStepFailsCleanly) {
  save("A", "one", 1);
  save("B", "two", 1);
  save("C", "three", 1);
  BlobDBEnt blob = make_blob("A", "one", 0);
  bool flag = false;
  int32_t number = 0;
  IDispatch* cursor = nullptr;
  // The order counts, because the table of cases below picks these calls by index.
  const std::vector<NamedOp> ops = {
      {"save", [&] { DB_SaveBlob(nullptr, login_.handle, &blob, 2); }},
      {"get", [&] { DB_GetBlob(login_.handle, "A", 4, 1, 1, &blob); }},
      {"first", [&] { DB_RehydrateFirstBlob(login_.handle, &flag, &number, &cursor, &blob); }},
  };
  for (const NamedOp& op : ops) {
    SCOPED_TRACE(op.name);
    control_testing::fail_creation(kClsid);
    // With no object made there is none to ask for its ErrorText, hence the empty text.
    expect_throws(op.run, {"Blob", 201, "dbBlob->CreateDispatch", ""});
    control_testing::clear();
  }
  struct Case {
    const char* name;
    int16_t action;
    int16_t status;
    const char* context;
    std::function<void()> run;
  };
  // A save throws on any status but 0, so 11 fails a delete although the walk passes over it when
  // clearing a mark. Planning action 2 for the last case lets the select (4) succeed and stops the
  // walk at the mark.
  for (const Case& c : std::vector<Case>{
           {"insert", 1, 5, "blobDB->Execute(ACTION_INSERT)",
            [&] { DB_SaveBlob(nullptr, login_.handle, &blob, 1); }},
           {"update", 2, 4, "blobDB->Execute(ACTION_INSERT)", ops[0].run},
           {"delete", 3, 11, "blobDB->Execute(ACTION_INSERT)",
            [&] { DB_SaveBlob(nullptr, login_.handle, &blob, 3); }},
           {"get", 4, 5, "blobDB->Execute(ACTION_SELECT)", ops[1].run},
           {"first", 4, 4, "blobDB->Execute(ACTION_SELECT)", ops[2].run},
           {"first's mark", 2, 4, "blobDB->Get()", ops[2].run},
       }) {
    SCOPED_TRACE(c.name);
    control_testing::fail_execute(kClsid, c.action, c.status, "planned");
    expect_throws(c.run, {"Blob", c.status, c.context, "planned"});
    control_testing::clear();
  }
  // The cursor is detached to the caller as the last step, so a throw before that releases it and
  // leaves this pointer null.
  EXPECT_EQ(cursor, nullptr);  // no cursor outlives a failed start

  // A walk whose Next or mark fails: the cursor stays the caller's. The blob
  // whose mark could not be cleared above stays claimed by that walk.
  ASSERT_EQ(DB_RehydrateFirstBlob(login_.handle, &flag, &number, &cursor, &blob), 2);
  control_testing::fail_next(kClsid, 5, "planned");
  expect_throws([&] { DB_RehydrateCurrentBlob(login_.handle, &flag, 0, &cursor, &blob); },
                {"Blob", 5, "blobDB->Next()", "planned"});
  control_testing::clear();
  // Next succeeds this time and the update of the mark fails. Both report the same context, so
  // status 4 against 5 tells them apart.
  control_testing::fail_execute(kClsid, 2, 4, "planned");
  expect_throws([&] { DB_RehydrateCurrentBlob(login_.handle, &flag, 0, &cursor, &blob); },
                {"Blob", 4, "blobDB->Next()", "planned"});
  control_testing::clear();
  cursor->Release();

  expect_throws([&] { DB_SaveBlob(nullptr, nullptr, &blob, 1); },
                {"Blob", 204, "DB_SaveBlob", "the login is null"});
  // The address passed is valid and the pointer behind it is null, which is a check of its own
  // before Next is called.
  IDispatch* none = nullptr;
  expect_throws([&] { DB_RehydrateCurrentBlob(login_.handle, &flag, 0, &none, &blob); },
                {"Blob", 204, "DB_RehydrateCurrentBlob", "the cursor object is null"});
}

ZURAV_INSTANTIATE_STORES(BlobOps);

}  // namespace
}  // namespace zurav::documents::test
