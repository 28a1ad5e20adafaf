// The predefined value sets against each store: values in imperial and
// metric, the update that replaces the stored values, the value array's
// failures, and the conversion rules themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_test_util.h"
#include "config/fields.h"
#include "config/value_conversion.h"

namespace zurav::config::test {
namespace {

// Drives the set functions through their public DB_ calls once per store, while the conversion
// rules are checked on plain text buffers with no store. A store test writes sets from OwnedSet
// records, takes the id the insert puts into the record, reads the set back by that id and
// compares name, texts and numbers. Failures are planned on a control class before the call under
// test, and control_testing::clear() comes before later calls that must succeed.
class PredSetOps : public ConfigTest {};

// Planned failures of Execute and Next name this class; the failed creation of a value object is
// planned on kPredValueClass instead.
const char* const kClsid = kPredSet.cls.clsid();

// A set owned by the test: released with its values at the end.
struct OwnedSet {
  PredUserfieldSetDBEnt* set = nullptr;
  OwnedSet() { DB_NewPredUserfieldSetEnt(&set); }
  // The initialised set has a null `next`, so the list release frees this one set and the values
  // added to it.
  ~OwnedSet() { DB_FreePredUserfieldSetEntList(set); }
  PredUserfieldSetDBEnt* operator->() { return set; }
  // The set owns the record once it is pushed. Its id stays 0, which an insert accepts because it
  // sends the value texts without ids.
  void add_value(const std::string& text) {
    PredUserfieldSetValueDBEnt* v = nullptr;
    DB_NewPredUserfieldSetValueEnt(&v);
    CT_SET(v->value, text);
    set->values.push_back(v);
  }
};

// Keeps the order of the values, so comparing the result checks the order too. A null record would
// be dereferenced here.
std::vector<std::string> texts_of(const PredUserfieldSetDBEnt* set) {
  std::vector<std::string> out;
  for (const PredUserfieldSetValueDBEnt* v : set->values) out.emplace_back(v->value);
  return out;
}

TEST(ValueConversion, ImperialValuesAreTheStoredOnesOverTheFactor) {
  // The call returns the number and also rewrites the text in place: 254 / 25.4 = 10, put back
  // with six decimals.
  char text[256] = "254";
  EXPECT_FLOAT_EQ(ConvertValueFromDatabase(text, 25.4), 10.0f);
  EXPECT_STREQ(text, "10.000000");
  // Factor 1.0 keeps the amount but still rewrites the text, which is why metric reads give
  // 254.000000 and not 254.
  char metric[256] = "254";
  EXPECT_FLOAT_EQ(ConvertValueFromDatabase(metric, 1.0), 254.0f);
  EXPECT_STREQ(metric, "254.000000");
  char written[256] = "";
  // Writing goes the other way and multiplies: 2.0 * 25.4 = 50.8.
  ConvertValueToDatabase(written, 2.0, 25.4);
  EXPECT_STREQ(written, "50.800000");
  char not_a_number[256] = "wide";
  // Text that holds no number becomes zero and is overwritten, so read_set converts only the
  // values of a set with a unit type.
  EXPECT_FLOAT_EQ(ConvertValueFromDatabase(not_a_number, 2.0), 0.0f);
  EXPECT_STREQ(not_a_number, "0.000000");
  // A huge value is cut to the field rather than written past it.
  char huge[257];
  // Index 256 lies just past a 256-byte field and serves as a sentinel. 1e300 needs 301 digits
  // before the point, so the result has to stop at 255 characters and a terminator.
  huge[256] = 'x';
  ConvertValueToDatabase(huge, 1e300, 1.0);
  EXPECT_EQ(std::strlen(huge), 255u);
  EXPECT_EQ(huge[256], 'x');
}

TEST_P(PredSetOps, ValuesComeInTheUnitsAskedFor) {
  UserFieldDBEnt fields[2];
  DB_InitUserFieldEnt(&fields[0]);
  DB_InitUserFieldEnt(&fields[1]);
  // Another unit type comes first in the chain, so the factor lookup has to walk on to the second
  // field; taking the first would give 254 / 2 = 127.
  fields[0].unitTypeId = 99;
  fields[0].factor = 2.0f;
  fields[1].unitTypeId = 7;
  fields[1].factor = 25.4f;
  fields[0].next = &fields[1];

  OwnedSet lengths;
  CT_SET(lengths->name, "Lengths");
  lengths->unitTypeId = 7;
  lengths.add_value("254");
  lengths.add_value("508");
  DB_AddNewPredUserfieldSet(lengths.set);
  // The insert writes the new id into the record, and the loop below finds the set by it.
  EXPECT_NE(lengths->id, 0);
  OwnedSet colours;
  CT_SET(colours->name, "Colours");
  // unitTypeId stays 0 for this set, so its texts must come back unconverted.
  colours.add_value("Red");
  colours.add_value("Kraft brown");
  DB_AddNewPredUserfieldSet(colours.set);

  for (unsigned char metric : {0, 1}) {
    SCOPED_TRACE(metric ? "metric" : "imperial");
    PredUserfieldSetDBEnt* head = nullptr;
    // A non-zero `metric` gives factor 1.0; zero looks up 25.4 for unit type 7 in `fields`.
    DB_GetAllPredUserfieldSets(metric, fields, &head);
    int seen = 0;
    for (PredUserfieldSetDBEnt* s = head; s != nullptr; s = s->next) {
      if (s->id == lengths->id) {
        ++seen;
        EXPECT_STREQ(s->name, "Lengths");
        ASSERT_EQ(s->values.size(), 2u);
        if (metric) {
          EXPECT_EQ(texts_of(s), (std::vector<std::string>{"254.000000", "508.000000"}));
          EXPECT_FLOAT_EQ(s->values[0]->numericValue, 254.0f);
        } else {
          // 254 / 25.4 = 10 and 508 / 25.4 = 20.
          EXPECT_EQ(texts_of(s), (std::vector<std::string>{"10.000000", "20.000000"}));
          EXPECT_FLOAT_EQ(s->values[0]->numericValue, 10.0f);
        }
      } else if (s->id == colours->id) {
        ++seen;
        EXPECT_EQ(texts_of(s), (std::vector<std::string>{"Red", "Kraft brown"}));
        EXPECT_FLOAT_EQ(s->values[1]->numericValue, 0.0f);
      }
    }
    // Sets with other ids are ignored above, so this count proves that both sets were listed, once
    // each.
    EXPECT_EQ(seen, 2);
    DB_FreePredUserfieldSetEntList(head);
  }
}

TEST_P(PredSetOps, AnUpdateReplacesTheStoredValues) {
  OwnedSet set;
  CT_SET(set->name, "Finishes");
  set.add_value("Matt");
  set.add_value("Gloss");
  DB_AddNewPredUserfieldSet(set.set);

  OwnedSet changed;
  // Only id, name and values are filled: the update selects the stored values itself to know which
  // ones to delete.
  changed->id = set->id;
  CT_SET(changed->name, "Coatings");
  changed.add_value("Varnish");
  DB_SetPredUserfieldSet(changed.set);

  OwnedSet got;
  got->id = set->id;
  got.add_value("left over");  // replaced by the read
  ASSERT_EQ(DB_GetPredUserfieldSet(got.set), 1);
  EXPECT_STREQ(got->name, "Coatings");
  EXPECT_EQ(texts_of(got.set), std::vector<std::string>{"Varnish"});

  // A set whose stored copy has no values only gains the new ones.
  OwnedSet empty;
  CT_SET(empty->name, "Empty");
  DB_AddNewPredUserfieldSet(empty.set);
  OwnedSet filled;
  filled->id = empty->id;
  CT_SET(filled->name, "Filled");
  filled.add_value("One");
  // The select finds the set without values, so the delete step is skipped and only the insert and
  // the update follow.
  DB_SetPredUserfieldSet(filled.set);
  OwnedSet again;
  again->id = empty->id;
  ASSERT_EQ(DB_GetPredUserfieldSet(again.set), 1);
  EXPECT_EQ(texts_of(again.set), std::vector<std::string>{"One"});

  // A failing step of the update leaves the stored set as it was.
  OwnedSet failing;
  failing->id = empty->id;
  CT_SET(failing->name, "Failing");
  failing.add_value("Two");
  failing.add_value("Three");
  // The steps run as select, delete, insert, update. A failing insert comes after the old value
  // was deleted, a failing update after the new ones were added as well, so in both cases it takes
  // the rollback to bring back "One".
  for (int16_t action : {frame::ACTION_UPDATE, frame::ACTION_INSERT}) {
    SCOPED_TRACE(action);
    control_testing::fail_execute(kClsid, action, 5, "store down");
    expect_throws([&] { DB_SetPredUserfieldSet(failing.set); },
                  {"PreUserFields", 5,
                   action == frame::ACTION_UPDATE ? "predUserfieldCtrl->Execute(ACTION_UPDATE)"
                                                  : "predUserfieldCtrl->Execute(ACTION_INSERT)",
                   "store down"});
    control_testing::clear();
    OwnedSet kept;
    kept->id = empty->id;
    ASSERT_EQ(DB_GetPredUserfieldSet(kept.set), 1);
    EXPECT_STREQ(kept->name, "Filled");
    EXPECT_EQ(texts_of(kept.set), std::vector<std::string>{"One"});
  }

  DB_DeletePredUserfieldSet(set.set);
  OwnedSet gone;
  gone->id = set->id;
  // A missing row is a plain 0 for the select but an error for the delete, which runs with
  // no_row_fails set.
  EXPECT_EQ(DB_GetPredUserfieldSet(gone.set), 0);
  expect_throws([&] { DB_DeletePredUserfieldSet(set.set); },
                {"PreUserFields", 11, "predUserfieldCtrl->Execute(ACTION_DELETE)", kAnyMessage});
}

TEST_P(PredSetOps, TheValueArrayReportsItsFailures) {
  OwnedSet set;
  CT_SET(set->name, "Sizes");
  set.add_value("Small");
  DB_AddNewPredUserfieldSet(set.set);

  // A value object that cannot be made fails the operation as a whole.
  control_testing::fail_creation(kPredValueClass.clsid());
  OwnedSet more;
  CT_SET(more->name, "More");
  more.add_value("Large");
  // The value objects are made before Execute runs and the id is assigned last, so `more` keeps
  // its id of 0.
  expect_throws([&] { DB_AddNewPredUserfieldSet(more.set); },
                {"PreUserFields", 203, "CreateObject()", ""});
  EXPECT_EQ(more->id, 0);
  control_testing::clear();

  // A null value record is refused before anything is made.
  more->values.push_back(nullptr);
  // op.name is both the trace label and the function name expected in the error, so it must match
  // the function exactly. The null sits behind "Large", hence index 1.
  for (const NamedOp& op : std::vector<NamedOp>{
           {"DB_AddNewPredUserfieldSet", [&] { DB_AddNewPredUserfieldSet(more.set); }},
           {"DB_SetPredUserfieldSet", [&] { DB_SetPredUserfieldSet(more.set); }},
           {"DB_AddNewPredUserfieldSetValues",
            [&] { DB_AddNewPredUserfieldSetValues(nullptr, more.set); }}}) {
    SCOPED_TRACE(op.name);
    expect_throws(op.run, {"PreUserFields", 204, op.name, "value 1 of the set is null"});
  }
  // Takes the null out again, since `more` goes through real inserts below.
  more->values.pop_back();

  PredUserfieldSetDBEnt* head = nullptr;
  // Each case fails one action with one status and expects that status under the action's context.
  // The "set" case has to get through its select and insert before it reaches the planned update
  // failure.
  const std::vector<frame::test::ExecuteCase> cases = {
      {frame::ACTION_SELECT,
       5,
       {"get", [&] { DB_GetPredUserfieldSet(set.set); }},
       "predUserfieldCtrl->Execute(ACTION_SELECT)"},
      {frame::ACTION_SELECT,
       4,
       {"list", [&] { DB_GetAllPredUserfieldSets(1, nullptr, &head); }},
       "predUserfieldCtrl->Execute(ACTION_SELECT)"},
      {frame::ACTION_INSERT,
       5,
       {"add", [&] { DB_AddNewPredUserfieldSet(more.set); }},
       "predUserfieldCtrl->Execute(ACTION_INSERT)"},
      {frame::ACTION_INSERT,
       4,
       {"add values", [&] { DB_AddNewPredUserfieldSetValues(nullptr, set.set); }},
       "predUserfieldCtrl->Execute(ACTION_INSERT)"},
      {frame::ACTION_DELETE,
       11,
       {"delete values", [&] { DB_DeletePredUserfieldSetValues(nullptr, set.set); }},
       "predUserfieldCtrl->Execute(ACTION_DELETE)"},
      {frame::ACTION_UPDATE,
       5,
       {"set", [&] { DB_SetPredUserfieldSet(set.set); }},
       "predUserfieldCtrl->Execute(ACTION_UPDATE)"},
  };
  frame::test::expect_execute_failures(cases, kClsid, "PreUserFields", "planned");
  DB_AddNewPredUserfieldSet(more.set);
  // Next is called after the first row has been read, so a partly built list exists when the error
  // is raised.
  control_testing::fail_next(kClsid, 4, "next failed");
  expect_throws([&] { DB_GetAllPredUserfieldSets(1, nullptr, &head); },
                {"PreUserFields", 4, "predUserfieldCtrl->Next()", "next failed"});
  EXPECT_EQ(head, nullptr) << "a failed list hands over nothing";
  control_testing::clear();
  // Covers all seven public set functions, as each of them creates the set control through a
  // frame::Operation.
  expect_frame_faults(
      {{"get", [&] { DB_GetPredUserfieldSet(set.set); }},
       {"set", [&] { DB_SetPredUserfieldSet(set.set); }},
       {"add", [&] { DB_AddNewPredUserfieldSet(more.set); }},
       {"delete", [&] { DB_DeletePredUserfieldSet(set.set); }},
       {"add values", [&] { DB_AddNewPredUserfieldSetValues(nullptr, set.set); }},
       {"delete values", [&] { DB_DeletePredUserfieldSetValues(nullptr, set.set); }},
       {"list", [&] { DB_GetAllPredUserfieldSets(1, nullptr, &head); }}},
      kClsid, "PreUserFields", "dbPredUserFields->CreateDispatch");
}

ZURAV_INSTANTIATE_STORES(PredSetOps);

}  // namespace
}  // namespace zurav::config::test
