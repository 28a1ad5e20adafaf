// Search filters: conditions made as the library makes them (ISearchCondition
// objects in a safe array), compiled for the design table and run on a small
// set of designs on both stores.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contract/classes/search_condition.h"
#include "testing/control_test_support.h"
#include "text/fold.h"
#include "search/search_filter.h"
#include "search/search_plan.h"
#include "store/store.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

namespace sc = contract::search_condition;

// One condition as the host composes it; unset members are not put.
struct Cond {
  // The -1 defaults stand for "not put": condition() puts a member only when it is 0 or more. Zero
  // therefore does reach the object, which the OperatorZero case relies on, while a negative
  // number cannot be tried through this struct.
  int32_t category = -1;
  int32_t property = -1;
  int32_t op = -1;
  // Null leaves Value unput, while "" puts an empty text. The two differ in the outcome: NoValue
  // expects an error, DescriptionEqualEmpty expects the design with an empty description.
  const char* value = nullptr;
  int32_t connector = -1;
  int32_t param1 = -1;
  std::size_t length = 0;  // of a value holding NUL characters; 0: up to the first
};

// Category 3, property 1 with the equal operator unless another is given; connector and param1
// stay unput.
Cond name_is(const char* v, int32_t op = 1) { return Cond{3, 1, op, v}; }
// Works on a copy and returns it, so a connector can be added to a condition without spelling out
// the members that stand before it in the braces.
Cond with(Cond c, int32_t connector) {
  c.connector = connector;
  return c;
}

// A search condition object with the members of `c` put in the library's
// order (1, 4, 2, 3, 5, 6).
Obj condition(const Cond& c) {
  Obj o(sc::kClass.clsid);
  if (c.category >= 0) o.set(sc::Category.id, I4(c.category));
  if (c.property >= 0) o.set(sc::Property.id, I4(c.property));
  if (c.op >= 0) o.set(sc::Operator.id, I4(c.op));
  if (c.value != nullptr) {
    // The length has to be passed explicitly for a value with a NUL inside: "a\0b" with length 3
    // arrives as three bytes, whereas the plain pointer would end at "a" and the NUL check would
    // never be reached.
    o.set(sc::Value.id, Text(c.length > 0 ? std::string(c.value, c.length) : c.value));
  }
  if (c.param1 >= 0) {
    // Parameter takes an index before its value, so it goes through invoke with two arguments
    // instead of set. Index 1 is the one that read_condition reports as param1.
    EXPECT_EQ(invoke(o.get(), sc::Parameter.id, DISPATCH_PROPERTYPUT, {I4(1), I4(c.param1)}).hr,
              S_OK);
  }
  if (c.connector >= 0) o.set(sc::Connector.id, I4(c.connector));
  return o;
}

// A filter array owning its conditions; destroyed with the test's variant.
struct Filter {
  // Owns the array, and through it a reference to each condition. Tests that lend out the array,
  // such as the by-reference one, must keep the Filter alive meanwhile.
  VARIANT v;
  explicit Filter(const std::vector<Cond>& conds) {
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_DISPATCH;
    // The lower bound is 0, so array indexes match those of conds. With no conditions this makes
    // an array of zero elements, not a null one, which is the empty form
    // NoFilterSelectsEveryDesign passes.
    v.parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<uint32_t>(conds.size()));
    for (std::size_t i = 0; i < conds.size(); ++i) {
      Obj o = condition(conds[i]);
      const int32_t index = static_cast<int32_t>(i);
      // For VT_DISPATCH the interface pointer itself is passed, not its address. The array takes
      // its own reference, so the condition survives when `o` goes out of scope at the end of the
      // pass.
      EXPECT_EQ(SafeArrayPutElement(v.parray, &index, o.get()), S_OK);
    }
  }
  // Destroys the array and releases its elements; the live object counts compared in the operator
  // test depend on it.
  ~Filter() { VariantClear(&v); }
};

// Automation date of a day (days since 1899-12-30).
double day(int y, int m, int d) {
  // Counts days in the Gregorian calendar with years that begin in March, so that a leap day falls
  // at the end of its year and needs no special case. January and February therefore belong to the
  // year before.
  auto civil = [](int64_t yy, int64_t mm, int64_t dd) {
    yy -= mm <= 2 ? 1 : 0;
    // Division in C++ rounds toward zero, so negative years are shifted by 399 first to round down
    // to their 400-year block.
    const int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
    const int64_t yoe = yy - era * 400;
    // Day of the March-based year, from 0. For May 1 the month becomes 2, (153 * 2 + 2) / 5 is 61,
    // and adding 1 - 1 leaves 61: the 31 days of March and the 30 of April.
    const int64_t doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
  };
  // Both counts start from the same day, so the subtraction leaves just the distance: 1899-12-30
  // gives 0, 1900-01-01 gives 2 and 2009-05-01 gives 39934.
  return static_cast<double>(civil(y, m, d) - civil(1899, 12, 30));
}

// Gives each test five designs, two companies and a few child rows, chosen so that a wrong
// comparison selects a visibly wrong set of names. The names() helpers take conditions through
// compiling, preparing, binding and reading, and hand back either the selected names or the error
// text, so good and bad filters are checked the same way.
class SearchFilterTest : public LoggedInTest {
 protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A skip in the base SetUp returns from that function only, so without this check the code
    // below would go on to open a store.
    if (IsSkipped()) return;
    db_ = store::open(site().database(), store::Options{});
    add_company(11, "Acme");
    add_company(12, "Box Co");
    // id, name, description, author, customer id (0: none), revision date, length
    add_design(1, "Carton-A100", "Tray with lid", "Ann", 11, day(2009, 5, 1) + 0.75, 100.5);
    add_design(2, "carton-b200", "Box 50% recycled", "Bob", 12, day(2009, 4, 30), 200);
    // Tray_1 and Trayx1 differ only at the underscore, so an underscore treated as a wildcard
    // would select both. The description carries a quote and SQL text to show that such a value is
    // matched as plain text.
    add_design(3, "Tray_1", "Drop' OR 1=1 --", "ann", 0, day(2010, 1, 15), 300);
    // The ß must fold to "ss" for a search of "STRASSE BOX" to find this name. The 100.5 repeats
    // the length of design 1, so an equal search on length has two hits.
    add_design(4, "Straße box", "", "Ann", 11, day(2009, 6, 1), 100.5);
    add_design(5, "Trayx1", "a_b", "Cy", 0, day(2009, 5, 2), 0);
    // Design 3 has "Red" in field 3 and "red" in field 4: a search that ignored case or the field
    // id would wrongly select it for "red" in field 3. Designs 4 and 5 have no row at all, yet a
    // not-equal search must still return them.
    exec("INSERT INTO zv_design_user_field (design_id, field_id, value) VALUES "
         "(1, 3, 'red'), (2, 3, 'blue'), (3, 3, 'Red'), (3, 4, 'red')");
    exec("INSERT INTO zv_design_style (design_id, position, code, code_folded, description) "
         "VALUES (1, 0, 'FEFCO-0201', 'fefco-0201', ''), (2, 0, '0427', '0427', '')");
    exec("INSERT INTO zv_design_print_item (design_id, position, print_item_id, name) VALUES "
         "(1, 0, 9, 'Top print'), (4, 0, 9, 'Bottom')");
  }
  void TearDown() override {
    // Closes the connection before the base teardown runs; left to the destructor, it would stay
    // open until after it.
    db_.reset();
    LoggedInTest::TearDown();
  }

  void exec(const std::string& sql) { db_->exec(sql); }
  void add_company(int id, const char* name) {
    // Companies made here share the pub id 7, which is why the party values in the cases read
    // "7,11", with "12" alone as the form without a pub id.
    store::StatementLease s =
        db_->prepare("INSERT INTO zv_company (id, pub_id, name) VALUES (?, 7, ?)");
    s->bind_int(1, id);
    s->bind_text(2, name);
    s->step();
  }
  void add_design(int id, const std::string& name, const char* description, const char* author,
                  int customer, double revision_date, double length) {
    store::StatementLease s = db_->prepare(
        "INSERT INTO zv_design (id, name, name_folded, resource_id, revision, description, "
        "author, customer_pub_id, customer_id, revision_date, length) "
        "VALUES (?, ?, ?, 1, 1, ?, ?, ?, ?, ?, ?)");
    s->bind_int(1, id);
    s->bind_text(2, name);
    // The rows are inserted directly, so the fold column has to be filled here along with the
    // name; searches that ignore case depend on it.
    s->bind_text(3, fold_case(name));
    s->bind_text(4, description);
    s->bind_text(5, author);
    // A design without a customer gets null in both halves of the key. In SQL a null compared with
    // <> is not true, so these rows test that "not this customer" includes them all the same.
    if (customer == 0) {
      s->bind_null(6);
      s->bind_null(7);
    } else {
      s->bind_int(6, 7);
      s->bind_int(7, customer);
    }
    s->bind_double(8, revision_date);
    s->bind_double(9, length);
    s->step();
  }

  // The names of the designs the filter selects, in id order; "error: ..."
  // when it does not compile.
  std::vector<std::string> names(const VARIANT& filter) {
    FilterSql sql;
    std::string error;
    if (!compile_filter(filter, design_search_table(), db_->dialect(), &sql, &error)) {
      // The error comes back as a single entry, so a case that unexpectedly fails to compile shows
      // its message in the comparison with the expected names.
      return {"error: " + error};
    }
    store::StatementLease s =
        db_->prepare(filtered_select(design_search_table(), "d.name", sql, "ORDER BY d.id"));
    // The select list and the tail hold no placeholders, so the filter's values start at the
    // default position 1. Binding has to come before the first step.
    bind_filter(*s, sql);
    std::vector<std::string> got;
    while (s->step()) got.push_back(s->column_text(0));
    return got;
  }
  // Builds the filter array for the call and destroys it on return, after the rows have been read
  // into strings.
  std::vector<std::string> names(const std::vector<Cond>& conds) {
    Filter f(conds);
    return names(f.v);
  }

  std::unique_ptr<store::Connection> db_;
};

using Names = std::vector<std::string>;
// In id order, as names() returns them.
const Names kAll{"Carton-A100", "carton-b200", "Tray_1", "Straße box", "Trayx1"};

struct Case {
  const char* label;
  std::vector<Cond> conds;
  Names expected;
};

// Operators as used here: 1 equal, 2 at least, 3 at most, 4 contains, 5 begins with, 6 not equal,
// 7 ends with. A % is a wildcard for equal and not equal but a plain character for contains. Not
// equal also returns rows where the customer or field is absent. Dates compare by whole day:
// design 1 is dated 2009-05-01 plus 0.75, yet equal to that day finds it and not equal leaves it
// out.
const Case kCases[] = {
    {"NameEqualIgnoresCase", {name_is("CARTON-a100")}, {"Carton-A100"}},
    {"NameEqualFoldsFully", {name_is("STRASSE BOX")}, {"Straße box"}},
    {"ADefaultConditionIsTheName", {Cond{-1, -1, -1, "tray_1"}}, {"Tray_1"}},
    {"NameBeginsWith", {name_is("CARTON", 5)}, {"Carton-A100", "carton-b200"}},
    {"NameEqualWithPercentIsAWildcard", {name_is("carton%00")}, {"Carton-A100", "carton-b200"}},
    {"UnderscoreIsNoWildcard", {name_is("tray_%")}, {"Tray_1"}},
    {"NameContainsUnderscore", {name_is("_", 4)}, {"Tray_1"}},
    {"NameEndsWith", {name_is("X1", 7)}, {"Trayx1"}},
    {"NameNotEqual", {name_is("TRAY_1", 6)}, {"Carton-A100", "carton-b200", "Straße box", "Trayx1"}},
    {"NameNotEqualWithWildcard", {name_is("%box", 6)}, {"Carton-A100", "carton-b200", "Tray_1", "Trayx1"}},
    {"NameAtLeastInCodePointOrder", {name_is("t", 2)}, {"Tray_1", "Trayx1"}},
    {"NameAtMost", {name_is("carton-b200", 3)}, {"Carton-A100", "carton-b200"}},
    {"ContainsTakesPercentLiterally", {Cond{3, 2, 4, "50%"}}, {"carton-b200"}},
    {"ContainsTakesStarAndQuestionMarkLiterally", {Cond{3, 2, 4, "*"}}, {}},
    {"SqlInAValueIsOnlyText", {Cond{3, 2, 1, "' OR 1=1 --"}}, {}},
    {"SqlInAValueMatchesItsText", {Cond{3, 2, 1, "Drop' OR 1=1 --"}}, {"Tray_1"}},
    {"SqlInAContainsValue", {Cond{3, 2, 4, "' OR '1'='1"}}, {}},
    {"DescriptionEndsWith", {Cond{3, 2, 7, "--"}}, {"Tray_1"}},
    {"DescriptionEqualEmpty", {Cond{3, 2, 1, ""}}, {"Straße box"}},
    {"TextsWithoutAFoldCompareExactly", {Cond{3, 3, 1, "Ann"}}, {"Carton-A100", "Straße box"}},
    {"RevisionDateIsAWholeDay", {Cond{3, 10, 1, "2009-5-1"}}, {"Carton-A100"}},
    {"RevisionDateRangeAsAtLeastAndAtMost",
     {Cond{3, 10, 2, "2009-05-01"}, Cond{3, 10, 3, "2009-06-01"}},
     {"Carton-A100", "Straße box", "Trayx1"}},
    {"RevisionDateNotEqual", {Cond{3, 10, 6, "2009-05-01"}}, {"carton-b200", "Tray_1", "Straße box", "Trayx1"}},
    {"LengthEqual", {Cond{2, 1, 1, "100.5"}}, {"Carton-A100", "Straße box"}},
    {"LengthAtLeast", {Cond{2, 1, 2, " 200 "}}, {"carton-b200", "Tray_1"}},
    {"LengthNotEqual", {Cond{2, 1, 6, "100.5"}}, {"carton-b200", "Tray_1", "Trayx1"}},
    {"CustomerByKeyPair", {Cond{4, 1, 1, "7,11"}}, {"Carton-A100", "Straße box"}},
    {"CustomerById", {Cond{4, 1, 1, "12"}}, {"carton-b200"}},
    {"NotThisCustomerTakesDesignsWithoutOne", {Cond{4, 1, 6, "7,11"}}, {"carton-b200", "Tray_1", "Trayx1"}},
    {"CustomerByName", {Cond{4, 2, 5, "Ac"}}, {"Carton-A100", "Straße box"}},
    {"NotThisCustomerName", {Cond{4, 2, 6, "Acme"}}, {"carton-b200", "Tray_1", "Trayx1"}},
    {"UserFieldValueOfTheFieldInParam1", {Cond{8, 1, 1, "red", -1, 3}}, {"Carton-A100"}},
    {"UserFieldOfAnotherField", {Cond{8, 1, 1, "red", -1, 4}}, {"Tray_1"}},
    {"UserFieldNotEqual", {Cond{8, 1, 6, "red", -1, 3}}, {"carton-b200", "Tray_1", "Straße box", "Trayx1"}},
    {"StyleCodeIgnoresCase", {Cond{9, 1, 1, "fefco-0201"}}, {"Carton-A100"}},
    {"PrintItemContains", {Cond{10, 1, 4, "print"}}, {"Carton-A100"}},
    {"AndConnector", {name_is("carton", 5), with(Cond{2, 1, 2, "200"}, 1)}, {"carton-b200"}},
    {"OrConnector", {name_is("tray", 5), with(Cond{4, 1, 1, "7,11"}, 2)},
     {"Carton-A100", "Tray_1", "Straße box", "Trayx1"}},
    // Left to right: (carton or tray) and length >= 200, not carton or (tray and ...).
    {"ConnectorsJoinLeftToRight",
     {name_is("carton", 5), with(name_is("tray", 5), 2), with(Cond{2, 1, 2, "200"}, 1)},
     {"carton-b200", "Tray_1"}},
    {"CustomerSinceMayWithUserFieldRed",
     {Cond{4, 1, 1, "7,11"}, with(Cond{3, 10, 2, "2009-05-01"}, 1),
      with(Cond{8, 1, 1, "red", -1, 3}, 1)},
     {"Carton-A100"}},
};

TEST_P(SearchFilterTest, EachOperatorAndConnectorSelectsTheRightDesigns) {
  // Counted before the first filter is built and compared after the last is destroyed, so a
  // reference kept by reading or compiling a filter shows up as a difference.
  const long before = testing::live_objects();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(names(c.conds), c.expected);
  }
  EXPECT_EQ(testing::live_objects(), before);
}

// "Begins with" reads the index up to the prefix with its last character
// raised by one: a prefix ending in a character of two, three or four bytes
// still finds its rows, and stops before the next character's.
TEST_P(SearchFilterTest, BeginsWithAPrefixEndingInAMultibyteCharacter) {
  add_design(6, "Kürbis €1 \U0001F600x", "", "", 0, 0, 0);
  add_design(7, "Kürbis \u20AD", "", "", 0, 0, 0);  // the character after €
  add_design(8, "Kürc", "", "", 0, 0, 0);
  const struct {
    const char* prefix;
    Names expected;
  } cases[] = {
      {"KÜ", {"Kürbis €1 \U0001F600x", "Kürbis \u20AD", "Kürc"}},
      {"KÜRBIS €", {"Kürbis €1 \U0001F600x"}},
      {"kürbis €1 \U0001F600", {"Kürbis €1 \U0001F600x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    EXPECT_EQ(names({name_is(c.prefix, 5)}), c.expected);
  }
}

TEST_P(SearchFilterTest, NoFilterSelectsEveryDesign) {
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(names(empty), kAll);
  Filter none({});
  EXPECT_EQ(names(none.v), kAll);
  // The filter by reference, as a host may pass it.
  Filter one({name_is("tray_1")});
  VARIANT by_ref;
  VariantInit(&by_ref);
  // Borrows the array of `one` and is never cleared itself, so `one` has to outlive it.
  by_ref.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  by_ref.pparray = &one.v.parray;
  EXPECT_EQ(names(by_ref), Names{"Tray_1"});
}

struct BadCase {
  const char* label;
  std::vector<Cond> conds;
  // Looked for anywhere in the message, so a case may give just the part that matters to it.
  const char* error;
};

// Conditions are numbered from 1 in the messages, and LaterConditionNamed checks that a valid
// first condition does not shift the blame. Among the values, 2009-02-29 is well formed but falls
// in a year without a leap day, and 1e999 is a well-formed number beyond the range of a double.
const BadCase kBadCases[] = {
    {"UnknownCategory", {Cond{99, 1, 1, "x"}},
     "condition 1: category 99, property 1 is not a known search of designs"},
    {"UnknownProperty", {Cond{9, 2, 1, "x"}},
     "condition 1: category 9, property 2 is not a known search of designs"},
    {"UnknownOperator", {name_is("x", 9)}, "condition 1: operator 9 is not known"},
    {"OperatorZero", {name_is("x", 0)}, "condition 1: operator 0 is not known"},
    {"UnsplitRange", {name_is("x", 8)}, "condition 1: operator 8 (a range) is given as two"},
    {"UnknownConnector", {name_is("x"), with(name_is("y"), 3)},
     "condition 2: connector 3 is not known (1 and, 2 or)"},
    {"NoValue", {Cond{3, 1, 5, nullptr}}, "condition 1: design name begins with needs a Value"},
    {"NotANumber", {Cond{2, 1, 1, "abc"}}, "condition 1: length: the value \"abc\" is not a number"},
    {"NumberWithTrailingText", {Cond{2, 1, 2, "12mm"}}, "the value \"12mm\" is not a number"},
    {"NumberOutOfRange", {Cond{2, 1, 2, "1e999"}}, "the value \"1e999\" is not a number"},
    {"EmptyNumber", {Cond{2, 1, 2, ""}}, "the value \"\" is not a number"},
    {"WholeNumberWithAFraction", {Cond{3, 8, 1, "1.5"}}, "the value \"1.5\" is not a whole number"},
    {"MonthOutOfRange", {Cond{3, 10, 1, "2009-13-01"}}, "is not a date (YYYY-MM-DD)"},
    {"NoSuchDay", {Cond{3, 10, 1, "2009-02-29"}}, "the value \"2009-02-29\" is not a date"},
    {"DateInAnotherForm", {Cond{3, 10, 1, "1.5.2009"}}, "the value \"1.5.2009\" is not a date"},
    {"ContainsOnANumber", {Cond{2, 1, 4, "1"}}, "length: operator 4 (contains) compares texts only"},
    {"BadPartyKey", {Cond{4, 1, 1, "7,x"}}, "customer: the value \"7,x\" is not a party's id"},
    {"BeginsWithOnAPartyKey", {Cond{4, 1, 5, "7"}}, "operator 5 (begins with) does not apply"},
    {"NulInAValue", {Cond{3, 2, 1, "a\0b", -1, -1, 3}}, "condition 1: the value holds a NUL character"},
    {"LaterConditionNamed", {name_is("x"), with(Cond{2, 2, 1, "wide"}, 1)},
     "condition 2: width: the value \"wide\" is not a number"},
};

TEST_P(SearchFilterTest, UnknownOrMalformedConditionsAreNamed) {
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.label);
    const Names got = names(c.conds);
    // Must stop the test on failure, since the lines below read got[0].
    ASSERT_EQ(got.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // check.
    EXPECT_EQ(got[0].rfind("error: ", 0), 0u) << got[0];
    EXPECT_NE(got[0].find(c.error), std::string::npos) << got[0];
  }
}

TEST_P(SearchFilterTest, AFilterThatIsNotAnArrayOfConditionsIsRefused) {
  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  number.lVal = 3;
  EXPECT_EQ(names(number), Names{"error: the filter is not an array of search conditions"});
  // An array element that is another kind of object, or none.
  Obj company(kCompany);
  VARIANT array;
  VariantInit(&array);
  array.vt = VT_ARRAY | VT_DISPATCH;
  array.parray = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
  int32_t index = 0;
  SafeArrayPutElement(array.parray, &index, company.get());
  EXPECT_EQ(names(array), Names{"error: condition 1: the element is not a search condition"});
  // Releases the reference the array took; `company` still holds its own.
  VariantClear(&array);
}

TEST_P(SearchFilterTest, CompaniesAreFoundByName) {
  // The prefix fits "Box Co" and not "Acme", so exactly one row, id 12, is expected.
  Filter f({Cond{4, 1, 5, "Box"}});
  FilterSql sql;
  std::string error;
  ASSERT_TRUE(compile_filter(f.v, company_search_table(), db_->dialect(), &sql, &error)) << error;
  store::StatementLease s =
      db_->prepare(filtered_select(company_search_table(), "c.id", sql, "ORDER BY c.id"));
  bind_filter(*s, sql);
  ASSERT_TRUE(s->step());
  EXPECT_EQ(s->column_int(0), 12);
  EXPECT_FALSE(s->step());
}

// Every search of every table compiles and runs on the migrated schema: a
// column named wrongly in a table fails here on either store.
TEST_P(SearchFilterTest, EverySearchOfEveryTableRunsOnTheStore) {
  for (const SearchTable* table : {&design_search_table(), &layout_search_table(),
                                   &company_search_table(), &person_search_table()}) {
    for (const SearchEntry& e : table->entries) {
      SCOPED_TRACE(std::string(table->noun) + " " + std::to_string(e.category) + "/" +
                   std::to_string(e.property));
      // Picks a value each kind can read: a pattern for texts, a date for dates, and "7", which is
      // valid as an integer, a decimal number and a party id alike.
      const bool text = e.kind == SearchKind::Text || e.kind == SearchKind::PartyName ||
                        e.kind == SearchKind::UserField || e.kind == SearchKind::ChildText;
      const char* value = e.kind == SearchKind::Date ? "2009-05-01" : text ? "a%" : "7";
      for (int32_t op : {1, 6}) {
        // Param1 is put for each entry, though it is the user field searches that need it to name
        // their field.
        Filter f({Cond{e.category, e.property, op, value, -1, 3}});
        FilterSql sql;
        std::string error;
        ASSERT_TRUE(compile_filter(f.v, *table, db_->dialect(), &sql, &error)) << error;
        // count(*) yields one row even when nothing matches, so the step below succeeds whenever
        // the statement runs, whatever data the store holds.
        store::StatementLease s = db_->prepare(filtered_select(*table, "count(*)", sql, ""));
        bind_filter(*s, sql);
        ASSERT_TRUE(s->step());
      }
    }
  }
}

// The common searches of designs are served by the indexes of the schema.
TEST_P(SearchFilterTest, CommonSearchesAreServedByAnIndex) {
  const bool pg = std::string(db_->dialect().name()) == "postgresql";
  // Five rows make a scan cheapest for PostgreSQL; what is asked here is
  // whether an index can serve the search at all.
  if (pg) exec("SET enable_seqscan = off");
  struct Search {
    const char* label;
    std::vector<Cond> conds;
    const char* index;
  };
  const Search searches[] = {
      {"name prefix", {name_is("carton", 5)}, "zv_design_key_ux"},
      {"customer", {Cond{4, 1, 1, "7,11"}}, "zv_design_customer_ix"},
      {"date range", {Cond{3, 10, 2, "2009-05-01"}, Cond{3, 10, 3, "2009-06-01"}},
       "zv_design_revision_date_ix"},
      {"user-field value", {Cond{8, 1, 1, "red", -1, 3}}, "zv_design_user_field_value_ix"},
  };
  for (const Search& s : searches) {
    SCOPED_TRACE(s.label);
    Filter f(s.conds);
    FilterSql sql;
    std::string error;
    ASSERT_TRUE(compile_filter(f.v, design_search_table(), db_->dialect(), &sql, &error));
    // The tail is empty, so no ORDER BY has a say in the plan and the index has to be chosen for
    // the filter.
    const std::string plan = testing::explain_filter_plan(
        *db_, filtered_select(design_search_table(), "d.name", sql, ""), sql);
    EXPECT_NE(plan.find(s.index), std::string::npos) << plan;
  }
  // The setting lasts for the session, so it is put back once the plans have been read.
  if (pg) exec("RESET enable_seqscan");
}

// TEST_P bodies do not run by themselves; this instantiates them for the stores.
ZURAV_INSTANTIATE_STORES(SearchFilterTest);

// The condition object itself, as the library drives it.
class SearchConditionTest : public ::testing::Test {
 protected:
  // Obj creates its object from a class id, so the classes must be registered first. No store or
  // login is needed here.
  void SetUp() override { testing::register_classes(); }
};

TEST_F(SearchConditionTest, MembersArePutOnlyAndCheckTheirArguments) {
  // The inner block releases the condition before the count is compared at the end.
  const long before = testing::live_objects();
  {
    Obj c(sc::kClass.clsid);
    EXPECT_EQ(c.put(sc::Category.id, I4(4)), S_OK);
    EXPECT_EQ(c.put(sc::Category.id, Text("4")), S_OK);  // converts
    // A refused put must leave the earlier value in place: category is still 4 when read_condition
    // reads it below.
    EXPECT_EQ(c.put(sc::Category.id, Text("four")), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(c.get(sc::Category.id).hr, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(c.put(sc::Value.id, Text("x")), S_OK);
    EXPECT_EQ(c.put(sc::SearchType.id, Text("1")), S_OK);
    auto parameter = [&](VARIANT index, VARIANT value) {
      return invoke(c.get(), sc::Parameter.id, DISPATCH_PROPERTYPUT, {index, value}).hr;
    };
    EXPECT_EQ(parameter(I4(1), I4(3)), S_OK);
    EXPECT_EQ(parameter(I4(2), I4(3)), DISP_E_BADINDEX);
    EXPECT_EQ(parameter(I4(1), Text("three")), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(parameter(Text("one"), I4(3)), DISP_E_TYPEMISMATCH);
    // A put without the index is refused for its argument count, before any value is stored.
    EXPECT_EQ(c.put(sc::Parameter.id, I4(3)), DISP_E_BADPARAMCOUNT);

    // Reads the object's state from the C++ side, the way to see it here, since a get of Category
    // is refused.
    ConditionValues v;
    ASSERT_TRUE(read_condition(c.get(), &v));
    EXPECT_EQ(v.category, 4);
    EXPECT_EQ(v.property, 1);  // never put: the default
    EXPECT_EQ(v.param1, 3);    // the refused puts changed nothing
    EXPECT_TRUE(v.value_put);
    EXPECT_EQ(v.value, "x");
    EXPECT_EQ(v.search_type, "1");
  }
  EXPECT_EQ(testing::live_objects(), before);
}

}  // namespace
}  // namespace zurav::control::test
