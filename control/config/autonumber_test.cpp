// Autonumber names: prefix, the counter's next value zero-padded, suffix;
// the counter advanced in the store so that no two seats get one name.
#include <set>

#include "config/config_test_support.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

using AutonumberTest = ConfigTest;

constexpr DISPID kOpen = contract::connection::OpenConnection.id;
constexpr DISPID kClose = contract::connection::CloseConnection.id;
constexpr DISPID kBegin = contract::connection::BeginTransaction.id;
constexpr DISPID kRollback = contract::connection::RollbackTransaction.id;

// Draws a number as well as reading a name: a successful call moves the counter on, so the order
// of calls in a test decides what it expects.
std::string project_name(const Obj& a) { return a.call_text(an::GenerateProjectName.id); }
// The call answers S_OK even when no name can be given; such a failure shows as an empty text,
// with the reason in ErrorText.
std::string document_name(const Obj& a, const std::string& path) {
  Answer got = a.call(an::GenerateDocumentName.id, {Text(path)});
  EXPECT_EQ(got.hr, S_OK);
  return got.text();
}

TEST_P(AutonumberTest, ARuleIsStoredByItsPairAndReadBack) {
  const int32_t counter = add_counter("Projects", 0);
  add_rule(0, 0, counter, "P-", 5, "-X");
  Obj a = autonum();
  a.set(an::ResourceId.id, I4(0));
  a.set(an::FileType.id, I4(0));
  run(a, kAutonumIds, 4);
  EXPECT_EQ(a.get_i4(an::CounterId.id), counter);
  EXPECT_EQ(a.get_text(an::Prefix.id), "P-");
  EXPECT_EQ(a.get_i4(an::CounterLength.id), 5);
  EXPECT_EQ(a.get_text(an::Suffix.id), "-X");
  // The pair (0, 0) is the row's key, so inserting it from a second object is refused by the
  // store.
  Obj twice = autonum();
  twice.set(an::ResourceId.id, I4(0));
  twice.set(an::FileType.id, I4(0));
  run(twice, kAutonumIds, 1, status::kStoreFailure);
  EXPECT_NE(twice.call_text(an::ErrorText.id).find("already exists"), std::string::npos);
}

// The counter stores the last number given, not the next one: from 41 the first name carries 42,
// padded to five digits as 00042.
TEST_P(AutonumberTest, NamesArePrefixPaddedNextValueAndSuffix) {
  const int32_t projects = add_counter("Projects", 41);
  add_rule(0, 0, projects, "P-", 5, "-X");
  Obj a = autonum();
  EXPECT_EQ(project_name(a), "P-00042-X");
  EXPECT_EQ(project_name(a), "P-00043-X");
  EXPECT_EQ(counter_value(projects), 43);

  const int32_t server_id = add_server("DATA", "/srv/data");
  const int32_t docs = add_resource(server_id, "Docs", "docs");
  // Both rules below draw from this one counter, so their numbers interleave: D999, D1000,
  // L1001.lay, D1002.
  const int32_t designs = add_counter("Designs", 998);
  add_rule(docs, 1, designs, "D", 3, "");
  add_rule(docs, 2, designs, "L", 2, ".lay");
  Obj d = autonum();
  // No FileType is put yet, so type 1 applies, and a folder below the resource's own still finds
  // the resource.
  EXPECT_EQ(document_name(d, "/srv/data/docs/sub"), "D999");
  // A number longer than the rule's length keeps all its digits.
  EXPECT_EQ(document_name(d, "/srv/data/docs"), "D1000");
  d.set(an::FileType.id, I4(2));
  EXPECT_EQ(document_name(d, "/srv/data/docs/x"), "L1001.lay");
  // An empty path takes the ResourceID put.
  Obj by_id = autonum();
  // FileType is not put on this new object either, so the rule is (docs, 1) again and the prefix
  // is D, not L.
  by_id.set(an::ResourceId.id, I4(docs));
  EXPECT_EQ(document_name(by_id, ""), "D1002");
}

TEST_P(AutonumberTest, WithoutARuleOrCounterTheNameIsEmptyAndSaysWhy) {
  Obj a = autonum();
  EXPECT_EQ(project_name(a), "");
  EXPECT_EQ(a.call_text(an::ErrorText.id), "no autonumber rule for ResourceID 0, FileType 0");
  EXPECT_EQ(document_name(a, "/nowhere/x"), "");
  EXPECT_EQ(a.call_text(an::ErrorText.id), "no resource holds \"/nowhere/x\"");
  // No counter has the id 4242, so the advancing UPDATE changes no row and the draw stops there.
  add_rule(0, 0, 4242, "P", 3, "");
  EXPECT_EQ(project_name(a), "");
  EXPECT_NE(a.call_text(an::ErrorText.id).find("not stored"), std::string::npos);
  // One message covers a missing counter and a full one, so the checks look for different parts of
  // the same text. At 2147483647 the UPDATE's condition fails and the value stays as it was.
  const int32_t full = add_counter("Full", 2147483647);
  Obj rule = autonum();
  rule.set(an::ResourceId.id, I4(0));
  rule.set(an::FileType.id, I4(0));
  rule.set(an::CounterId.id, I4(full));
  rule.set(an::CounterLength.id, I4(3));
  run(rule, kAutonumIds, 2);
  EXPECT_EQ(project_name(a), "");
  EXPECT_NE(a.call_text(an::ErrorText.id).find("highest value"), std::string::npos);
  EXPECT_EQ(counter_value(full), 2147483647);
}

TEST_P(AutonumberTest, TwoConnectionsNeverGetTheSameName) {
  const int32_t counter = add_counter("Projects", 0);
  add_rule(0, 0, counter, "P", 4, "");
  Obj first(contract::connection::kClass.clsid), second(contract::connection::kClass.clsid);
  ASSERT_EQ(first.number(kOpen, {Absent(), Absent(), Absent()}), 0);
  ASSERT_EQ(second.number(kOpen, {Absent(), Absent(), Absent()}), 0);
  Obj a = autonum(), b = autonum();
  a.set(kConnectionProperty, Disp(first.get()));
  b.set(kConnectionProperty, Disp(second.get()));
  std::set<std::string> names;
  for (int i = 0; i < 10; ++i) {
    names.insert(project_name(i % 2 == 0 ? a : b));
  }
  EXPECT_EQ(names.size(), 10u);
  // The set sorts names as text. Padding to four digits makes that the same as number order, so
  // the first and last names show that 1 to 10 were drawn without a gap.
  EXPECT_EQ(*names.begin(), "P0001");
  EXPECT_EQ(*names.rbegin(), "P0010");
  // A name drawn inside a transaction that is rolled back is not used up.
  ASSERT_EQ(first.number(kBegin), 0);
  // This draw runs on the connection with the open transaction, so the rollback also undoes the
  // counter's step to 11, and the other connection then gets 11 itself.
  EXPECT_EQ(project_name(a), "P0011");
  EXPECT_EQ(first.number(kRollback), 0);
  EXPECT_EQ(project_name(b), "P0011");
  a.reset();
  b.reset();
  first.call(kClose);
  second.call(kClose);
}

TEST_P(AutonumberTest, ALostDrawAdvancesNothing) {
  const int32_t counter = add_counter("Projects", 7);
  add_rule(0, 0, counter, "P", 2, "");
  Obj a = autonum();
  // The planned text is answered in place of a generated name, and the counter must still be 7
  // afterwards. Once the plan is cleared, the next draw gives 7 + 1, padded to two digits: P08.
  testing::fail_method(an::kClass.clsid, an::GenerateProjectName.id, 0, "planned", 1);
  EXPECT_EQ(project_name(a), "planned");
  testing::clear();
  EXPECT_EQ(counter_value(counter), 7);
  EXPECT_EQ(project_name(a), "P08");
}

ZURAV_INSTANTIATE_STORES(AutonumberTest);

}  // namespace
}  // namespace zurav::control::test
