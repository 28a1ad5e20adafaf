// The design header operations through their exports against the real
// control: the write's metric rule and put-when-nonzero rule, the filler's
// unit, grain and date rules, the list, the latest revision, copy-or-move,
// and the failure of every step through the fault plan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/classes/design.h"
#include "contract/classes/login.h"
#include "documents/documents_test_util.h"

namespace zurav::documents::test {
namespace {

namespace ds = contract::design;
// Each test stores designs under a resource it makes and reads them back through the exports. The
// check usually goes through a second record that starts from the key alone, so a matching value
// has passed through the store. Failure tests plan a fault for this class id, run an export and
// expect the entity, code, context and message of the throw. Plans are shared state, cleared
// between cases and once more by the fixture's teardown.
const char* const kClsid = ds::kClass.clsid;

class DesignOps : public DocumentsTest {};

// Passes on only the name, resource id and revision, so no other field of `key` can show up in the
// result.
DesignDBEnt read_back(const DesignDBEnt& key, unsigned char metric, unsigned char* found) {
  return read_design(key.name, key.resourceId, key.revNum, metric, found);
}

TEST_P(DesignOps, AnImperialWriteConvertsTheCallersRecordAndReadsBackInEitherUnit) {
  const int32_t res = resource();
  DesignDBEnt d = make_design("Tray", res, 1);
  d.length = 10.0f;
  d.width = 4.0f;
  d.depth = 2.5f;
  d.caliper = 0.25f;
  d.blankLength = 300.0f;
  d.blankHeight = 200.0f;
  d.area = 60000.0f;
  d.ruleLength = 1234.5f;
  DT_SET(d.shortDesc1, "one");
  DT_SET(d.shortDesc3, "three");
  DT_SET(d.revDescription, "first cut");
  DT_SET(d.revDate, "2009-12-14");
  DT_SET(d.saveDate, "2010-1-2");
  // With metric 0 the write multiplies length, width, depth and caliper by 25.4 in place, so 10
  // becomes 254 and 2.5 becomes 63.5.
  DB_SetDesignEntity(nullptr, 0, 0, &d);
  // The caller's record holds millimetres now; the unconverted fields stay.
  EXPECT_FLOAT_EQ(d.length, 254.0f);
  EXPECT_FLOAT_EQ(d.width, 101.6f);
  EXPECT_FLOAT_EQ(d.depth, 63.5f);
  EXPECT_FLOAT_EQ(d.caliper, 6.35f);
  EXPECT_FLOAT_EQ(d.blankLength, 300.0f);

  unsigned char found = 0;
  DesignDBEnt mm = read_back(d, 1, &found);
  ASSERT_EQ(found, 1);
  // The written record had docKind 0, so the 2 does not come from the caller.
  EXPECT_EQ(mm.docKind, 2);
  EXPECT_STREQ(mm.name, "Tray");
  // resourceName was empty in the written record; the name belongs to the resource that resourceId
  // points to.
  EXPECT_STREQ(mm.resourceName, "Boxes");
  EXPECT_STREQ(mm.description, "Tray Tray");
  EXPECT_STREQ(mm.author, "A. Folder");
  EXPECT_STREQ(mm.shortDesc1, "one");
  EXPECT_STREQ(mm.shortDesc2, "");
  EXPECT_STREQ(mm.shortDesc3, "three");
  EXPECT_STREQ(mm.revDescription, "first cut");
  EXPECT_FLOAT_EQ(mm.length, 254.0f);
  EXPECT_FLOAT_EQ(mm.caliper, 6.35f);
  EXPECT_FLOAT_EQ(mm.area, 60000.0f);
  EXPECT_FLOAT_EQ(mm.ruleLength, 1234.5f);
  EXPECT_STREQ(mm.revDate, "2009-12-14");
  // The text becomes an automation date on the way in and a text again on the way out, which pins
  // month and day without leading zeros.
  EXPECT_STREQ(mm.saveDate, "2010-1-2");

  // The stored design stays in millimetres; metric 0 converts only what is read, 254 back to 10.
  DesignDBEnt in = read_back(d, 0, &found);
  ASSERT_EQ(found, 1);
  EXPECT_FLOAT_EQ(in.length, 10.0f);
  EXPECT_FLOAT_EQ(in.width, 4.0f);
  EXPECT_FLOAT_EQ(in.caliper, 0.25f);
  EXPECT_FLOAT_EQ(in.blankLength, 300.0f);  // never converted
  EXPECT_FLOAT_EQ(in.blankHeight, 200.0f);

  // A second imperial write of the same record converts again.
  DB_SetDesignEntity(nullptr, 0, 1, &d);
  // The record still held 254 from the first write, and metric 0 took that as inches, giving
  // 6451.6. To store the same size again from this record, a caller passes metric 1.
  EXPECT_FLOAT_EQ(d.length, 254.0f * 25.4f);
  EXPECT_FLOAT_EQ(read_back(d, 1, &found).length, 254.0f * 25.4f);
}

TEST_P(DesignOps, TheReadFillsTheKeyedRecordAndLeavesWhatItDoesNotRead) {
  const int32_t res = resource();
  DesignDBEnt d = make_design("Box", res, 2);
  DB_SetDesignEntity(nullptr, 1, 0, &d);

  // Built by hand instead of through read_back, because path and databaseId need values before the
  // read to show that they survive it.
  DesignDBEnt got = make_design("Box", res, 2);
  DT_SET(got.path, "/host/path/box.dsg");
  DT_SET(got.description, "to be replaced");
  got.databaseId = 77;
  // The export sets only 0 or 1, so a start value of 9 cannot pass for an answer.
  unsigned char found = 9;
  DB_GetDesignEntity(nullptr, 1, &got, &found);
  ASSERT_EQ(found, 1);
  EXPECT_STREQ(got.path, "/host/path/box.dsg");
  EXPECT_EQ(got.databaseId, 77);  // no main control is loaded: the id is not known
  EXPECT_STREQ(got.description, "Tray Box");
  EXPECT_STREQ(got.revDate, "");  // no date was stored

  // Another revision is another design: not found, the record unchanged.
  DesignDBEnt other = make_design("Box", res, 3);
  DT_SET(other.description, "mine");
  DB_GetDesignEntity(nullptr, 1, &other, &found);
  // The no-row status returns before the working copy is made, so nothing is assigned to the
  // caller's record.
  EXPECT_EQ(found, 0);
  EXPECT_STREQ(other.description, "mine");
  EXPECT_STREQ(other.resourceName, "");
  EXPECT_EQ(other.docKind, 0);
}

TEST_P(DesignOps, AGivenLoginIsUsedAndStaysValid) {
  const int32_t res = resource();
  DesignDBEnt d = make_design("Lid", res, 1);
  DB_SetDesignEntity(nullptr, 1, 0, &d);
  // The test owns this login and releases it at scope end, after the last read through it.
  HeldLogin login;
  ASSERT_NE(login.handle, nullptr);
  unsigned char found = 0;
  DesignDBEnt got = make_design("Lid", res, 1);
  DB_GetDesignEntity(login.handle, 1, &got, &found);
  EXPECT_EQ(found, 1);
  // A failure through the given login leaves it usable.
  control_testing::fail_execute(kClsid, 4, 5, "store down");
  expect_throws([&] { DB_GetDesignEntity(login.handle, 1, &got, &found); },
                {"Design", 5, "designDB->Execute()", "store down"});
  DB_GetDesignEntity(login.handle, 1, &got, &found);
  // The export zeroes found before it executes, so this 1 comes from the read after the failure
  // and not from the first one.
  EXPECT_EQ(found, 1);
}

TEST_P(DesignOps, GrainDirectionOtherThanOneReadsAsTwo) {
  const int32_t res = resource();
  struct Case {
    int32_t written;
    int32_t read;
  };
  for (const Case& c : std::vector<Case>{{1, 1}, {2, 2}, {0, 2}, {3, 2}}) {
    SCOPED_TRACE(c.written);
    // Each case needs a name of its own, since an insert under a stored key is refused.
    DesignDBEnt d = make_design("Grain" + std::to_string(c.written), res, 1);
    d.grainDir = c.written;
    DB_SetDesignEntity(nullptr, 1, 0, &d);
    unsigned char found = 0;
    EXPECT_EQ(read_back(d, 1, &found).grainDir, c.read);
  }
}

TEST_P(DesignOps, AnInsertWritesOnlyNonzeroReferencesAnUpdateWritesThemAll) {
  const int32_t res = resource();
  DesignDBEnt d = make_design("Parties", res, 1);
  // Owner, customer and board are given; the designer and salesperson ids stay 0, so the insert
  // skips those two pairs. The id alone decides, not the pubId beside it.
  d.ownerId = 11;
  d.ownerPubId = 7;
  d.customerId = 12;
  d.customerPubId = 7;
  d.boardId = 5;
  DB_SetDesignEntity(nullptr, 1, 0, &d);
  unsigned char found = 0;
  DesignDBEnt got = read_back(d, 1, &found);
  EXPECT_EQ(got.ownerId, 11);
  EXPECT_EQ(got.ownerPubId, 7);
  EXPECT_EQ(got.customerId, 12);
  EXPECT_EQ(got.boardId, 5);

  // An update with zeros clears them.
  d.ownerId = d.ownerPubId = d.customerId = d.customerPubId = d.boardId = 0;
  // With update set, the id test is bypassed and the zeros replace 11, 12 and 5. The same record
  // sent as an insert would put none of the five references.
  DB_SetDesignEntity(nullptr, 1, 1, &d);
  got = read_back(d, 1, &found);
  EXPECT_EQ(got.ownerId, 0);
  EXPECT_EQ(got.customerId, 0);
  EXPECT_EQ(got.boardId, 0);
}

TEST_P(DesignOps, AnEmptyDateTextLeavesTheStoredDate) {
  const int32_t res = resource();
  DesignDBEnt d = make_design("Dated", res, 1);
  DT_SET(d.revDate, "2009-12-14");
  DB_SetDesignEntity(nullptr, 1, 0, &d);
  DT_SET(d.revDate, "");
  // The changed description proves that the update took effect, so the old date survived because
  // an empty text is not put at all.
  DT_SET(d.description, "changed");
  DB_SetDesignEntity(nullptr, 1, 1, &d);
  unsigned char found = 0;
  const DesignDBEnt got = read_back(d, 1, &found);
  EXPECT_STREQ(got.description, "changed");
  EXPECT_STREQ(got.revDate, "2009-12-14");
}

TEST_P(DesignOps, BadInputIsRefusedBeforeAnythingIsWritten) {
  const int32_t res = resource();
  DesignDBEnt d = make_design("Refused", res, 1);
  d.length = 1.0f;
  DT_SET(d.revDate, "14.12.2009");
  // Metric 0 is deliberate: dates are checked before the conversion, so a length of 25.4
  // afterwards would show that the order was broken.
  expect_throws([&] { DB_SetDesignEntity(nullptr, 0, 0, &d); },
                {"Design", 204, "DB_SetDesignEntity",
                 "the revision date \"14.12.2009\" is not a year-month-day date"});
  EXPECT_FLOAT_EQ(d.length, 1.0f);  // not converted either
  DT_SET(d.revDate, "");
  // DT_SET cannot build this case, because it keeps the last byte for the terminator.
  std::memset(d.author, 'x', sizeof d.author);  // no terminator
  // The context is that of the shared text check, not the name of the export.
  expect_throws([&] { DB_SetDesignEntity(nullptr, 0, 0, &d); },
                {"Design", 204, "write_record", "the text of Author has no terminator within its 41 bytes"});
  unsigned char found = 0;
  read_back(d, 1, &found);
  EXPECT_EQ(found, 0);
  expect_throws([&] { DB_SetDesignEntity(nullptr, 1, 0, nullptr); },
                {"Design", 204, "DB_SetDesignEntity", "the design record is null"});
  expect_throws([&] { DB_GetDesignEntity(nullptr, 1, nullptr, &found); },
                {"Design", 204, "DB_GetDesignEntity", "the design record is null"});
}

TEST_P(DesignOps, TheListHoldsOnlyTheKeyResourceAndDescription) {
  // A non-null start value shows that the export itself sets the head to null, even when there is
  // no row. It is never dereferenced.
  DesignDBEnt* head = reinterpret_cast<DesignDBEnt*>(0x1);
  EXPECT_EQ(DB_GetAllDesigns(1, nullptr, &head), 0);  // none stored
  EXPECT_EQ(head, nullptr);

  const int32_t res = resource();
  for (const char* name : {"A", "B", "C"}) {
    DesignDBEnt d = make_design(name, res, 1);
    // Length and author are stored so that their empty values in the list below prove they were
    // not read.
    d.length = 100.0f;
    DT_SET(d.author, "someone");
    DB_SetDesignEntity(nullptr, 1, 0, &d);
  }
  ASSERT_EQ(DB_GetAllDesigns(0, nullptr, &head), 3);
  // The return value is the control's own count, while keys_of walks the links, so the two are
  // checked separately.
  EXPECT_EQ(keys_of(head), (std::vector<std::string>{"A/1", "B/1", "C/1"}));
  for (const DesignDBEnt* d = head; d != nullptr; d = d->next) {
    EXPECT_EQ(d->resourceId, res);
    EXPECT_STREQ(d->resourceName, "Boxes");
    EXPECT_EQ(std::string(d->description), std::string("Tray ") + d->name);
    EXPECT_STREQ(d->author, "");
    EXPECT_EQ(d->length, 0.0f);
    EXPECT_EQ(d->docKind, 0);
  }
  DB_FreeDesignEntList(head);
}

TEST_P(DesignOps, TheLatestRevisionIsTheHighestStored) {
  const int32_t res = resource();
  // The highest revision is stored in the middle, so taking the first or the last one stored would
  // not give 3.
  for (int32_t rev : {1, 3, 2}) {
    DesignDBEnt d = make_design("Rev", res, rev);
    DB_SetDesignEntity(nullptr, 1, 0, &d);
  }
  DesignDBEnt other = make_design("Rev", res + 1000, 9);  // another resource does not count
  DB_SetDesignEntity(nullptr, 1, 0, &other);
  // The export's running maximum starts at 0, so it never writes a negative value and -5 marks an
  // untouched output.
  int32_t latest = -5;
  bool found = false;
  DB_GetLatestRev(&latest, "Rev", res, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(latest, 3);

  latest = -5;
  DB_GetLatestRev(&latest, "Missing", res, &found);
  EXPECT_FALSE(found);
  // With no row the export returns before it assigns latestRev, so the value means something only
  // when found is true.
  EXPECT_EQ(latest, -5);
}

TEST_P(DesignOps, EveryStepFailsCleanly) {
  const int32_t res = resource();
  DesignDBEnt d = make_design("Faults", res, 1);
  DB_SetDesignEntity(nullptr, 1, 0, &d);
  // The second revision gives both walks another row to move to, so a failing Next is met before
  // the end of the list.
  DesignDBEnt second = make_design("Faults", res, 2);
  DB_SetDesignEntity(nullptr, 1, 0, &second);
  unsigned char found = 0;
  DesignDBEnt* head = nullptr;
  int32_t latest = 0;
  bool has = false;
  // The cases below pick these by position, so a new entry belongs at the end.
  const std::vector<NamedOp> ops = {
      {"get", [&] { DB_GetDesignEntity(nullptr, 1, &d, &found); }},
      {"set", [&] { DB_SetDesignEntity(nullptr, 1, 1, &d); }},
      {"list", [&] { DB_GetAllDesigns(1, nullptr, &head); }},
      {"latest", [&] { DB_GetLatestRev(&latest, "Faults", res, &has); }},
      {"copy", [&] { DB_CopyMoveDesingProject("Faults", res, 1, 1, "x", res, 0); }},
  };
  config::test::expect_frame_faults(ops, kClsid, "Design", "dbDesign->CreateDispatch");

  struct Case {
    const char* name;
    int16_t action;
    int16_t status;
    std::function<void()> run;
  };
  // Action 4 goes with the exports that select and 2 with the update. The planned status must come
  // back unchanged as the thrown code.
  const std::vector<Case> cases = {
      {"get 4", 4, 4, ops[0].run},      {"get 5", 4, 5, ops[0].run},
      {"update 5", 2, 5, ops[1].run},   {"update 11", 2, 11, ops[1].run},
      {"list 4", 4, 4, ops[2].run},     {"list 5", 4, 5, ops[2].run},
      {"latest 5", 4, 5, ops[3].run},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control_testing::fail_execute(kClsid, c.action, c.status, "planned");
    expect_throws(c.run, {"Design", c.status, "designDB->Execute()", "planned"});
    control_testing::clear();
  }
  // An insert that the store refuses: the same key twice.
  DesignDBEnt again = make_design("Faults", res, 1);
  // No fault is planned here; the refusal is the store's own, so its message is not pinned.
  expect_throws([&] { DB_SetDesignEntity(nullptr, 1, 0, &again); },
                {"Design", 5, "designDB->Execute()", kAnyMessage});

  // A list that breaks off throws with the Execute context and leaves no list.
  control_testing::fail_next(kClsid, 4, "broke off");
  head = nullptr;
  expect_throws(ops[2].run, {"Design", 4, "designDB->Execute()", "broke off"});
  // The export nulls the head first and links the rows only after the whole list is read.
  EXPECT_EQ(head, nullptr);
  control_testing::clear();
  // The latest revision's walk ends at a failing Next without a throw: only
  // the first revision was seen. A Next that keeps failing ends it as well.
  for (int16_t status : {4, 5}) {
    SCOPED_TRACE(status);
    control_testing::fail_next(kClsid, status, "broke off", -1);
    latest = 0;
    DB_GetLatestRev(&latest, "Faults", res, &has);
    // found rests on Count, which is read before the first Next, so a broken walk does not change
    // it.
    EXPECT_TRUE(has);
    EXPECT_EQ(latest, 1);
    control_testing::clear();
  }

  control_testing::fail_method(kClsid, ds::CopyMoveDesingProject.id, 4, "cannot move");
  // Copy-or-move reports the status of its own method call, so the context names that method
  // instead of Execute.
  expect_throws(ops[4].run, {"Design", 4, "designDB->CopyMoveDesingProject()", "cannot move"});
}

// The parameterised tests above run only through this instantiation, once for each store.
ZURAV_INSTANTIATE_STORES(DesignOps);

}  // namespace
}  // namespace zurav::documents::test
