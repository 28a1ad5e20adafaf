// Search conditions and their list: defaults, copies, ownership, index
// errors and the expansion to one value per condition.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "zurav/search.h"

namespace {

using Texts = std::vector<std::string>;

// What a condition holds, for comparing whole lists.
struct Cond {
  int32_t op;
  Texts values;
  Texts display;
};

// Compares what expansion may change. Category, property, param1, connector and search type are
// left out, so a test that cares about them has to check them itself.
bool operator==(const Cond& a, const Cond& b) {
  return a.op == b.op && a.values == b.values && a.display == b.display;
}

// Lets a failed comparison of two lists print the conditions in readable form.
std::ostream& operator<<(std::ostream& os, const Cond& c) {
  os << "{op " << c.op << ", values";
  for (const std::string& v : c.values) os << " '" << v << "'";
  os << ", display";
  for (const std::string& d : c.display) os << " '" << d << "'";
  return os << "}";
}

// A condition of category 5, property 6, param1 7, connector 2 and search
// type "kind", with the given operator, values and display texts.
DBSearchParam* condition(int32_t op, Texts values, Texts display) {
  auto* p = new DBSearchParam();
  p->Init(5, 6, op);
  p->SetParam1(7);
  p->SetConnector(2);
  p->SetSearchType("kind");
  // SetValueList copies both arrays, so pointing it at these by-value parameters is fine although
  // they end with this function. The lengths may differ, which the short display cases rely on.
  // The caller owns the returned condition until AddParam takes it.
  p->SetValueList(&values, &display);
  return p;
}

// Takes a snapshot: the arrays are copied out, so the result stays as it was when the list changes
// or is destroyed later.
std::vector<Cond> contents(DBSearchParams& list) {
  std::vector<Cond> out;
  for (int i = 0; i < list.GetCount(); ++i) {
    DBSearchParam* p = list.ElementAt(i);
    out.push_back({p->GetOperator(), *p->GetValueArray(), *p->GetDisplayArray()});
  }
  return out;
}

TEST(SearchParam, StartsWithTheDefaults) {
  DBSearchParam p;
  EXPECT_EQ(p.GetCategory(), 3);
  EXPECT_EQ(p.GetProperty(), 1);
  EXPECT_EQ(p.GetParam1(), 0);
  EXPECT_EQ(p.GetOperator(), 1);
  EXPECT_EQ(p.GetConnector(), 1);
  EXPECT_TRUE(p.GetValueArray()->empty());
  EXPECT_TRUE(p.GetDisplayArray()->empty());
  EXPECT_EQ(p.GetSearchType(), "");

  DBSearchParams list;
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetSearchType(), 1);
  EXPECT_EQ(list.GetDisplayUnitsMM(), 1);
}

// Starts from a condition whose other members hold non-default values; had Init reset param1 or
// the connector, 7 and 2 would have fallen back to 0 and 1.
TEST(SearchParam, InitSetsCategoryPropertyAndOperatorOnly) {
  std::unique_ptr<DBSearchParam> p(condition(1, {"a"}, {"A"}));
  p->Init(10, 11, 12);
  EXPECT_EQ(p->GetCategory(), 10);
  EXPECT_EQ(p->GetProperty(), 11);
  EXPECT_EQ(p->GetOperator(), 12);
  EXPECT_EQ(p->GetParam1(), 7);
  EXPECT_EQ(p->GetConnector(), 2);
  EXPECT_EQ(*p->GetValueArray(), Texts{"a"});
  EXPECT_EQ(p->GetSearchType(), "kind");
}

TEST(SearchParam, CopyConstructorTakesEveryMemberIntoArraysOfItsOwn) {
  std::unique_ptr<DBSearchParam> p(condition(4, {"a", "b"}, {"A", "B"}));
  DBSearchParam copy(p.get());
  EXPECT_EQ(copy.GetCategory(), 5);
  EXPECT_EQ(copy.GetProperty(), 6);
  EXPECT_EQ(copy.GetParam1(), 7);
  EXPECT_EQ(copy.GetOperator(), 4);
  EXPECT_EQ(copy.GetConnector(), 2);
  EXPECT_EQ(copy.GetSearchType(), "kind");
  EXPECT_EQ(*copy.GetValueArray(), (Texts{"a", "b"}));
  EXPECT_EQ(*copy.GetDisplayArray(), (Texts{"A", "B"}));
  // Changing the original after the copy shows that the arrays are separate; a shared one would
  // now report three values.
  p->GetValueArray()->push_back("c");
  EXPECT_EQ(copy.GetValueArray()->size(), 2u);

  // A null source is accepted and leaves the defaults that the delegated constructor has set.
  DBSearchParam fromNull(nullptr);
  EXPECT_EQ(fromNull.GetCategory(), 3);
}

TEST(SearchParam, ValueListsReplaceBothArraysAndAdditionalCharsAppend) {
  DBSearchParam p;
  Texts values{"x", "y"};
  Texts display{"X", "Y"};
  p.SetValueList(&values, &display);
  EXPECT_EQ(*p.GetValueArray(), values);
  EXPECT_EQ(*p.GetDisplayArray(), display);

  // The text overload replaces both lists with one-element lists; it does not append to the two
  // values set before.
  p.SetValueList("only", "Only");
  EXPECT_EQ(*p.GetValueArray(), Texts{"only"});
  EXPECT_EQ(*p.GetDisplayArray(), Texts{"Only"});

  DBSearchParam other;
  other.SetValueList(&values, &display);
  p.AddAdditionalChars(&other);
  EXPECT_EQ(*p.GetValueArray(), (Texts{"only", "x", "y"}));
  EXPECT_EQ(*p.GetDisplayArray(), (Texts{"Only", "X", "Y"}));

  // Three entries become six. AddAdditionalChars copies the source arrays first, because inserting
  // a vector's own range into itself is not allowed and growth could invalidate the iterators.
  p.AddAdditionalChars(&p);  // given itself: its arrays doubled
  EXPECT_EQ(p.GetValueArray()->size(), 6u);

  // The argument points at the very array being replaced. It survives because the new content is
  // copied before the swap, while the null display list becomes an empty one.
  p.SetValueList(p.GetValueArray(), nullptr);  // its own array, no display texts
  EXPECT_EQ(p.GetValueArray()->size(), 6u);
  EXPECT_TRUE(p.GetDisplayArray()->empty());

  p.SetSearchType(nullptr);
  EXPECT_EQ(p.GetSearchType(), "");
}

// ElementAt accepts 0 up to the count minus one. RemoveAt differs above the count: with two
// conditions, index 2 throws but index 3 returns without removing anything.
TEST(SearchParams, IndexErrorsAreInvalidArguments) {
  DBSearchParams list;
  list.AddParam(condition(1, {"a"}, {"A"}));
  list.AddParam(condition(1, {"b"}, {"B"}));
  EXPECT_THROW(list.ElementAt(-1), std::invalid_argument);
  EXPECT_THROW(list.ElementAt(2), std::invalid_argument);
  EXPECT_THROW(list.RemoveAt(2), std::invalid_argument);  // the count itself
  EXPECT_THROW(list.RemoveAt(-1), std::invalid_argument);
  list.RemoveAt(3);  // above the count: ignored
  EXPECT_EQ(list.GetCount(), 2);

  DBSearchParams empty;
  // In an empty list index 0 equals the count, so both methods throw.
  EXPECT_THROW(empty.ElementAt(0), std::invalid_argument);
  EXPECT_THROW(empty.RemoveAt(0), std::invalid_argument);
}

// RemoveAt deletes the condition and erases its pointer, so "c" moves from index 2 to index 1.
// Indexes held from before a removal no longer fit the conditions behind it.
TEST(SearchParams, RemoveAtDeletesOneConditionAndClosesTheGap) {
  DBSearchParams list;
  for (const char* v : {"a", "b", "c"}) list.AddParam(condition(1, {v}, {v}));
  list.RemoveAt(1);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.ElementAt(0)->GetValueArray()->at(0), "a");
  EXPECT_EQ(list.ElementAt(1)->GetValueArray()->at(0), "c");
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(SearchParams, RemoveFirstHandsTheConditionToTheCaller) {
  DBSearchParams list;
  DBSearchParam* added = condition(1, {"a"}, {"A"});
  list.AddParam(added);
  // RemoveFirst takes the pointer out of the list without deleting it, so the caller must. The
  // unique_ptr does that here, and the list's destructor no longer sees the condition.
  std::unique_ptr<DBSearchParam> taken(list.RemoveFirst());
  EXPECT_EQ(taken.get(), added);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.RemoveFirst(), nullptr);
}

TEST(SearchParams, CopyTakesTheNumbersAndCopiesOfEveryCondition) {
  DBSearchParams src;
  src.SetSearchType(4);
  src.SetDisplayUnitsMM(0);
  src.AddParam(condition(1, {"a"}, {"A"}));
  src.AddParam(condition(8, {"1", "2"}, {"one", "two"}));
  DBSearchParams dst;
  // The target starts with a condition of its own, so the count of two below proves that Copy
  // replaces the content instead of adding to it.
  dst.AddParam(condition(1, {"old"}, {"old"}));
  dst.Copy(&src);
  EXPECT_EQ(dst.GetSearchType(), 4);
  EXPECT_EQ(dst.GetDisplayUnitsMM(), 0);
  ASSERT_EQ(dst.GetCount(), 2);
  // Each list deletes its conditions when it is destroyed; sharing a pointer would delete the same
  // condition twice.
  EXPECT_NE(dst.ElementAt(0), src.ElementAt(0));
  EXPECT_EQ(contents(dst), contents(src));
  EXPECT_EQ(dst.ElementAt(1)->GetSearchType(), "kind");

  dst.Copy(&dst);  // onto itself: unchanged
  EXPECT_EQ(contents(dst), contents(src));
  dst.Copy(nullptr);
  EXPECT_EQ(dst.GetCount(), 2);
}

// One expansion: the list before and after.
struct ExpandCase {
  const char* name;
  // Both lists are written in list order, and the order of `after` is part of what is checked, not
  // just its content.
  std::vector<Cond> before;
  std::vector<Cond> after;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.name; }

class Expansion : public testing::TestWithParam<ExpandCase> {};

TEST_P(Expansion, GivesOneValuePerConditionInTheDefinedOrder) {
  DBSearchParams list;
  for (const Cond& c : GetParam().before) list.AddParam(condition(c.op, c.values, c.display));
  // Changes the list in place: the original conditions keep their positions, and the split-off
  // ones follow after the last of them.
  list.ExpandForDB();
  EXPECT_EQ(contents(list), GetParam().after);
  // Every condition, in place or appended, keeps what it was not given anew.
  for (int i = 0; i < list.GetCount(); ++i) {
    // Split-off conditions are made with the copy constructor and then given a new value, so these
    // members must match the ones condition() set.
    DBSearchParam* p = list.ElementAt(i);
    EXPECT_EQ(p->GetCategory(), 5);
    EXPECT_EQ(p->GetProperty(), 6);
    EXPECT_EQ(p->GetParam1(), 7);
    EXPECT_EQ(p->GetConnector(), 2);
    EXPECT_EQ(p->GetSearchType(), "kind");
  }
}

// Operator 8 is the range, which becomes 2 for the lower bound and 3 for the upper one; a range
// without exactly two values just changes its operator. Other conditions keep their first value
// and shed the rest from the back, so x, y, z ends as x, z, y. With "a", "b" beside "p", "q", "r"
// the appended order is b, r, q, one source condition after the other. In the longer display case
// position 1 moves out of both arrays, which leaves "A" and "C" behind.
INSTANTIATE_TEST_SUITE_P(
    Cases, Expansion,
    testing::Values(
        ExpandCase{"RangeOfTwoValues",
                   {{8, {"10", "20"}, {"ten", "twenty"}}},
                   {{2, {"10"}, {"ten"}}, {3, {"20"}, {"twenty"}}}},
        ExpandCase{"RangeOfThreeValues",
                   {{8, {"1", "2", "3"}, {"a", "b", "c"}}},
                   {{2, {"1", "2", "3"}, {"a", "b", "c"}}}},
        ExpandCase{"RangeOfOneValue", {{8, {"1"}, {"a"}}}, {{2, {"1"}, {"a"}}}},
        ExpandCase{"ThreePlainValues",
                   {{1, {"x", "y", "z"}, {"X", "Y", "Z"}}},
                   {{1, {"x"}, {"X"}}, {1, {"z"}, {"Z"}}, {1, {"y"}, {"Y"}}}},
        ExpandCase{"TwoMultiValuedConditions",
                   {{1, {"a", "b"}, {"A", "B"}}, {4, {"p", "q", "r"}, {"P", "Q", "R"}}},
                   {{1, {"a"}, {"A"}},
                    {4, {"p"}, {"P"}},
                    {1, {"b"}, {"B"}},
                    {4, {"r"}, {"R"}},
                    {4, {"q"}, {"Q"}}}},
        ExpandCase{"RangeBesideMultiValued",
                   {{1, {"a", "b"}, {"A", "B"}}, {8, {"1", "9"}, {"one", "nine"}}},
                   {{1, {"a"}, {"A"}}, {2, {"1"}, {"one"}}, {1, {"b"}, {"B"}},
                    {3, {"9"}, {"nine"}}}},
        ExpandCase{"LongerDisplayArray",
                   {{1, {"a", "b"}, {"A", "B", "C"}}},
                   {{1, {"a"}, {"A", "C"}}, {1, {"b"}, {"B"}}}},
        ExpandCase{"SingleAndEmptyStayAsTheyAre",
                   {{1, {"a"}, {"A"}}, {5, {}, {}}},
                   {{1, {"a"}, {"A"}}, {5, {}, {}}}}),
    [](const testing::TestParamInfo<ExpandCase>& info) { return std::string(info.param.name); });

// Lists whose display arrays are shorter than a position the expansion moves.
struct ShortDisplayCase {
  const char* name;
  std::vector<Cond> before;
};

void PrintTo(const ShortDisplayCase& c, std::ostream* os) { *os << c.name; }

class ShortDisplay : public testing::TestWithParam<ShortDisplayCase> {};

// ExpandForDB checks the whole list before it changes the first condition, so after the exception
// the content must equal the starting list, not a half-expanded one.
TEST_P(ShortDisplay, IsAnInvalidArgumentAndLeavesTheListAsItWas) {
  DBSearchParams list;
  for (const Cond& c : GetParam().before) list.AddParam(condition(c.op, c.values, c.display));
  EXPECT_THROW(list.ExpandForDB(), std::invalid_argument);
  EXPECT_EQ(contents(list), GetParam().before);
}

// The first three cases have 2, 1 and 0 display texts against 3, 2 and 2 values. The last proves
// the check comes first: its opening condition could be split, yet must still hold both "a" and
// "b" when the second one is rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortDisplay,
    testing::Values(ShortDisplayCase{"PlainValues", {{1, {"x", "y", "z"}, {"X", "Y"}}}},
                    ShortDisplayCase{"RangeBounds", {{8, {"1", "2"}, {"one"}}}},
                    ShortDisplayCase{"NoDisplayTexts", {{1, {"x", "y"}, {}}}},
                    ShortDisplayCase{"SecondConditionOnly",
                                     {{1, {"a", "b"}, {"A", "B"}}, {1, {"x", "y"}, {"X"}}}}),
    [](const testing::TestParamInfo<ShortDisplayCase>& info) {
      // The name becomes part of the test's name, so it has to be unique within the suite and made
      // of letters and digits.
      return std::string(info.param.name);
    });

}  // namespace
