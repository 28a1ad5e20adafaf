// The characteristic tree against each store: inserts and deletes with
// their dependants, the lookup, and the characteristic cache kept from
// answering a tree that has changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_test_util.h"
#include "config/fields.h"

namespace zurav::config::test {
namespace {

// Checks the characteristic tree operations by changing a small tree and reading it back, once per
// store. Nodes are built by make_node, stored through insert, which takes the assigned key out of
// the affected rows, and listed through codes, which the tests compare with the expected order.
// The first test runs with caches off, the second turns them on and repeats the changes, and the
// third plans faults in the control and checks the records thrown. The fixture empties the caches
// and the fault plan around each run, so a test starts from neither.
class CharacteristicOps : public ConfigTest {};

const char* const kClsid = kCharacteristic.cls.clsid();

// The description follows from the code, so "TR" is stored with "Style TR", which the lookup check
// relies on. An empty parent key makes a top-level node.
CharacteristicDBEnt make_node(const std::string& code, const std::string& parent_key) {
  CharacteristicDBEnt c;
  DB_InitCharacteristicEnt(&c);
  CT_SET(c.code, code);
  CT_SET(c.description, "Style " + code);
  CT_SET(c.node.parentKey, parent_key);
  return c;
}

// Inserts a node; answers its stored record (found among the affected rows
// by its code).
CharacteristicDBEnt insert(const std::string& code, const std::string& parent_key) {
  CharacteristicDBEnt c = make_node(code, parent_key);
  // A marker that has to survive the call: the assigned key is taken from the affected rows, not
  // from this record.
  CT_SET(c.node.key, "ignored");
  std::vector<CharacteristicDBEnt*> rows;
  DB_AddNewCharacteristicWithDep(&c, rows);
  // If no row matches, the caller's own record is returned and the failed expectation below
  // reports it without stopping the test.
  CharacteristicDBEnt stored = c;
  bool found = false;
  for (CharacteristicDBEnt* r : rows) {
    if (std::string(r->code) == code) {
      stored = *r;
      found = true;
    }
  }
  EXPECT_TRUE(found) << code << " is among the affected rows";
  EXPECT_STREQ(c.node.key, "ignored") << "the caller's record is not updated";
  // The match was copied by value, so the rows can be released before it is returned.
  DB_FreeCharacteristicEntList(rows);
  return stored;
}

// The codes are copied into strings before the records are released, and they keep the order of
// the listing.
std::vector<std::string> codes() {
  std::vector<CharacteristicDBEnt*> list;
  DB_GetAllCharacteristics(list);
  std::vector<std::string> out;
  for (CharacteristicDBEnt* c : list) out.emplace_back(c->code);
  DB_FreeCharacteristicEntList(list);
  return out;
}

TEST_P(CharacteristicOps, InsertsAndDeletesCarryTheirDependants) {
  const CharacteristicDBEnt trays = insert("TR", "");
  EXPECT_NE(trays.node.key[0], '\0') << "the control assigns the key";
  const CharacteristicDBEnt lidded = insert("TRL", trays.node.key);
  {
    // An insert starts a new list of rows; what the vector held stays the
    // caller's.
    CharacteristicDBEnt* callers = nullptr;
    // This record stays allocated until the comparison below is done, so no new row can share its
    // address and the pointer check is meaningful.
    DB_NewCharacteristicEnt(callers);
    std::vector<CharacteristicDBEnt*> rows = {callers};
    CharacteristicDBEnt boxes = make_node("BX", "");
    DB_AddNewCharacteristicWithDep(&boxes, rows);
    ASSERT_FALSE(rows.empty());
    for (CharacteristicDBEnt* r : rows) EXPECT_NE(r, callers);
    DB_FreeCharacteristicEntList(rows);
    // The vector no longer holds this record, so releasing the rows did not release it.
    DB_FreeCharacteristicEnt(callers);
  }
  EXPECT_EQ(lidded.node.level, trays.node.level + 1);
  EXPECT_STREQ(lidded.node.parentKey, trays.node.key);
  // TR, its child TRL, and BX from the block above.
  EXPECT_EQ(codes().size(), 3u);

  CharacteristicDBEnt look = trays;
  // A wrong description is put in first, so the match below proves that the lookup filled the
  // record from the store.
  CT_SET(look.description, "before");
  ASSERT_EQ(DB_GetCharacteristic(&look), 1);
  EXPECT_STREQ(look.description, "Style TR");

  // The copy keeps the key of TR, so the update and the later lookup through look reach the same
  // node.
  CharacteristicDBEnt renamed = trays;
  CT_SET(renamed.description, "Trays and lids");
  DB_SetCharacteristic(&renamed);
  ASSERT_EQ(DB_GetCharacteristic(&look), 1);
  EXPECT_STREQ(look.description, "Trays and lids");

  // The delete of the parent takes its child; the rows are appended.
  std::vector<CharacteristicDBEnt*> rows;
  CharacteristicDBEnt* kept = nullptr;
  DB_NewCharacteristicEnt(kept);
  rows.push_back(kept);
  CharacteristicDBEnt gone = trays;
  DB_DeleteCharacteristicWithDep(&gone, rows);
  // The kept record plus at least one affected row. Unlike the insert, the delete leaves what the
  // vector held in first place.
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], kept);
  // The kept record is still in the vector, so this releases it too.
  DB_FreeCharacteristicEntList(rows);
  EXPECT_EQ(codes(), std::vector<std::string>{"BX"});

  // TRL went with its parent, so its key finds nothing, and the byte comparison shows that a
  // failed lookup writes to no field.
  CharacteristicDBEnt missing = lidded;
  const CharacteristicDBEnt before = missing;
  EXPECT_EQ(DB_GetCharacteristic(&missing), 0);
  EXPECT_EQ(std::memcmp(&missing, &before, sizeof missing), 0) << "left unchanged";
}

TEST_P(CharacteristicOps, TheCachedTreeNeverAnswersAStaleTree) {
  // The fixture starts with caches off, and without this line every listing would go to the store
  // and prove nothing about staleness.
  cache_on();
  const CharacteristicDBEnt trays = insert("TR", "");
  EXPECT_EQ(codes(), std::vector<std::string>{"TR"});  // cached
  insert("TRL", trays.node.key);
  EXPECT_EQ(codes(), (std::vector<std::string>{"TR", "TRL"}));
  CharacteristicDBEnt renamed = trays;
  // The code is changed rather than the description, because codes() would not show a changed
  // description.
  CT_SET(renamed.code, "TT");
  DB_SetCharacteristic(&renamed);
  EXPECT_EQ(codes().front(), "TT");
  std::vector<CharacteristicDBEnt*> rows;
  // The renamed record still carries the key of TR, so the delete takes TRL with it and the
  // listing ends up empty.
  DB_DeleteCharacteristicWithDep(&renamed, rows);
  DB_FreeCharacteristicEntList(rows);
  EXPECT_TRUE(codes().empty());

  // A filled cache answers in cache order and replaces the caller's records.
  insert("A", "");
  codes();
  // From here a select on the store would fail, so a listing that succeeds must have come from the
  // cache filled just above.
  control_testing::fail_execute(kClsid, frame::ACTION_SELECT, 5, "store down", -1);
  std::vector<CharacteristicDBEnt*> list;
  CharacteristicDBEnt* old = nullptr;
  DB_NewCharacteristicEnt(old);
  list.push_back(old);
  DB_GetAllCharacteristics(list);
  // One record went in and one came out, with the code A: the old one was replaced, not kept in
  // front.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_STREQ(list[0]->code, "A");
  DB_FreeCharacteristicEntList(list);
  control_testing::clear();
}

TEST_P(CharacteristicOps, FailuresCarryTheirStatusAndContext) {
  const CharacteristicDBEnt trays = insert("TR", "");
  CharacteristicDBEnt rec = trays;
  std::vector<CharacteristicDBEnt*> rows;
  std::vector<CharacteristicDBEnt*> list;
  const std::vector<frame::test::ExecuteCase> cases = {
      {frame::ACTION_SELECT,
       5,
       {"get", [&] { DB_GetCharacteristic(&rec); }},
       "dbHStyles->Execute(ACTION_SELECT)"},
      {frame::ACTION_UPDATE,
       11,
       {"set", [&] { DB_SetCharacteristic(&rec); }},
       "dbHStyles->Execute(ACTION_UPDATE)"},
      {7,
       11,
       {"insert", [&] { DB_AddNewCharacteristicWithDep(&rec, rows); }},
       "dbHStyles->Execute(ACTION_INSERT)"},
      {7,
       2,
       {"insert", [&] { DB_AddNewCharacteristicWithDep(&rec, rows); }},
       "dbHStyles->Execute(ACTION_INSERT)"},
      {8,
       3,
       {"delete", [&] { DB_DeleteCharacteristicWithDep(&rec, rows); }},
       "dbHStyles->Execute(ACTION_DELETE)"},
      {frame::ACTION_SELECT,
       4,
       {"list", [&] { DB_GetAllCharacteristics(list); }},
       "dbHStyles->Execute(ACTION_SELECT)"},
  };
  frame::test::expect_execute_failures(cases, kClsid, "HierStyle", "planned");
  EXPECT_TRUE(rows.empty());
  insert("BX", "");
  control_testing::fail_next(kClsid, 4, "next failed");
  expect_throws([&] { DB_GetAllCharacteristics(list); },
                {"HierStyle", 4, "dbHStyles->Next()", "next failed"});
  EXPECT_TRUE(list.empty());
  control_testing::clear();
  expect_frame_faults({{"get", [&] { DB_GetCharacteristic(&rec); }},
                       {"set", [&] { DB_SetCharacteristic(&rec); }},
                       {"insert", [&] { DB_AddNewCharacteristicWithDep(&rec, rows); }},
                       {"delete", [&] { DB_DeleteCharacteristicWithDep(&rec, rows); }},
                       {"list", [&] { DB_GetAllCharacteristics(list); }}},
                      kClsid, "HierStyle", "dbHStyles->CreateDispatch");
  expect_throws([&] { DB_GetCharacteristic(nullptr); },
                {"HierStyle", 204, "DB_GetCharacteristic", "the characteristic record is null"});
}

ZURAV_INSTANTIATE_STORES(CharacteristicOps);

}  // namespace
}  // namespace zurav::config::test
