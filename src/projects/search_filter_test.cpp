// The search filter built from a list of conditions, against a test class
// registered under the search condition's class id that records every call
// it receives: the members put and their order, the array's shape, and that
// every object is released on every path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "automation/driver.h"
#include "contract/classes/search_condition.h"
#include "control/testing/testing.h"
#include "projects/search_filter.h"
#include "zurav/automation.h"
#include "zurav/search.h"

namespace {

namespace sc = zurav::contract::search_condition;
using Texts = std::vector<std::string>;

// One member call received: its id, its kind and its arguments as text
// ("i4:1", "text:abc").
struct Received {
  DISPID id;
  uint16_t flags;
  // Texts are kept in rgvarg order, from index 0 upward, without reversing them.
  std::vector<std::string> args;
};

struct Recorder {
  // A refused creation adds no entry, so an index here is a position among the objects really
  // made, not a creation number.
  std::vector<std::vector<Received>> objects;  // per object made, in creation order
  // Raised by the constructor and lowered by the destructor of RecordingCondition, so a single
  // lost Release leaves it above zero.
  long live = 0;
  // Counts attempts, refused ones included; zero therefore proves that the factory was not called.
  int creations = 0;
  int fail_creation_at = -1;     // creation number (0-based) that gives no object
  DISPID missing_member = -1;    // answers DISP_E_MEMBERNOTFOUND
};
// The factory is registered as a plain function pointer and can carry no state, so it and its
// objects reach the current test's recorder through this pointer. It must be set for as long as a
// RecordingCondition lives, because even the destructor writes through it.
Recorder* g_recorder = nullptr;

std::string describe(const VARIANT& v) {
  switch (v.vt) {
    case VT_I4: return "i4:" + std::to_string(v.lVal);
    case VT_BSTR: return "text:" + zurav::automation::from_bstr(v.bstrVal);
    // An unexpected type becomes its number, so a comparison with "i4:" or "text:" fails and shows
    // which type arrived.
    default: return "vt:" + std::to_string(v.vt);
  }
}

// Stands in for the real condition object. It is born with one reference that belongs to whoever
// created it, and the protected destructor leaves Release as the way for its users to end it.
class RecordingCondition : public IDispatch {
 public:
  // The slot is an index rather than a pointer, because the outer vector may move its elements
  // when a later object is added.
  explicit RecordingCondition(std::size_t slot) : slot_(slot) { ++g_recorder->live; }
  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override {
    // The count is copied first: after `delete this` the member refs_ no longer exists and must
    // not be read.
    const uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result) override {
    if (result != nullptr) VariantInit(result);
    // Refused before recording, so a call to the missing member leaves no trace in the object's
    // list.
    if (id == g_recorder->missing_member) return DISP_E_MEMBERNOTFOUND;
    Received r{id, flags, {}};
    for (uint32_t i = 0; params != nullptr && i < params->cArgs; ++i) {
      r.args.push_back(describe(params->rgvarg[i]));
    }
    g_recorder->objects[slot_].push_back(r);
    return S_OK;
  }

 protected:
  ~RecordingCondition() override { --g_recorder->live; }

 private:
  std::size_t slot_;
  uint32_t refs_ = 1;
};

// Numbers the attempt before deciding, so a refused attempt still uses up its number. With
// fail_creation_at = 2, attempts 0 and 1 fill slots 0 and 1, and the third returns null and adds
// no slot.
IDispatch* make_recording_condition() {
  const int n = g_recorder->creations++;
  if (n == g_recorder->fail_creation_at) return nullptr;
  // The slot has to exist before the object does, since the constructor argument is the index of
  // the last entry.
  g_recorder->objects.emplace_back();
  return new RecordingCondition(g_recorder->objects.size() - 1);
}

// Array functions that fail when told to.
struct ArrayFaults {
  bool fail_create = false;
  int fail_put_at = -1;  // index whose put fails
};
ArrayFaults g_array_faults;

SAFEARRAY* create_or_fail(VARTYPE vt, int32_t lower, uint32_t count) {
  // Null is how SafeArrayCreateVector itself reports failure, so the builder takes its normal
  // error path.
  return g_array_faults.fail_create ? nullptr : SafeArrayCreateVector(vt, lower, count);
}
HRESULT put_or_fail(SAFEARRAY* array, const int32_t* index, const void* value) {
  // Fails before the real put, so the array holds no reference to this object and the builder's
  // own reference is the one that must free it.
  if (*index == g_array_faults.fail_put_at) return E_OUTOFMEMORY;
  return SafeArrayPutElement(array, index, value);
}

class SearchFilter : public testing::Test {
 protected:
  void SetUp() override {
    g_recorder = &recorder_;
    // The faults are global and outlive a test, so they are reset here rather than inherited from
    // the previous case.
    g_array_faults = ArrayFaults{};
    zurav::automation::register_class(sc::kClass.clsid, &make_recording_condition);
    zurav::projects::testing::set_array_functions({&create_or_fail, &put_or_fail});
  }
  // Runs after the test body, when its lists are gone and its arrays should have been destroyed;
  // any condition still alive then is a leak. The recorder pointer is cleared last because a
  // condition's destructor uses it.
  void TearDown() override {
    EXPECT_EQ(recorder_.live, 0) << "search condition objects left alive";
    zurav::projects::testing::restore_array_functions();
    zurav::automation::unregister_class(sc::kClass.clsid);
    zurav::control::testing::register_classes();  // the control's own class again
    g_recorder = nullptr;
  }

  static DBSearchParam* condition(int32_t category, int32_t property, int32_t op, Texts values) {
    auto* p = new DBSearchParam();
    p->Init(category, property, op);
    // The same texts serve as values and display texts. Equal lengths matter: ExpandForDB rejects
    // a condition with several values and fewer display texts.
    p->SetValueList(&values, &values);
    return p;
  }

  Recorder recorder_;
};

TEST_F(SearchFilter, AnEmptyListGivesNoArrayAndMakesNoObject) {
  DBSearchParams list;
  EXPECT_EQ(list.CreateSearchFilterSafeArray(), nullptr);
  EXPECT_EQ(recorder_.creations, 0);
}

// One value and a non-range operator pass through expansion unchanged, so one condition gives one
// object and seven puts. Parameter is the one put with two arguments, the index 1 and then param1,
// here 42.
TEST_F(SearchFilter, PutsTheMembersInTheirOrderWithTheParameterAtIndexOne) {
  DBSearchParams list;
  DBSearchParam* p = condition(7, 9, 4, {"carton"});
  p->SetParam1(42);
  p->SetConnector(2);
  p->SetSearchType("exact");
  list.AddParam(p);
  SAFEARRAY* filter = list.CreateSearchFilterSafeArray();
  ASSERT_NE(filter, nullptr);
  ASSERT_EQ(recorder_.objects.size(), 1u);
  const std::vector<Received>& calls = recorder_.objects[0];
  const std::vector<std::pair<DISPID, std::vector<std::string>>> expected = {
      {sc::Category.id, {"i4:7"}},
      {sc::Property.id, {"i4:9"}},
      {sc::Operator.id, {"i4:4"}},
      {sc::Value.id, {"text:carton"}},
      {sc::Parameter.id, {"i4:1", "i4:42"}},
      {sc::Connector.id, {"i4:2"}},
      {sc::SearchType.id, {"text:exact"}},
  };
  // Must stop the test on a mismatch, as the loop below indexes `expected` by the position in
  // `calls`.
  ASSERT_EQ(calls.size(), expected.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].id, expected[i].first) << "call " << i;
    EXPECT_EQ(calls[i].flags, DISPATCH_PROPERTYPUT) << "call " << i;
    EXPECT_EQ(calls[i].args, expected[i].second) << "call " << i;
  }
  EXPECT_EQ(SafeArrayDestroy(filter), S_OK);
}

// Neither condition is split: the first has no values, and a range is split just when it has two.
// Both then miss the size of one that put_condition asks for, leaving six of the seven puts.
TEST_F(SearchFilter, PutsNoValueUnlessTheConditionHasExactlyOne) {
  DBSearchParams list;
  list.AddParam(condition(3, 1, 1, {}));
  list.AddParam(condition(3, 1, 8, {"1", "2", "3"}));  // a range of three stays whole
  SAFEARRAY* filter = list.CreateSearchFilterSafeArray();
  ASSERT_NE(filter, nullptr);
  ASSERT_EQ(recorder_.objects.size(), 2u);
  for (const std::vector<Received>& calls : recorder_.objects) {
    EXPECT_EQ(calls.size(), 6u);
    for (const Received& r : calls) EXPECT_NE(r.id, sc::Value.id);
  }
  // Call 2 is the Operator put. Expansion turned the range operator 8 into the lower bound
  // operator 2, although the three values stayed together.
  EXPECT_EQ(recorder_.objects[1][2].args, Texts{"i4:2"});  // the operator of a range of three
  SafeArrayDestroy(filter);
}

// Two conditions become five: the range appends one and the three plain values append two. The
// originals keep positions 0 and 1 with "10" and "x"; behind them come "20" from the range, then
// "z" and "y", since further values are split off from the last.
TEST_F(SearchFilter, HoldsOneObjectPerExpandedConditionAndLeavesTheListAlone) {
  DBSearchParams list;
  list.AddParam(condition(3, 2, 8, {"10", "20"}));
  list.AddParam(condition(3, 5, 1, {"x", "y", "z"}));
  SAFEARRAY* filter = list.CreateSearchFilterSafeArray();
  ASSERT_NE(filter, nullptr);

  // Starting at -1 makes a bound that was never written differ from the expected 0 and 4.
  int32_t low = -1, high = -1;
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetLBound(filter, 1, &low);
  SafeArrayGetUBound(filter, 1, &high);
  SafeArrayGetVartype(filter, &vt);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 4);
  EXPECT_EQ(vt, VT_DISPATCH);
  EXPECT_NE(filter->fFeatures & FADF_FIXEDSIZE, 0);

  // Element k is the object made k-th, filled from expanded condition k.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"i4:2", "text:10"}, {"i4:1", "text:x"}, {"i4:3", "text:20"},
      {"i4:1", "text:z"},  {"i4:1", "text:y"}};
  ASSERT_EQ(recorder_.objects.size(), expected.size());
  for (int32_t k = 0; k <= high; ++k) {
    IDispatch* element = nullptr;
    ASSERT_EQ(SafeArrayGetElement(filter, &k, &element), S_OK);
    ASSERT_NE(element, nullptr);
    // SafeArrayGetElement adds a reference for its caller; without this release the object would
    // outlive the array.
    element->Release();
    const std::vector<Received>& calls = recorder_.objects[static_cast<std::size_t>(k)];
    ASSERT_GE(calls.size(), 4u);
    // Calls 2 and 3 are Operator and Value, given the put order Category, Property, Operator,
    // Value.
    EXPECT_EQ(calls[2].args, Texts{expected[k].first}) << k;
    EXPECT_EQ(calls[3].args, Texts{expected[k].second}) << k;
  }
  EXPECT_EQ(recorder_.live, 5);  // held by the array alone

  // The expansion worked on a copy, so the caller's range still has operator 8 and its neighbour
  // all three values.
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.ElementAt(0)->GetOperator(), 8);
  EXPECT_EQ(*list.ElementAt(1)->GetValueArray(), (Texts{"x", "y", "z"}));
  SafeArrayDestroy(filter);
  EXPECT_EQ(recorder_.live, 0);
}

// Where the building fails; each time the answer is null and no object stays.
struct FailureCase {
  const char* name;
  // In both position fields -1 means no failure, since creation numbers and array indexes start at
  // 0.
  int fail_creation_at;
  bool fail_create_array;
  int fail_put_at;
};

class SearchFilterFailure : public SearchFilter,
                            public testing::WithParamInterface<FailureCase> {};

TEST_P(SearchFilterFailure, GivesNullAndReleasesEveryObject) {
  const FailureCase& c = GetParam();
  recorder_.fail_creation_at = c.fail_creation_at;
  g_array_faults.fail_create = c.fail_create_array;
  g_array_faults.fail_put_at = c.fail_put_at;
  DBSearchParams list;
  // Expands to three conditions, so creation numbers and put indexes run from 0 to 2.
  list.AddParam(condition(3, 1, 1, {"a", "b", "c"}));
  EXPECT_EQ(list.CreateSearchFilterSafeArray(), nullptr);
  EXPECT_EQ(recorder_.live, 0);
  EXPECT_EQ(list.GetCount(), 1);
}

// The later failures matter most for ownership. When creation 2 fails, two objects already sit in
// the array and go with it; when the put at index 1 fails, object 0 belongs to the array and
// object 1 just to the builder's reference.
INSTANTIATE_TEST_SUITE_P(
    Steps, SearchFilterFailure,
    testing::Values(FailureCase{"FirstObjectNotCreated", 0, false, -1},
                    FailureCase{"LastObjectNotCreated", 2, false, -1},
                    FailureCase{"ArrayNotCreated", -1, true, -1},
                    FailureCase{"FirstObjectNotStored", -1, false, 0},
                    FailureCase{"SecondObjectNotStored", -1, false, 1}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(SearchFilter, AListThatCannotBeExpandedGivesNullBeforeAnyObject) {
  DBSearchParams list;
  DBSearchParam* p = condition(3, 1, 1, {"a", "b"});
  Texts display{"A"};
  Texts values{"a", "b"};
  // Replaces the equal arrays made by condition() with two values against one display text.
  // ExpandForDB throws for that, and the filter turns the exception into null.
  p->SetValueList(&values, &display);
  list.AddParam(p);
  EXPECT_EQ(list.CreateSearchFilterSafeArray(), nullptr);
  EXPECT_EQ(recorder_.creations, 0);
}

TEST_F(SearchFilter, ATextThatDoesNotDecodeGivesNullBeforeAnyObject) {
  // "\xff" is no character of the default code page (UTF-8).
  for (bool inSearchType : {false, true}) {
    DBSearchParams list;
    // A good condition comes first, so a builder that checked each text just before using it would
    // already have made one object.
    list.AddParam(condition(3, 1, 1, {"fine"}));
    DBSearchParam* bad = condition(3, 1, 1, {inSearchType ? "fine" : "bad\xff"});
    if (inSearchType) bad->SetSearchType("bad\xff");
    list.AddParam(bad);
    EXPECT_EQ(list.CreateSearchFilterSafeArray(), nullptr) << inSearchType;
    EXPECT_EQ(recorder_.creations, 0) << inSearchType;
  }
}

// The first object takes four puts and fails at the fifth, Parameter. This exception is passed on
// instead of becoming null, and unwinding must release both the object and the array.
TEST_F(SearchFilter, AMemberTheObjectLacksRaisesTheAutomationFailureAndReleasesAll) {
  recorder_.missing_member = sc::Parameter.id;
  DBSearchParams list;
  list.AddParam(condition(3, 1, 1, {"a", "b"}));
  EXPECT_THROW(list.CreateSearchFilterSafeArray(), CDispatchException);
  EXPECT_EQ(recorder_.live, 0);
}

}  // namespace

namespace {

// The control's own search condition class, with its fault plan.
class ControlSearchFilter : public testing::Test {
 protected:
  void SetUp() override {
    zurav::control::testing::register_classes();
    zurav::control::testing::clear();
    // A baseline rather than zero: the tests compare against the count found at the start.
    live_at_start_ = zurav::control::testing::live_objects();
  }
  void TearDown() override {
    zurav::control::testing::clear();
    EXPECT_EQ(zurav::control::testing::live_objects(), live_at_start_);
  }

  static void fill(DBSearchParams& list) {
    for (const char* v : {"carton", "tray"}) {
      auto* p = new DBSearchParam();
      p->Init(3, 1, 1);
      p->SetParam1(42);
      // A single value each, so expansion appends nothing and the two conditions give exactly two
      // objects.
      p->SetValueList(v, v);
      list.AddParam(p);
    }
  }

  long live_at_start_ = 0;
};

TEST_F(ControlSearchFilter, HoldsTheControlsConditionsUntilTheArrayIsDestroyed) {
  DBSearchParams list;
  fill(list);
  SAFEARRAY* filter = list.CreateSearchFilterSafeArray();
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(zurav::control::testing::live_objects(), live_at_start_ + 2);
  SafeArrayDestroy(filter);
}

TEST_F(ControlSearchFilter, ACreationTheFaultPlanRefusesGivesNullAndNoObjectStays) {
  // With one refusal a second attempt would succeed, so null shows that the builder gives up at
  // the first failure instead of skipping a condition.
  for (int times : {1, -1}) {  // the first creation only, every creation
    zurav::control::testing::clear();
    DBSearchParams list;
    fill(list);
    zurav::control::testing::fail_creation(sc::kClass.clsid, times);
    EXPECT_EQ(list.CreateSearchFilterSafeArray(), nullptr) << times;
    EXPECT_EQ(zurav::control::testing::live_objects(), live_at_start_) << times;
  }
}

}  // namespace
