// The user-field operations against each store: the select's status rule,
// the type check, the user-field cache kept in step, the default-expression
// update that stops at its first failure, and the unit types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_test_util.h"
#include "config/fields.h"

namespace zurav::config::test {
namespace {

// Each test stores rows through the public DB_ calls and reads them back the same way, so the
// write and the read path are checked together. Failures are planned through control_testing
// against a class id, and clear() drops the plan before later calls. Tests of the cache add rows
// first, then call cache_on(), so that the first list read has to fill the map from the database.
// Later answers can then be told apart from database reads by making the select fail or by
// switching the cache off.
class UserFieldOps : public ConfigTest {};

const char* const kClsid = kUserField.cls.clsid();

// The other values follow from the arguments, so a mixed-up row shows: id 12 with "Depth" gives
// the expression "=Depth" and standard 12 % 7 = 5. No unit type, factor or codes are set here
// beyond what DB_InitUserFieldEnt leaves.
UserFieldDBEnt make_field(int32_t id, int32_t type, const std::string& description) {
  UserFieldDBEnt f;
  DB_InitUserFieldEnt(&f);
  f.id = id;
  f.type = type;
  CT_SET(f.description, description);
  CT_SET(f.defaultExpression, "=" + description);
  f.standard = static_cast<int16_t>(id % 7);
  return f;
}

// Goes through the real insert, so with the cache on the field also enters the map of its type,
// provided that map is already whole. Whether a test calls this before or after cache_on()
// therefore matters.
UserFieldDBEnt add_field(int32_t id, int32_t type, const std::string& description) {
  UserFieldDBEnt f = make_field(id, type, description);
  DB_AddNewUserfield(&f);
  return f;
}

// Keeps the list's order, so comparing the result checks order as well as content. A null head
// gives an empty vector, and the list stays the caller's to free.
std::vector<int32_t> ids_of(UserFieldDBEnt* head) {
  std::vector<int32_t> ids;
  for (UserFieldDBEnt* f = head; f != nullptr; f = f->next) ids.push_back(f->id);
  return ids;
}

// The ids are copied out before the list is freed. With the cache on, a call that finds rows also
// loads the map of the type, which some tests rely on.
std::vector<int32_t> all_ids(int32_t type) {
  UserFieldDBEnt* head = nullptr;
  DB_GetAllUserFields(nullptr, type, &head);
  std::vector<int32_t> ids = ids_of(head);
  DB_FreeUserFieldEntList(head);
  return ids;
}

int32_t first_unit_type(UnitTypeDBEnt* out) {
  std::vector<UnitTypeDBEnt*> units;
  DB_GetAllUnitTypes(units);
  // EXPECT and not ASSERT: the fatal form returns without a value and is allowed only in void
  // functions. The early return of 0 stops front() from being called on an empty vector.
  EXPECT_FALSE(units.empty()) << "the site is seeded with unit types";
  if (units.empty()) return 0;
  *out = *units.front();
  DB_FreeUnitTypeEntList(units);
  return out->id;
}

TEST_P(UserFieldOps, AFieldReadsBackWithItsUnitType) {
  UnitTypeDBEnt unit;
  // An id of 0 means "no unit type" to the read, which would then skip the factor and the codes
  // checked below.
  ASSERT_NE(first_unit_type(&unit), 0);
  UserFieldDBEnt f = make_field(12, USER_FIELD_LAYOUT, "Depth");
  f.unitTypeId = unit.id;
  f.predefinedSetId = 0;
  DB_AddNewUserfield(&f);
  add_field(13, USER_FIELD_DESIGN, "Colour");

  UserFieldDBEnt got;
  DB_InitUserFieldEnt(&got);
  // DB_GetUserfield takes its key from the record itself, so id and type must be set before the
  // call.
  got.id = 12;
  got.type = USER_FIELD_LAYOUT;
  ASSERT_EQ(DB_GetUserfield(&got), 1);
  EXPECT_STREQ(got.description, "Depth");
  EXPECT_STREQ(got.defaultExpression, "=Depth");
  EXPECT_EQ(got.standard, 12 % 7);
  EXPECT_EQ(got.unitTypeId, unit.id);
  // The test never sets a factor or codes on f; the read takes them from the unit type object,
  // because unitTypeId is not 0.
  EXPECT_FLOAT_EQ(got.factor, unit.factor);
  EXPECT_STREQ(got.metricCode, unit.metricCode);
  EXPECT_STREQ(got.imperialCode, unit.imperialCode);

  // The same field is not one of the designs' fields.
  unsigned char found = 9;
  UserFieldDBEnt other;
  DB_GetUserField(nullptr, USER_FIELD_DESIGN, 12, &other, &found);
  // The flag started at 9, so a 0 shows that the call wrote it. Id 12 exists, but only under the
  // layout type: the key is type and id together.
  EXPECT_EQ(found, 0);
  EXPECT_EQ(all_ids(USER_FIELD_LAYOUT), std::vector<int32_t>{12});
  EXPECT_EQ(all_ids(USER_FIELD_DESIGN), std::vector<int32_t>{13});
  EXPECT_TRUE(all_ids(USER_FIELD_PROJECT).empty());

  UserFieldDBEnt* found_in = nullptr;
  UserFieldDBEnt* head = nullptr;
  DB_GetAllUserFields(nullptr, USER_FIELD_LAYOUT, &head);
  // The list has one record, so a hit must answer the head node itself and not a copy. The pointer
  // is good only until the list is freed.
  EXPECT_EQ(DB_FindUserField(head, 12, &found_in), 1);
  EXPECT_EQ(found_in, head);
  EXPECT_EQ(DB_FindUserField(head, 99, &found_in), 0);
  EXPECT_EQ(found_in, head) << "left untouched";
  EXPECT_EQ(DB_FindUserField(nullptr, 12, &found_in), 0);
  DB_FreeUserFieldEntList(head);

  // Changed and deleted.
  CT_SET(f.description, "Height");
  DB_SetUserfield(&f);
  ASSERT_EQ(DB_GetUserfield(&got), 1);
  EXPECT_STREQ(got.description, "Height");
  DB_DeleteUserfield(&f);
  // got still holds the key of the deleted row. For a select, status 11 is a plain "not found" and
  // does not throw.
  EXPECT_EQ(DB_GetUserfield(&got), 0);
  // For an update or a delete the same status 11 is a failure, since both ask change() to treat a
  // missing row as one.
  expect_throws([&] { DB_SetUserfield(&f); },
                {"UserFields", 11, "userFieldCtrl->Execute(ACTION_UPDATE)", kAnyMessage});
  expect_throws([&] { DB_DeleteUserfield(&f); },
                {"UserFields", 11, "userFieldCtrl->Execute(ACTION_DELETE)", kAnyMessage});
}

struct SelectStatus {
  int16_t status;
  bool found;  // else: throws, when `throws`
  bool throws;
};

TEST_P(UserFieldOps, TheSelectCountsZeroAndTwelveAsFound) {
  add_field(5, USER_FIELD_DESIGN, "Colour");
  const std::vector<SelectStatus> cases = {
      {0, true, false}, {12, true, false}, {11, false, false}, {4, false, true}, {5, false, true}};
  for (const SelectStatus& c : cases) {
    SCOPED_TRACE(c.status);
    // The row is really stored, so only the planned status decides: 11 must answer "not found"
    // although field 5 exists.
    control_testing::fail_execute(kClsid, frame::ACTION_SELECT, c.status, "planned");
    UserFieldDBEnt rec;
    DB_InitUserFieldEnt(&rec);
    unsigned char found = 7;
    if (c.throws) {
      expect_throws([&] { DB_GetUserField(nullptr, USER_FIELD_DESIGN, 5, &rec, &found); },
                    {"UserFields", c.status, "userFieldCtrl->Execute()", "planned"});
      // The flag is zeroed before the select runs, so a throw leaves 0 and not the 7 set above.
      EXPECT_EQ(found, 0);
    } else {
      DB_GetUserField(nullptr, USER_FIELD_DESIGN, 5, &rec, &found);
      EXPECT_EQ(found, c.found ? 1 : 0);
    }
    control_testing::clear();
  }
}

TEST_P(UserFieldOps, ChangesReportTheirFailuresAndHoldNothing) {
  UserFieldDBEnt f = add_field(5, USER_FIELD_DESIGN, "Colour");
  // Never added before the insert case, and that insert is planned to fail, so id 6 is not in the
  // store when the list is read below.
  UserFieldDBEnt fresh = make_field(6, USER_FIELD_DESIGN, "Size");
  const std::vector<frame::test::ExecuteCase> cases = {
      {frame::ACTION_UPDATE,
       4,
       {"set", [&] { DB_SetUserfield(&f); }},
       "userFieldCtrl->Execute(ACTION_UPDATE)"},
      {frame::ACTION_UPDATE,
       5,
       {"set", [&] { DB_SetUserfield(&f); }},
       "userFieldCtrl->Execute(ACTION_UPDATE)"},
      {frame::ACTION_INSERT,
       5,
       {"add", [&] { DB_AddNewUserfield(&fresh); }},
       "userFieldCtrl->Execute(ACTION_INSERT)"},
      {frame::ACTION_DELETE,
       4,
       {"delete", [&] { DB_DeleteUserfield(&f); }},
       "userFieldCtrl->Execute(ACTION_DELETE)"},
      {frame::ACTION_SELECT,
       5,
       {"list",
        [&] {
          UserFieldDBEnt* head = nullptr;
          DB_GetAllUserFields(nullptr, 1, &head);
        }},
       "userFieldCtrl->Execute(ACTION_SELECT)"},
  };
  frame::test::expect_execute_failures(cases, kClsid, "UserFields", "planned");
  add_field(7, USER_FIELD_DESIGN, "Finish");
  control_testing::fail_next(kClsid, 4, "next failed");
  UserFieldDBEnt* head = nullptr;
  expect_throws([&] { DB_GetAllUserFields(nullptr, 1, &head); },
                {"UserFields", 4, "userFieldCtrl->Next()", "next failed"});
  // The first record was already in the partial list when Next failed. ListGuard frees that list,
  // and the caller's head is assigned only after a complete read.
  EXPECT_EQ(head, nullptr);
  control_testing::clear();

  unsigned char found = 0;
  UserFieldDBEnt rec;
  const std::vector<NamedOp> ops = {
      {"get", [&] { DB_GetUserField(nullptr, 1, 5, &rec, &found); }},
      {"get by record", [&] { DB_GetUserfield(&f); }},
      {"set", [&] { DB_SetUserfield(&f); }},
      {"add", [&] { DB_AddNewUserfield(&fresh); }},
      {"delete", [&] { DB_DeleteUserfield(&f); }},
      {"list", [&] { DB_GetAllUserFields(nullptr, 1, &head); }},
      {"default expressions", [&] { DB_UpdateUserFieldsDefExp(1, &f); }},
  };
  // One context fits all the calls, because each creates its own object of the same class.
  expect_frame_faults(ops, kClsid, "UserFields", "dbUserFields->CreateDispatch");
}

TEST_P(UserFieldOps, UnknownTypesAndNullRecordsAreRefused) {
  // Type 4 lies just above the valid range of 1 to 3. The type is checked before any object is
  // created, so no row is needed.
  UserFieldDBEnt f = make_field(5, 4, "Odd");
  UserFieldDBEnt* head = nullptr;
  unsigned char found = 0;
  const char* const message = "unknown user field type 4 (expected 1, 2 or 3)";
  const std::vector<std::pair<const char*, std::function<void()>>> ops = {
      {"DB_GetAllUserFields", [&] { DB_GetAllUserFields(nullptr, 4, &head); }},
      {"DB_GetUserField", [&] { DB_GetUserField(nullptr, 4, 5, &f, &found); }},
      {"DB_GetUserfield", [&] { DB_GetUserfield(&f); }},
      {"DB_SetUserfield", [&] { DB_SetUserfield(&f); }},
      {"DB_AddNewUserfield", [&] { DB_AddNewUserfield(&f); }},
      {"DB_DeleteUserfield", [&] { DB_DeleteUserfield(&f); }},
      {"DB_UpdateUserFieldsDefExp", [&] { DB_UpdateUserFieldsDefExp(4, &f); }},
  };
  for (const auto& [name, run] : ops) {
    SCOPED_TRACE(name);
    // The name serves as the expected context too, since each function passes its own name to the
    // check.
    expect_throws(run, {"UserFields", 204, name, message});
  }
  // The null check has to come before the type check, which reads the type out of the record.
  expect_throws([&] { DB_SetUserfield(nullptr); },
                {"UserFields", 204, "DB_SetUserfield", "the user field record is null"});
  expect_throws([&] { DB_GetAllUserFields(nullptr, 1, nullptr); },
                {"UserFields", 204, "DB_GetAllUserFields", "the list head is null"});
}

TEST_P(UserFieldOps, TheCacheAnswersInIdOrderAndFollowsChanges) {
  for (int32_t id : {30, 10, 20}) add_field(id, USER_FIELD_PROJECT, "F" + std::to_string(id));
  cache_on();
  // The rows went in as 30, 10, 20, so this is not insertion order. The call also makes the map
  // whole, which lets the add that follows enter it.
  EXPECT_EQ(all_ids(USER_FIELD_PROJECT), (std::vector<int32_t>{10, 20, 30}));

  // From here the database is not asked.
  add_field(15, USER_FIELD_PROJECT, "F15");
  UserFieldDBEnt f20 = make_field(20, USER_FIELD_PROJECT, "Renamed");
  DB_SetUserfield(&f20);
  UserFieldDBEnt f30 = make_field(30, USER_FIELD_PROJECT, "");
  DB_DeleteUserfield(&f30);
  // A select that reached the store would now throw with 5, so the answers below can come only
  // from the map.
  control_testing::fail_execute(kClsid, frame::ACTION_SELECT, 5, "store down", -1);
  EXPECT_EQ(all_ids(USER_FIELD_PROJECT), (std::vector<int32_t>{10, 15, 20}));
  UserFieldDBEnt got;
  unsigned char found = 0;
  DB_GetUserField(nullptr, USER_FIELD_PROJECT, 20, &got, &found);
  EXPECT_EQ(found, 1);
  EXPECT_STREQ(got.description, "Renamed");
  EXPECT_EQ(got.next, nullptr);
  // A miss in a whole map is final: the lookup does not go on to ask the database.
  DB_GetUserField(nullptr, USER_FIELD_PROJECT, 30, &got, &found);
  EXPECT_EQ(found, 0);
  control_testing::clear();
}

TEST_P(UserFieldOps, AnAddIntoAMapNotLoadedKeepsItEmpty) {
  add_field(1, USER_FIELD_DESIGN, "Colour");
  cache_on();
  add_field(2, USER_FIELD_DESIGN, "Size");
  // Had the map taken field 2 alone, it would hold one of the two stored fields. Left empty, it
  // makes the next list read fetch both.
  EXPECT_TRUE(user_field_cache::empty(USER_FIELD_DESIGN));
  EXPECT_EQ(all_ids(USER_FIELD_DESIGN), (std::vector<int32_t>{1, 2}));
}

TEST_P(UserFieldOps, DefaultExpressionsStopAtTheFirstFailure) {
  add_field(1, USER_FIELD_DESIGN, "A");
  add_field(3, USER_FIELD_DESIGN, "C");
  cache_on();
  EXPECT_EQ(all_ids(USER_FIELD_DESIGN), (std::vector<int32_t>{1, 3}));
  // 1 is written, 2 does not exist, 3 is not reached.
  UserFieldDBEnt a = make_field(1, USER_FIELD_DESIGN, "ignored");
  UserFieldDBEnt b = make_field(2, USER_FIELD_DESIGN, "ignored");
  UserFieldDBEnt c = make_field(3, USER_FIELD_DESIGN, "ignored");
  CT_SET(a.defaultExpression, "=new A");
  CT_SET(c.defaultExpression, "=new C");
  // The chain fixes the order of the updates as 1, 2, 3. These records live on the stack, so the
  // list must not be freed.
  a.next = &b;
  b.next = &c;
  expect_throws([&] { DB_UpdateUserFieldsDefExp(USER_FIELD_DESIGN, &a); },
                {"UserFields", 11, "userFieldCtrl->Execute()", kAnyMessage});
  // The first pass reads the map, the second the database. Both must show field 1 changed and
  // field 3 not, as each map entry is updated only after its own row was written.
  for (bool cached : {true, false}) {
    SCOPED_TRACE(cached ? "cached" : "stored");
    if (!cached) DB_SetCache(DB_CACHE_OFF, DB_CACHE_ALL);
    UserFieldDBEnt got;
    DB_InitUserFieldEnt(&got);
    got.type = USER_FIELD_DESIGN;
    got.id = 1;
    ASSERT_EQ(DB_GetUserfield(&got), 1);
    EXPECT_STREQ(got.defaultExpression, "=new A");
    EXPECT_STREQ(got.description, "A") << "only the expression is written";
    got.id = 3;
    ASSERT_EQ(DB_GetUserfield(&got), 1);
    EXPECT_STREQ(got.defaultExpression, "=C");
  }
  // With caching off the update fills no cache.
  DB_UpdateUserFieldsDefExp(USER_FIELD_DESIGN, &c);
  // The map was loaded earlier in this test, so finding it empty also shows that switching the
  // cache off dropped its content.
  EXPECT_TRUE(user_field_cache::empty(USER_FIELD_DESIGN));
}

TEST_P(UserFieldOps, UnitTypesListTheSeededUnits) {
  std::vector<UnitTypeDBEnt*> units;
  UnitTypeDBEnt* kept = nullptr;
  DB_NewUnitTypeEnt(kept);
  // A record already in the vector shows that the listing appends behind what the caller holds.
  units.push_back(kept);
  DB_GetAllUnitTypes(units);
  ASSERT_GT(units.size(), 1u);
  EXPECT_EQ(units[0], kept);
  for (std::size_t i = 1; i < units.size(); ++i) {
    EXPECT_NE(units[i]->id, 0);
    EXPECT_NE(units[i]->name[0], '\0');
    EXPECT_GT(units[i]->factor, 0.0f);
  }
  const std::size_t had = units.size();
  control_testing::fail_execute(kUnitType.cls.clsid(), frame::ACTION_SELECT, 4, "failed");
  expect_throws([&] { DB_GetAllUnitTypes(units); },
                {"Unit Type", 4, "unitTypeCtrl->Execute(ACTION_SELECT)", "failed"});
  control_testing::fail_next(kUnitType.cls.clsid(), 4, "next failed");
  expect_throws([&] { DB_GetAllUnitTypes(units); },
                {"Unit Type", 4, "unitTypeCtrl->Next()", "next failed"});
  // Neither failed listing may leave records in the caller's vector, even when Next fails after a
  // row was read.
  EXPECT_EQ(units.size(), had);
  control_testing::clear();
  expect_frame_faults({{"list", [&] { DB_GetAllUnitTypes(units); }}}, kUnitType.cls.clsid(),
                      "Unit Type", "dbUnitTye->CreateDispatch");
  // Frees the record added by hand as well, since it sits in the same vector.
  DB_FreeUnitTypeEntList(units);
}

// TEST_P cases run only for the parameters given by an instantiation such as this one.
ZURAV_INSTANTIATE_STORES(UserFieldOps);

}  // namespace
}  // namespace zurav::config::test
