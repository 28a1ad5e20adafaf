// Predefined sets and their values, carried in Values as value objects.
#include "config/config_test_support.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

class PredSetTest : public ConfigTest {
 protected:
  // A Values argument: one new value object per (id, text).
  static VARIANT values(const std::vector<std::pair<int32_t, std::string>>& list) {
    // An empty list gives an array of no elements, which still counts as Values being put.
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<uint32_t>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
      Obj v(pv::kClass.clsid);
      v.set(pv::Id.id, I4(list[i].first));
      v.set(pv::Value.id, Text(list[i].second));
      const int32_t index = static_cast<int32_t>(i);
      // SafeArrayPutElement adds a reference of its own to the object, so `v` can release its one
      // at the end of each turn.
      SafeArrayPutElement(array, &index, v.get());
    }
    // The VARIANT carries the array, and with it the references to the value objects, to the
    // caller.
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_ARRAY | VT_DISPATCH;
    a.parray = array;
    return a;
  }
  // The values Values answers, as (id, text).
  static std::vector<std::pair<int32_t, std::string>> values_of(const Obj& set) {
    Answer got = set.get(ps::Values.id);
    EXPECT_EQ(got.hr, S_OK);
    std::vector<std::pair<int32_t, std::string>> list;
    // The type is checked before parray is read, because the VARIANT's members share storage and
    // another type would leave no valid array pointer there.
    if (got.value.vt != (VT_ARRAY | VT_DISPATCH)) {
      ADD_FAILURE() << "Values is not an array of objects: vt " << got.value.vt;
      return list;
    }
    // The array still belongs to `got`, so it is only used while `got` lives.
    SAFEARRAY* array = got.value.parray;
    EXPECT_EQ(array->rgsabound[0].lLbound, 0);
    for (int32_t i = 0; i < static_cast<int32_t>(array->rgsabound[0].cElements); ++i) {
      IDispatch* element = nullptr;
      // SafeArrayGetElement hands out a reference for the caller to release; `v` adopts it, so no
      // object outlives the loop turn on its account.
      EXPECT_EQ(SafeArrayGetElement(array, &i, &element), S_OK);
      Obj v = Obj::adopt(element);
      list.emplace_back(v.get_i4(pv::Id.id), v.get_text(pv::Value.id));
    }
    return list;
  }
  // Drops the IDs, which come from a sequence, so that tests can compare just the texts and their
  // order.
  static std::vector<std::string> texts(const std::vector<std::pair<int32_t, std::string>>& list) {
    std::vector<std::string> t;
    for (const auto& v : list) t.push_back(v.second);
    return t;
  }
  int32_t add_set(const std::string& name, int32_t unit, std::vector<std::string> texts) {
    std::vector<std::pair<int32_t, std::string>> list;
    // The ID 0 is only a filler: add_values ignores the ID put and takes one from the sequence.
    for (const std::string& t : texts) list.emplace_back(0, t);
    Obj s = pred_set();
    s.set(ps::Name.id, Text(name));
    s.set(ps::UnitTypeId.id, I4(unit));
    s.set(ps::Values.id, values(list));
    // The set's own ID isn't put, so Execute(1) inserts a new set instead of adding to a stored
    // one.
    run(s, kPredSetIds, 1);
    return s.get_i4(ps::Id.id);
  }
  // Answers the object with the set as its current row; run() expects the set to be found.
  Obj read_set(int32_t id) {
    Obj s = pred_set();
    s.set(ps::Id.id, I4(id));
    run(s, kPredSetIds, 4);
    return s;
  }
};

TEST_P(PredSetTest, ASetIsStoredWithItsValuesInOrder) {
  // Counted before the inner block and again after it, when its objects and arrays have gone. A
  // reference leaked by Values, in either direction, would leave the second count higher.
  const long before = testing::live_objects();
  {
    // These texts are in neither text order (100, 254, 50.8) nor number order (50.8, 100, 254), so
    // reading them back unchanged shows that the order they were added in is kept.
    const int32_t id = add_set("Widths", 1, {"254", "100", "50.8"});
    EXPECT_GT(id, 0);
    Obj s = read_set(id);
    EXPECT_EQ(s.get_text(ps::Name.id), "Widths");
    EXPECT_EQ(s.get_i4(ps::UnitTypeId.id), 1);
    const auto stored = values_of(s);
    EXPECT_EQ(texts(stored), (std::vector<std::string>{"254", "100", "50.8"}));
    EXPECT_GT(stored[0].first, 0);
    EXPECT_LT(stored[0].first, stored[1].first);
    add_set("Colours", 0, {});
    // No ID is put, so every set is listed by ID, and Widths, stored first, comes first.
    Obj list = pred_set();
    run(list, kPredSetIds, 4);
    EXPECT_EQ(list.get_text(ps::Name.id), "Widths");
    EXPECT_EQ(list.number(ps::Next.id), 0);
    EXPECT_EQ(list.get_text(ps::Name.id), "Colours");
    // Values follows the current row: after Next it answers for Colours, which has none, and not
    // for Widths.
    EXPECT_TRUE(values_of(list).empty());
  }
  EXPECT_EQ(testing::live_objects(), before);
}

TEST_P(PredSetTest, ValuesAreAddedToAndDeletedFromAStoredSet) {
  const int32_t id = add_set("Widths", 0, {"a", "b"});
  Obj add = pred_set();
  // A nonzero ID put with Execute(1) adds to that set, and the new value gets a higher ID, so it
  // is listed last.
  add.set(ps::Id.id, I4(id));
  add.set(ps::Values.id, values({{0, "c"}}));
  run(add, kPredSetIds, 1);
  auto stored = values_of(read_set(id));
  EXPECT_EQ(texts(stored), (std::vector<std::string>{"a", "b", "c"}));

  Obj drop = pred_set();
  drop.set(ps::Id.id, I4(id));
  // Values are deleted by their ID, so the pairs read from the store are passed back; the first
  // and third are "a" and "c", which leaves "b".
  drop.set(ps::Values.id, values({stored[0], stored[2]}));
  run(drop, kPredSetIds, 3);
  EXPECT_EQ(texts(values_of(read_set(id))), (std::vector<std::string>{"b"}));

  Obj missing = pred_set();
  // An ID no set has: Execute(1) must not create a set under it, and Execute(3) must not pass over
  // it silently.
  missing.set(ps::Id.id, I4(id + 100));
  missing.set(ps::Values.id, values({{0, "x"}}));
  run(missing, kPredSetIds, 1, status::kNoRow);
  run(missing, kPredSetIds, 3, status::kNoRow);
}

TEST_P(PredSetTest, AnUpdateWritesWhatWasPutAndADeleteTakesTheValues) {
  const int32_t id = add_set("Widths", 1, {"a"});
  Obj rename = pred_set();
  rename.set(ps::Id.id, I4(id));
  // Only Name is put. The unit type keeps its value, and with Values not put the stored values are
  // left alone.
  rename.set(ps::Name.id, Text("Lengths"));
  run(rename, kPredSetIds, 2);
  Obj s = read_set(id);
  EXPECT_EQ(s.get_text(ps::Name.id), "Lengths");
  EXPECT_EQ(s.get_i4(ps::UnitTypeId.id), 1);  // not put, kept
  EXPECT_EQ(texts(values_of(s)), (std::vector<std::string>{"a"}));

  Obj replace = pred_set();
  replace.set(ps::Id.id, I4(id));
  // With Values put, the update drops all the set's values and adds these with new IDs, so "a"
  // goes too.
  replace.set(ps::Values.id, values({{0, "x"}, {0, "y"}}));
  run(replace, kPredSetIds, 2);
  EXPECT_EQ(texts(values_of(read_set(id))), (std::vector<std::string>{"x", "y"}));

  Obj drop = pred_set();
  drop.set(ps::Id.id, I4(id));
  // Without Values put, Execute(3) deletes the set itself, its values first.
  run(drop, kPredSetIds, 3);
  Obj gone = pred_set();
  gone.set(ps::Id.id, I4(id));
  run(gone, kPredSetIds, 4, status::kNoRow);
  // After a failed select, Values still answers an array of objects, with no elements.
  EXPECT_TRUE(values_of(gone).empty());
}

TEST_P(PredSetTest, BadValuesAreRefusedAndNothingIsStored) {
  Obj s = pred_set();
  s.set(ps::Name.id, Text("Long"));
  // 256 characters is one over the limit. The values are checked before the transaction begins, so
  // neither the set nor the valid "ok" before it is stored.
  s.set(ps::Values.id, values({{0, "ok"}, {0, std::string(256, 'v')}}));
  run(s, kPredSetIds, 1, status::kFailure);
  EXPECT_EQ(s.call_text(ps::ErrorText.id), "a value is longer than 255 characters (256)");
  // Not value objects.
  VARIANT numbers;
  VariantInit(&numbers);
  numbers.vt = VT_ARRAY | VT_I4;
  numbers.parray = SafeArrayCreateVector(VT_I4, 0, 2);
  // An array of numbers is refused by the put itself, before any Execute.
  EXPECT_EQ(s.put(ps::Values.id, numbers), DISP_E_TYPEMISMATCH);
  Obj list = pred_set();
  run(list, kPredSetIds, 4, status::kNoRow);
}

TEST_P(PredSetTest, AFailedValueWriteLeavesNoSetBehind) {
  // The set's row is inserted first and the failure strikes the write of a value, so only the
  // rollback of the shared transaction can remove the set.
  testing::fail_statement("zv_pred_value", "disk full", true);
  Obj s = pred_set();
  s.set(ps::Name.id, Text("Widths"));
  s.set(ps::Values.id, values({{0, "a"}, {0, "b"}}));
  run(s, kPredSetIds, 1, status::kStoreFailure);
  EXPECT_NE(s.call_text(ps::ErrorText.id).find("disk full"), std::string::npos);
  testing::clear();
  // Listing all sets finds none, which shows that the set's row was rolled back along with the
  // values.
  Obj list = pred_set();
  run(list, kPredSetIds, 4, status::kNoRow);
}

ZURAV_INSTANTIATE_STORES(PredSetTest);

}  // namespace
}  // namespace zurav::control::test
