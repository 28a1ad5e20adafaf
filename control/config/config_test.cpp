// The site configuration's classes: every class stored and read back, and
// the rules of their own (the unit-type seed, user-field types, updates of
// some properties, a server that still holds resources).
#include "config/config_test_support.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

using ConfigClassesTest = ConfigTest;

// Follows one server through its life; the object keeps its key between actions, so the same one
// can be used again for the next step.
TEST_P(ConfigClassesTest, ServersAreStoredReadChangedAndDeleted) {
  const int32_t id = add_server("MAIN", "/srv/main");
  EXPECT_GT(id, 0);
  Obj s = server();
  s.set(sv::Id.id, I4(id));
  run(s, kServerIds, 4);
  EXPECT_EQ(s.get_text(sv::Name.id), "MAIN");
  EXPECT_EQ(s.get_text(sv::Path.id), "/srv/main");
  s.set(sv::Name.id, Text("MAIN2"));
  run(s, kServerIds, 2);
  // This resource makes the delete below fail, and the message counts what is held. Once the
  // resource is gone the same delete succeeds, and repeating it answers kNoRow because nothing is
  // left to remove.
  const int32_t resource_id = add_resource(id, "Docs", "docs");
  Obj drop = server();
  drop.set(sv::Id.id, I4(id));
  run(drop, kServerIds, 3, status::kFailure);
  EXPECT_EQ(drop.call_text(sv::ErrorText.id),
            "the server " + std::to_string(id) + " still holds 1 resource; delete or move them first");
  Obj r = resource();
  r.set(rs::Id.id, I4(resource_id));
  run(r, kResourceIds, 3);
  run(drop, kServerIds, 3);
  run(drop, kServerIds, 3, status::kNoRow);
  // With no Id put, action 4 lists the table, and an empty list answers kNoRow rather than
  // success.
  Obj list = server();
  run(list, kServerIds, 4, status::kNoRow);
}

// The three resources differ so that each filter leaves out a different one: old is inactive, and
// cad is on the other server.
TEST_P(ConfigClassesTest, ResourcesAreReadWithTheirServerAndListedByFilter) {
  const int32_t main = add_server("MAIN", "/srv/main");
  const int32_t other = add_server("OTHER", "C:\\data");
  const int32_t docs = add_resource(main, "Docs", "docs");
  const int32_t old = add_resource(main, "Old", "old", 0);
  const int32_t cad = add_resource(other, "Cad", "cad");

  Obj r = resource();
  r.set(rs::Id.id, I4(docs));
  run(r, kResourceIds, 4);
  EXPECT_EQ(r.get_text(rs::Name.id), "Docs");
  EXPECT_EQ(r.get_text(rs::RelPath.id), "docs");
  EXPECT_EQ(r.get_i4(rs::ServerId.id), main);
  EXPECT_EQ(r.get_text(rs::ServerName.id), "MAIN");
  EXPECT_EQ(r.get_text(rs::ServerPath.id), "/srv/main");
  EXPECT_EQ(r.get_i4(rs::Active.id), 1);
  EXPECT_EQ(r.get_i4(rs::Master.id), 1);
  EXPECT_EQ(r.get_i4(rs::InheritAutonum.id), 1);
  // The server's texts are read, never written.
  EXPECT_EQ(r.put(rs::ServerName.id, Text("x")), DISP_E_MEMBERNOTFOUND);

  // Runs the select with whatever filter was put on the object and collects the ids. A successful
  // select already stands on the first row, so the id is read before Next is called; a failed
  // select gives an empty list.
  const auto ids = [&](Obj& list) {
    std::vector<int32_t> found;
    if (list.number(rs::Execute.id, {I2(4)}) != 0) return found;
    do found.push_back(list.get_i4(rs::Id.id));
    while (list.number(rs::Next.id) == 0);
    return found;
  };
  Obj all = resource();
  EXPECT_EQ(ids(all), (std::vector<int32_t>{docs, old, cad}));
  // A new object is used for this filter and for the next, so that the two are not combined.
  Obj active = resource();
  active.set(rs::Active.id, I2(1));
  EXPECT_EQ(ids(active), (std::vector<int32_t>{docs, cad}));
  Obj on_main = resource();
  on_main.set(rs::ServerId.id, I4(main));
  EXPECT_EQ(ids(on_main), (std::vector<int32_t>{docs, old}));
}

// The insert is refused before a row is written, which the empty list at the end confirms.
TEST_P(ConfigClassesTest, AResourceNeedsAStoredServer) {
  Obj r = resource();
  r.set(rs::Name.id, Text("Lost"));
  r.set(rs::ServerId.id, I4(99));
  run(r, kResourceIds, 1, status::kFailure);
  EXPECT_EQ(r.call_text(rs::ErrorText.id),
            "no server with ID 99 is stored: a resource lives on a stored server");
  Obj list = resource();
  run(list, kResourceIds, 4, status::kNoRow);
}

// The autonumber rule refers to the resource by its ResourceID, and storing it turns the answer
// from 0 to 1.
TEST_P(ConfigClassesTest, AResourceWithARuleHasDependents) {
  const int32_t main = add_server("MAIN", "/srv/main");
  const int32_t docs = add_resource(main, "Docs", "docs");
  Obj r = resource();
  r.set(rs::Id.id, I4(docs));
  EXPECT_EQ(r.number(rs::HasDependents.id), 0);
  add_rule(docs, 1, add_counter("C", 0), "D", 3, "");
  EXPECT_EQ(r.number(rs::HasDependents.id), 1);
}

// After the delete, an update with the same key answers kNoRow: it does not create the row again.
TEST_P(ConfigClassesTest, CountersAreStoredReadChangedAndDeleted) {
  const int32_t id = add_counter("Designs", 12);
  EXPECT_EQ(counter_value(id), 12);
  Obj c = counter();
  c.set(ct::Id.id, I4(id));
  c.set(ct::Name.id, Text("Designs2"));
  c.set(ct::Value.id, I4(20));
  run(c, kCounterIds, 2);
  EXPECT_EQ(counter_value(id), 20);
  run(c, kCounterIds, 3);
  run(c, kCounterIds, 2, status::kNoRow);
}

// The rows are there without the test adding them, and they can be read but not changed: insert
// and delete fail, and a put of Factor finds no such member.
TEST_P(ConfigClassesTest, TheSiteHasItsSeededUnitTypesAndKeepsThem) {
  Obj u = unit_type();
  run(u, kUnitTypeIds, 4);
  struct Row {
    int32_t id;
    std::string name;
    double factor;
    std::string metric, imperial;
  };
  std::vector<Row> rows;
  // The select has already loaded the first row, so the loop copies the properties before Next
  // replaces them.
  do {
    Answer factor = u.get(ut::Factor.id);
    rows.push_back(Row{u.get_i4(ut::Id.id), u.get_text(ut::Name.id), factor.value.dblVal,
                       u.get_text(ut::MetricCode.id), u.get_text(ut::ImperialCode.id)});
  } while (u.number(ut::Next.id) == 0);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Length");
  EXPECT_DOUBLE_EQ(rows[0].factor, 25.4);
  EXPECT_EQ(rows[0].metric, "mm");
  EXPECT_EQ(rows[0].imperial, "in");
  EXPECT_EQ(rows[1].name, "Weight per area");
  EXPECT_EQ(rows[1].metric, "g/m2");
  EXPECT_EQ(rows[2].name, "Cost per area");
  // The factor is about 0.0107639, which is 1 / 92.90304. Multiplying back and comparing with 1
  // avoids writing out a rounded literal.
  EXPECT_NEAR(rows[2].factor * 92.90304, 1.0, 1e-12);
  run(u, kUnitTypeIds, 1, status::kFailure);
  run(u, kUnitTypeIds, 3, status::kFailure);
  EXPECT_EQ(u.put(ut::Factor.id, R8(2.0)), DISP_E_MEMBERNOTFOUND);
}

// Fills a user field with fixed values so that tests vary just the two key parts. Unit type 1 is a
// seeded one, with the codes mm and in, so it can be looked up without further set-up.
void put_user_field(const Obj& f, int16_t type, int16_t id) {
  f.set(uf::FieldType.id, I2(type));
  f.set(uf::Id.id, I2(id));
  f.set(uf::Description.id, Text("Width"));
  f.set(uf::DefaultExpression.id, Text("L*2"));
  f.set(uf::Standard.id, I2(3));
  f.set(uf::PredefinedSetId.id, I4(0));
  f.set(uf::UnitTypeId.id, I4(1));
}

TEST_P(ConfigClassesTest, UserFieldsAreKeyedByTypeAndIdAndReadBack) {
  Obj f = user_field();
  put_user_field(f, 2, 7);
  run(f, kUserFieldIds, 1);
  put_user_field(f, 3, 7);  // the same id for another type is another field
  run(f, kUserFieldIds, 1);
  Obj read = user_field();
  read.set(uf::FieldType.id, I2(2));
  read.set(uf::Id.id, I2(7));
  run(read, kUserFieldIds, 4);
  EXPECT_EQ(read.get_text(uf::Description.id), "Width");
  EXPECT_EQ(read.get_text(uf::DefaultExpression.id), "L*2");
  EXPECT_EQ(read.get_i4(uf::Standard.id), 3);
  EXPECT_EQ(read.get_i4(uf::UnitTypeId.id), 1);
  // UnitType answers an object rather than a number: the unit type whose id is in UnitTypeId. It
  // is taken out of the answer into an Obj, which holds it from then on.
  Answer unit = read.get(uf::UnitType.id);
  ASSERT_EQ(unit.hr, S_OK);
  Obj unit_object = Obj::adopt(unit.take_object());
  ASSERT_TRUE(unit_object);
  EXPECT_EQ(unit_object.get_text(ut::MetricCode.id), "mm");
  EXPECT_EQ(unit_object.get_text(ut::ImperialCode.id), "in");
  // Both key parts were put, so the select has a single row and Next is at the end at once.
  EXPECT_EQ(read.number(uf::Next.id), status::kEndOfList);

  // The library changes a default expression alone: the rest stays.
  Obj change = user_field();
  change.set(uf::FieldType.id, I2(2));
  change.set(uf::Id.id, I2(7));
  change.set(uf::DefaultExpression.id, Text("W+1"));
  run(change, kUserFieldIds, 2);
  run(read, kUserFieldIds, 4);
  EXPECT_EQ(read.get_text(uf::DefaultExpression.id), "W+1");
  EXPECT_EQ(read.get_text(uf::Description.id), "Width");
  EXPECT_EQ(read.get_i4(uf::UnitTypeId.id), 1);

  // Without a key the select lists both fields, (2, 7) before (3, 7).
  Obj list = user_field();
  run(list, kUserFieldIds, 4);
  EXPECT_EQ(list.get_i4(uf::FieldType.id), 2);
  EXPECT_EQ(list.number(uf::Next.id), 0);
  EXPECT_EQ(list.get_i4(uf::FieldType.id), 3);
}

// Update, delete and select by key give the same answer when the row is missing.
TEST_P(ConfigClassesTest, AChangeOfAMissingUserFieldIsNoRow) {
  Obj f = user_field();
  f.set(uf::FieldType.id, I2(1));
  f.set(uf::Id.id, I2(5));
  f.set(uf::DefaultExpression.id, Text("x"));
  run(f, kUserFieldIds, 2, status::kNoRow);
  run(f, kUserFieldIds, 3, status::kNoRow);
  run(f, kUserFieldIds, 4, status::kNoRow);
}

TEST_P(ConfigClassesTest, AUserFieldTypeOutsideOneToThreeIsRefused) {
  // 0 and 4 lie just outside the range on either side, and -1 covers negative values. The trace
  // names the type in a failure, since the loop shares its checks.
  for (int16_t type : {int16_t{0}, int16_t{4}, int16_t{-1}}) {
    SCOPED_TRACE(type);
    Obj f = user_field();
    put_user_field(f, type, 1);
    run(f, kUserFieldIds, 1, status::kFailure);
    EXPECT_EQ(f.call_text(uf::ErrorText.id),
              "Type must be 1 (designs), 2 (layouts) or 3 (projects), not " + std::to_string(type));
    // The type is checked for a select too, so a bad one answers kFailure here and not kNoRow.
    run(f, kUserFieldIds, 4, status::kFailure);
  }
  // No key is put here, so this lists the whole table and shows that none of the refused inserts
  // left a row.
  Obj list = user_field();
  run(list, kUserFieldIds, 4, status::kNoRow);
}

TEST_P(ConfigClassesTest, AUserFieldWithoutAUnitTypeHandsOutNoUnitTypeObject) {
  // The count is taken before the inner block and compared after it, when the field and the
  // answers have been destroyed; an object still held would make the two differ.
  const long before = testing::live_objects();
  {
    Obj f = user_field();
    put_user_field(f, 1, 1);
    f.set(uf::UnitTypeId.id, I4(0));
    Answer none = f.get(uf::UnitType.id);
    EXPECT_EQ(none.hr, S_OK);
    EXPECT_EQ(none.value.vt, VT_EMPTY);
    // An id with no stored unit type gives the same empty value as 0. The field itself is not
    // stored in this test: UnitType works from the id that was put.
    f.set(uf::UnitTypeId.id, I4(77));
    Answer missing = f.get(uf::UnitType.id);
    EXPECT_EQ(missing.value.vt, VT_EMPTY);
  }
  EXPECT_EQ(testing::live_objects(), before);
}

ZURAV_INSTANTIATE_STORES(ConfigClassesTest);

}  // namespace
}  // namespace zurav::control::test
