// User-field values of layouts and placed designs through the main control:
// unit conversion by the definitions, the merge rule of the layout write,
// readers that fail part way; and DB_ConvertUserFields.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "contract/classes.h"
#include "documents/document_test_util.h"

namespace zurav::frame::test {
namespace {

namespace mc = contract::main_control;
constexpr int32_t kLengthUnit = 1;  // the seeded unit type "Length", factor 25.4

constexpr const char* kSheet = "Sheet 7";
constexpr int32_t kResource = 3;
constexpr int32_t kRevision = 2;
constexpr int32_t kInclude = 1;

void add_definition(int32_t id, int32_t type, int32_t unitTypeId) {
  UserFieldDBEnt f;
  DB_InitUserFieldEnt(&f);
  f.id = id;
  f.type = type;
  f.unitTypeId = unitTypeId;
  DT_SET(f.description, "Field " + std::to_string(id));
  DB_AddNewUserfield(&f);
}

// A list of values (id, text, numeric value), owned by the test.
struct Values {
  UserFieldDataDBEnt* head = nullptr;
  Values(std::initializer_list<std::pair<int32_t, const char*>> items, float numeric = 0) {
    UserFieldDataDBEnt** tail = &head;
    for (const auto& item : items) {
      DB_NewUserFieldDataEnt(tail);
      (*tail)->userFieldId = item.first;
      DT_SET((*tail)->value, item.second);
      (*tail)->numericValue = numeric;
      tail = &(*tail)->next;
    }
  }
  ~Values() { DB_FreeUserFieldDataEntList(head); }
};

// (id, text) of each value of a list.
std::vector<std::pair<int32_t, std::string>> contents(const UserFieldDataDBEnt* v) {
  std::vector<std::pair<int32_t, std::string>> out;
  for (; v != nullptr; v = v->next) out.emplace_back(v->userFieldId, v->value);
  return out;
}

using Contents = std::vector<std::pair<int32_t, std::string>>;

class UserFieldValues : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    add_definition(7, USER_FIELD_LAYOUT, kLengthUnit);
    add_definition(8, USER_FIELD_LAYOUT, 0);
    add_definition(7, USER_FIELD_DESIGN, kLengthUnit);
    add_definition(9, USER_FIELD_DESIGN, 0);
  }

  // Stores a layout revision (and a design placed in it).
  static void store_layout() {
    LayoutDBEnt layout;
    DB_InitLayoutEnt(&layout);
    DT_SET(layout.name, kSheet);
    layout.resourceId = kResource;
    layout.revNum = kRevision;
    ASSERT_EQ(DB_SetLayoutEntity(1, 0, &layout), 0);
  }
  static void store_placement() {
    store_layout();
    DesignDBEnt design;
    DB_InitDesignEnt(&design);
    DT_SET(design.name, "Lid");
    design.resourceId = kResource;
    ASSERT_EQ(DB_SetEmbDesignEntity(kSheet, kResource, kRevision, kInclude, 1, &design), 0);
  }
  // The layout's stored values, as stored (metric, no conversion of fields
  // without a unit).
  static Contents stored_layout_values() {
    UserFieldDataDBEnt* got = nullptr;
    EXPECT_EQ(DB_GetLayoutUserFields(kSheet, kResource, kRevision, 1, nullptr, &got), 0);
    Contents out = contents(got);
    DB_FreeUserFieldDataEntList(got);
    return out;
  }
  // Writes metric values; a field with a unit stores `numeric`.
  static void write_layout_values(std::initializer_list<std::pair<int32_t, const char*>> items,
                                  unsigned char merge, float numeric = 0) {
    Values v(items, numeric);
    EXPECT_EQ(DB_SetLayoutUserFields(kSheet, kResource, kRevision, 1, merge, v.head), 0);
  }
};

TEST_P(UserFieldValues, ANumericLayoutValueIsShownInTheCallersUnit) {
  store_layout();
  Values v({{7, "x"}, {8, "abc"}}, 254.0f);
  ASSERT_EQ(DB_SetLayoutUserFields(kSheet, kResource, kRevision, 1, 0, v.head), 0);
  EXPECT_EQ(contents(v.head), (Contents{{7, "x"}, {8, "abc"}})) << "the caller's list is not changed";

  UserFieldDataDBEnt* got = nullptr;
  ASSERT_EQ(DB_GetLayoutUserFields(kSheet, kResource, kRevision, 0, nullptr, &got), 0);
  EXPECT_EQ(contents(got), (Contents{{7, "10.000000"}, {8, "abc"}}));
  DB_FreeUserFieldDataEntList(got);
  ASSERT_EQ(DB_GetLayoutUserFields(kSheet, kResource, kRevision, 1, nullptr, &got), 0);
  EXPECT_EQ(contents(got), (Contents{{7, "254.000000"}, {8, "abc"}}));
  DB_FreeUserFieldDataEntList(got);
}

TEST_P(UserFieldValues, ImperialValuesAreStoredInTheMetricUnit) {
  store_layout();
  Values v({{7, "ignored"}}, 10.0f);
  ASSERT_EQ(DB_SetLayoutUserFields(kSheet, kResource, kRevision, 0, 0, v.head), 0);
  // 10 inches at the single-precision factor of the definition.
  EXPECT_EQ(stored_layout_values(), (Contents{{7, "254.000000"}}));
}

TEST_P(UserFieldValues, TheCallersDefinitionsAreUsedAndAMissingOneIsLookedUpAlone) {
  store_layout();
  write_layout_values({{7, "50.8"}, {8, "12"}}, 0, 50.8f);
  // The caller's list knows field 8 only, with a unit of factor 2; field 7
  // is looked up alone.
  UserFieldDBEnt given;
  DB_InitUserFieldEnt(&given);
  given.id = 8;
  given.type = USER_FIELD_LAYOUT;
  given.unitTypeId = 99;
  given.factor = 2.0f;
  UserFieldDataDBEnt* got = nullptr;
  ASSERT_EQ(DB_GetLayoutUserFields(kSheet, kResource, kRevision, 0, &given, &got), 0);
  EXPECT_EQ(contents(got), (Contents{{7, "2.000000"}, {8, "6.000000"}}));
  DB_FreeUserFieldDataEntList(got);
}

TEST_P(UserFieldValues, UnreadableDefinitionsLeaveValuesUnconverted) {
  store_layout();
  write_layout_values({{7, "254"}}, 0, 254.0f);
  control_testing::fail_execute(contract::user_fields::kClass.clsid, 4, 5, "store failed", -1);
  UserFieldDataDBEnt* got = nullptr;
  ASSERT_EQ(DB_GetLayoutUserFields(kSheet, kResource, kRevision, 0, nullptr, &got), 0);
  EXPECT_EQ(contents(got), (Contents{{7, "254.000000"}}));
  DB_FreeUserFieldDataEntList(got);
}

// Stored 1 and 2, new 2 and 3. Which member writes which field shows when
// one of the members fails on every call (its failures are not reported).
TEST_P(UserFieldValues, DeliveredTextsComeBackTrimmedAndInTheCodePage) {
  // Fields without a definition: the texts are not converted.
  const std::string longest(255, 'x');
  store_layout();
  write_layout_values({{20, "  padded\t"}, {21, "Gr\u00f6\u00dfe \u00e9t\u00e9"},
                       {22, longest.c_str()}, {23, " "}},
                      0);
  EXPECT_EQ(stored_layout_values(), (Contents{{20, "padded"},
                                              {21, "Gr\u00f6\u00dfe \u00e9t\u00e9"},
                                              {22, longest},
                                              {23, ""}}));
}

TEST_P(UserFieldValues, MergeDeletesUpdatesAndAddsAsEachFieldNeeds) {
  struct Case {
    const char* name;
    unsigned char merge;
    DISPID failing;  // 0: none
    Contents after;
  };
  const Case cases[] = {
      {"merge", 1, 0, {{2, "new two"}, {3, "three"}}},
      {"merge, adds fail: 2 is updated", 1, mc::AddLayoutUserField.id, {{2, "new two"}}},
      {"merge, updates fail", 1, mc::SetLayoutUserField.id, {{2, "two"}, {3, "three"}}},
      {"merge, deletes fail: only 1 is deleted", 1, mc::DeleteLayoutUserField.id,
       {{1, "one"}, {2, "new two"}, {3, "three"}}},
      {"replace", 0, 0, {{2, "new two"}, {3, "three"}}},
      {"replace, adds fail: both deleted", 0, mc::AddLayoutUserField.id, {}},
      {"replace, updates fail: none is used", 0, mc::SetLayoutUserField.id,
       {{2, "new two"}, {3, "three"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control_testing::clear();
    DB_DeleteLayout(kSheet, kResource, 1, 0);
    store_layout();
    write_layout_values({{1, "one"}, {2, "two"}}, 0);
    ASSERT_EQ(stored_layout_values(), (Contents{{1, "one"}, {2, "two"}}));
    if (c.failing != 0) control_testing::fail_method(mc::kClass.clsid, c.failing, 5, "failed", -1);
    write_layout_values({{2, "new two"}, {3, "three"}}, c.merge);
    control_testing::clear();
    EXPECT_EQ(stored_layout_values(), c.after);
  }
}

TEST_P(UserFieldValues, PlacedDesignValuesAreConvertedInTheCallersList) {
  store_placement();
  Values v({{7, "x"}, {9, "plain"}}, 10.0f);
  ASSERT_EQ(DB_SetEmbDesignUserFields(kSheet, kResource, kRevision, kInclude, 0, v.head), 0);
  EXPECT_EQ(contents(v.head), (Contents{{7, "254.000000"}, {9, "plain"}}))
      << "the caller's own texts are converted";
  UserFieldDataDBEnt* got = nullptr;
  ASSERT_EQ(DB_GetEmbDesignUserFields(kSheet, kResource, kRevision, kInclude, 0, nullptr, &got), 0);
  EXPECT_EQ(contents(got), (Contents{{7, "10.000000"}, {9, "plain"}}));
  DB_FreeUserFieldDataEntList(got);
}

// A reader that fails after its first row hands over that row and answers
// the failure.
TEST_P(UserFieldValues, AReaderFailingAfterItsFirstRowKeepsTheRowsRead) {
  store_layout();
  write_layout_values({{8, "a"}, {9, "b"}, {10, "c"}}, 0);
  // The first call delivers a row of its own (status 1, outputs zeroed),
  // the second fails as the store does.
  control_testing::fail_method(mc::kClass.clsid, mc::GetLayoutUserField.id, 1, "");
  control_testing::fail_method(mc::kClass.clsid, mc::GetLayoutUserField.id, 5, "store failed");
  UserFieldDataDBEnt* got = nullptr;
  EXPECT_EQ(DB_GetLayoutUserFields(kSheet, kResource, kRevision, 1, nullptr, &got), 5);
  EXPECT_EQ(list_length(got), 1u);
  DB_FreeUserFieldDataEntList(got);

  control_testing::clear();
  control_testing::fail_method(mc::kClass.clsid, mc::OpenQuery.id, 4, "no query");
  got = reinterpret_cast<UserFieldDataDBEnt*>(&got);
  EXPECT_EQ(DB_GetLayoutUserFields(kSheet, kResource, kRevision, 1, nullptr, &got), 4);
  EXPECT_EQ(got, nullptr);
}

TEST_P(UserFieldValues, ConvertUsesTheSitesDefinitionsInBothDirections) {
  struct Case {
    const char* name;
    int32_t direction;
    const char* text;
    float numeric;
    const char* after;
  };
  const Case cases[] = {
      {"to the stored unit", 0, "10", 254.0f, "254.000000"},
      {"to the caller's unit", 1, "254", 10.0f, "10.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Values v({{7, c.text}, {9, "12"}, {42, "5"}});
    EXPECT_EQ(DB_ConvertUserFields(v.head, USER_FIELD_DESIGN, c.direction), 1);
    EXPECT_FLOAT_EQ(v.head->numericValue, c.numeric);
    EXPECT_EQ(contents(v.head), (Contents{{7, c.after}, {9, "12"}, {42, "5"}}))
        << "fields without a unit or a definition stay as they are";
  }
  control_testing::fail_execute(contract::user_fields::kClass.clsid, 4, 4, "failed");
  Values v({{7, "10"}});
  EXPECT_EQ(DB_ConvertUserFields(v.head, USER_FIELD_DESIGN, 0), 0);
  EXPECT_STREQ(v.head->value, "10");
}

ZURAV_INSTANTIATE_STORES(UserFieldValues);

}  // namespace
}  // namespace zurav::frame::test
