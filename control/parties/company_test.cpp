// Companies, company types and persons: the row actions, references,
// texts, the person's company object.
#include <functional>

#include "testing/control_test_support.h"
#include "site/status.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

namespace co = contract::company;
namespace ct = contract::company_type;
namespace pe = contract::person;
// The members the tests use, by their descriptions.
constexpr DISPID kPubId = co::PubId.id, kId = co::Id.id, kNumber = co::Number.id,
                 kName = co::Name.id, kCity = co::City.id, kZip = co::Zip.id,
                 kCategory = co::Category.id, kType = co::Type.id;
constexpr DISPID kCode = ct::Code.id, kDescription = ct::Description.id;
constexpr DISPID kPPubId = pe::PubId.id, kPId = pe::Id.id, kPCompanyPubId = pe::CompanyPubId.id,
                 kPCompanyId = pe::CompanyId.id, kPName = pe::Name.id,
                 kPFirstName = pe::FirstName.id, kPCompany = pe::Company.id;

// Each helper hands out a new object carrying `login_`, so tests share stored rows but no object
// state. The add_ helpers insert through Execute(1), the same path the tests examine, and return
// the key the control assigned.
class EntityTest : public LoggedInTest {
 protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A skip in the base class returns only from the base's SetUp, so without this line the rest
    // would run for a test already skipped.
    if (IsSkipped()) return;
    Obj main(kMainControl);
    // The id arrives through the by-reference argument, while the returned number is the status.
    // Tests compare it with the PubId of new rows.
    ASSERT_EQ(main.number(11, {OutI4(&database_id_)}), 0);
  }

  Obj company() { return entity(kCompany, kCompanyIds, login_.get()); }
  Obj company_type() { return entity(kCompanyType, kCompanyTypeIds, login_.get()); }
  Obj person() { return entity(kPerson, kPersonIds, login_.get()); }

  // Inserts a company; returns its (id, pubId).
  std::pair<int32_t, int32_t> add_company(const std::string& name, const std::string& type = "") {
    Obj c = company();
    // Both key parts are put as 0. The insert assigns the real ones, and they are read back from
    // the same object below.
    c.set(kId, I4(0));
    c.set(kPubId, I4(0));
    c.set(kName, Text(name));
    c.set(kType, Text(type));
    // An EXPECT, because ASSERT returns without a value and cannot stand in a function that
    // returns one. After a failed insert the caller gets whatever key the object holds.
    EXPECT_EQ(c.number(kCompanyIds.execute, {I2(1)}), 0) << c.call_text(kCompanyIds.error_text);
    return {c.get_i4(kId), c.get_i4(kPubId)};
  }
  void add_type(const std::string& code, const std::string& description) {
    Obj t = company_type();
    t.set(kCode, Text(code));
    t.set(kDescription, Text(description));
    EXPECT_EQ(t.number(kCompanyTypeIds.execute, {I2(1)}), 0) << t.call_text(kCompanyTypeIds.error_text);
  }
  // No key is put at all, unlike in add_company; the insert assigns it all the same. The company
  // pair need not name a stored company, and several tests pass one that does not exist.
  std::pair<int32_t, int32_t> add_person(const std::string& name, int32_t company_id,
                                         int32_t company_pub_id) {
    Obj p = person();
    p.set(kPName, Text(name));
    p.set(kPCompanyId, I4(company_id));
    p.set(kPCompanyPubId, I4(company_pub_id));
    EXPECT_EQ(p.number(kPersonIds.execute, {I2(1)}), 0) << p.call_text(kPersonIds.error_text);
    return {p.get_i4(kPId), p.get_i4(kPPubId)};
  }
  // Execute(4) of a company by key: the status.
  int16_t select_company(Obj& c, std::pair<int32_t, int32_t> key) {
    // Reset drops the previous row and the properties put before, so one object can be used for
    // several selects. The Login stays.
    c.number(kCompanyIds.reset);
    c.set(kId, I4(key.first));
    c.set(kPubId, I4(key.second));
    return static_cast<int16_t>(c.number(kCompanyIds.execute, {I2(4)}));
  }

  int32_t database_id_ = 0;
};

TEST_P(EntityTest, CompanyInsertSelectUpdateDelete) {
  const auto first = add_company("Alpha Packaging");
  const auto second = add_company("Beta Boxes");
  // A value above zero shows that the 0 put by add_company was replaced by one from the sequence.
  EXPECT_GT(first.first, 0);
  EXPECT_EQ(first.second, database_id_) << "pubId is the site's database id";
  EXPECT_NE(second.first, first.first);

  Obj c = company();
  ASSERT_EQ(select_company(c, first), 0);
  EXPECT_EQ(c.get_text(kName), "Alpha Packaging");
  EXPECT_EQ(c.get_text(kCity), "");

  // Update every property put; the key selects the row.
  c.set(kCity, Text("Leeds"));
  // A negative value checks that the sign survives the store and the packed row, which holds an I2
  // as 32 bits.
  c.set(kCategory, I2(-3));
  c.set(kZip, I4(12345));  // a number put into a text property is its text
  ASSERT_EQ(c.number(kCompanyIds.execute, {I2(2)}), 0) << c.call_text(kCompanyIds.error_text);
  ASSERT_EQ(select_company(c, first), 0);
  EXPECT_EQ(c.get_text(kCity), "Leeds");
  EXPECT_EQ(c.get_i4(kCategory), -3);
  EXPECT_EQ(c.get_text(kZip), "12345");
  // The member answers with its own type, although the row carries the number in 32 bits.
  EXPECT_EQ(c.get(kCategory).value.vt, VT_I2);

  // The object still has the key from the select, so the delete needs no new one. The second
  // company must remain, which shows that the delete kept to its key.
  ASSERT_EQ(c.number(kCompanyIds.execute, {I2(3)}), 0);
  EXPECT_EQ(select_company(c, first), status::kNoRow);
  EXPECT_NE(c.call_text(kCompanyIds.error_text).find("no company with Id"), std::string::npos);
  EXPECT_EQ(select_company(c, second), 0);
}

TEST_P(EntityTest, MissingKeysAnswerNoRow) {
  const auto key = add_company("Gamma");
  // Each of the first two pairs is wrong in one part only, so a lookup that compared just Id or
  // just PubId would find the row. The third is the key 0/0, which names no row.
  const std::pair<int32_t, int32_t> missing[] = {
      {key.first + 1000, key.second}, {key.first, key.second + 1}, {0, 0}};
  for (const auto& k : missing) {
    Obj c = company();
    EXPECT_EQ(select_company(c, k), status::kNoRow);
    for (int16_t action : {2, 3}) {
      // The key and name are put again for each action, so the delete does not depend on what the
      // update left in the object.
      c.number(kCompanyIds.reset);
      c.set(kId, I4(k.first));
      c.set(kPubId, I4(k.second));
      c.set(kName, Text("changed"));
      EXPECT_EQ(c.number(kCompanyIds.execute, {I2(action)}), status::kNoRow) << action;
    }
  }
  Obj c = company();
  ASSERT_EQ(select_company(c, key), 0);
  EXPECT_EQ(c.get_text(kName), "Gamma") << "nothing changed";
}

TEST_P(EntityTest, ListingWalksEveryRowInKeyOrderThenEnds) {
  Obj c = company();
  // A list without rows answers kNoRow at Execute, so a caller learns of it before calling Next.
  EXPECT_EQ(c.number(kCompanyIds.execute, {I2(4)}), status::kNoRow) << "an empty list";
  std::vector<std::pair<int32_t, int32_t>> keys;
  for (const char* name : {"one", "two", "three"}) keys.push_back(add_company(name));
  c.number(kCompanyIds.reset);
  ASSERT_EQ(c.number(kCompanyIds.execute, {I2(4)}), 0);
  std::vector<std::string> names;
  std::vector<int32_t> ids;
  int16_t s = 0;
  // Execute already stands on the first row, so a row is read before each Next. A plain while loop
  // on Next would miss "one".
  do {
    names.push_back(c.get_text(kName));
    ids.push_back(c.get_i4(kId));
    s = static_cast<int16_t>(c.number(kCompanyIds.next));
  } while (s == 0);
  EXPECT_EQ(s, status::kEndOfList);
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three"}));
  // All rows share the same PubId, so key order is the order of Id, and here also the order of
  // insertion.
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_EQ(c.number(kCompanyIds.next), status::kEndOfList) << "stays at the end";

  // The rows were read at Execute: a change in between does not disturb the walk.
  c.number(kCompanyIds.reset);
  ASSERT_EQ(c.number(kCompanyIds.execute, {I2(4)}), 0);
  {
    // The deleted row is the second, exactly the one the open walk reaches next, so a walk that
    // read from the table again would skip to "three".
    Obj other = company();
    ASSERT_EQ(select_company(other, keys[1]), 0);
    ASSERT_EQ(other.number(kCompanyIds.execute, {I2(3)}), 0);
  }
  EXPECT_EQ(c.number(kCompanyIds.next), 0);
  EXPECT_EQ(c.get_text(kName), "two");

  // Reset closes the list.
  c.number(kCompanyIds.reset);
  EXPECT_EQ(c.get_text(kName), "");
  // Without an open list Next is a failure, which tells this case apart from the kEndOfList of a
  // finished walk.
  EXPECT_EQ(c.number(kCompanyIds.next), status::kFailure);
}

TEST_P(EntityTest, TextsAreStoredExactlyAsGiven) {
  // Quotes, wildcards and pieces of SQL would alter a statement pieced together from strings. The
  // others cover characters of two, three and four UTF-8 bytes, outer blanks, which must not be
  // trimmed, an empty name, and a name of exactly the 50 characters allowed.
  const std::string texts[] = {
      "O'Brien & \"Sons\"",
      "100% \\ 50_% _underscore",
      "'; DROP TABLE zv_company; --",
      "Robert'); DELETE FROM zv_site; --",
      "M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x93\xA6",  // Müller 東京 📦
      "  padded  ",
      "",
      std::string(50, 'x'),
  };
  for (const std::string& t : texts) {
    const auto key = add_company(t);
    Obj c = company();
    ASSERT_EQ(select_company(c, key), 0);
    EXPECT_EQ(c.get_text(kName), t);
  }
  // Every company is still there, and so is the site.
  Obj c = company();
  ASSERT_EQ(c.number(kCompanyIds.execute, {I2(4)}), 0);
  // Starts at 1 because Execute has already opened the first row and Next counts only those after
  // it.
  int rows = 1;
  while (c.number(kCompanyIds.next) == 0) ++rows;
  EXPECT_EQ(rows, static_cast<int>(std::size(texts)));
  Obj main(kMainControl);
  int32_t id = 0;
  // The site's database id can still be read, so the text that names zv_site did no harm to that
  // table.
  EXPECT_EQ(main.number(11, {OutI4(&id)}), 0);
}

TEST_P(EntityTest, TextsTooLongOrWithNulAreRefusedClearly) {
  Obj c = company();
  // One character over the limit; the message gives both the limit and the length found.
  c.set(kName, Text(std::string(51, 'n')));
  EXPECT_EQ(c.number(kCompanyIds.execute, {I2(1)}), status::kFailure);
  EXPECT_EQ(c.call_text(kCompanyIds.error_text), "Name is longer than 50 characters (51)");
  // 50 characters of two bytes each fit.
  std::string wide;
  // The letter takes two bytes in UTF-8, so the name is 100 bytes but 50 characters. It must pass,
  // which shows that the limit counts characters.
  for (int i = 0; i < 50; ++i) wide += "\xC3\xA9";
  c.set(kName, Text(wide));
  EXPECT_EQ(c.number(kCompanyIds.execute, {I2(1)}), 0);
  VARIANT nul;
  VariantInit(&nul);
  nul.vt = VT_BSTR;
  const char16_t with_nul[] = {u'a', 0, u'b'};
  // The length is given explicitly, because a call that looks for the terminator would stop after
  // the first letter and lose the NUL under test.
  nul.bstrVal = SysAllocStringLen(with_nul, 3);
  c.set(kCity, nul);
  // The object holds the key of the company just inserted, so the update has a row to go to and
  // the failure comes from the text.
  EXPECT_EQ(c.number(kCompanyIds.execute, {I2(2)}), status::kFailure);
  EXPECT_NE(c.call_text(kCompanyIds.error_text).find("NUL"), std::string::npos);
}

TEST_P(EntityTest, CompanyTypesAreKeyedByCodeWithoutRegardToCase) {
  add_type("CUST", "Customer");
  Obj t = company_type();
  t.set(kCode, Text("cust"));
  t.set(kDescription, Text("again"));
  // The clash is found although the stored code is "CUST". The status is kStoreFailure, not the
  // kFailure of a refused property, and the message quotes the code as the caller gave it.
  EXPECT_EQ(t.number(kCompanyTypeIds.execute, {I2(1)}), status::kStoreFailure);
  EXPECT_EQ(t.call_text(kCompanyTypeIds.error_text),
            "a company type with Code \"cust\" already exists");

  t.number(kCompanyTypeIds.reset);
  t.set(kCode, Text("Cust"));
  ASSERT_EQ(t.number(kCompanyTypeIds.execute, {I2(4)}), 0);
  // A select by "Cust" finds the row and then shows the code as stored, not as it was asked for.
  EXPECT_EQ(t.get_text(kCode), "CUST");
  EXPECT_EQ(t.get_text(kDescription), "Customer");

  t.set(kDescription, Text("Customers"));
  EXPECT_EQ(t.number(kCompanyTypeIds.execute, {I2(2)}), 0);
  t.number(kCompanyTypeIds.reset);
  // An insert needs a code of its own, so the empty one is refused with kFailure.
  t.set(kCode, Text(""));
  EXPECT_EQ(t.number(kCompanyTypeIds.execute, {I2(1)}), status::kFailure) << "an empty code";
  t.set(kCode, Text("NONE"));
  // Update and delete both report a code that no row has, so a caller can tell it from a change
  // that was made.
  EXPECT_EQ(t.number(kCompanyTypeIds.execute, {I2(2)}), status::kNoRow);
  EXPECT_EQ(t.number(kCompanyTypeIds.execute, {I2(3)}), status::kNoRow);

  add_type("OWN", "Owner");
  // Reset takes away the code put above; with it still there, Execute(4) would look for that one
  // row and not list the table.
  t.number(kCompanyTypeIds.reset);
  ASSERT_EQ(t.number(kCompanyTypeIds.execute, {I2(4)}), 0);
  // The list is in key order, so "CUST" comes before "OWN". The text also confirms the update made
  // further up.
  EXPECT_EQ(t.get_text(kDescription), "Customers");
  ASSERT_EQ(t.number(kCompanyTypeIds.next), 0);
  EXPECT_EQ(t.get_text(kCode), "OWN");
  EXPECT_EQ(t.number(kCompanyTypeIds.next), status::kEndOfList);

  t.number(kCompanyTypeIds.reset);
  // Deletes the row stored as "OWN", so the delete ignores case as the select does.
  t.set(kCode, Text("own"));
  EXPECT_EQ(t.number(kCompanyTypeIds.execute, {I2(3)}), 0);
}

TEST_P(EntityTest, CompanyDependentsAndReplace) {
  // Three roles: a company with dependents, the one that takes them over, and one that nobody
  // refers to.
  const auto old_key = add_company("Old Ltd");
  const auto new_key = add_company("New Ltd");
  const auto lone = add_company("Lone Ltd");
  add_person("Ann", old_key.first, old_key.second);
  add_person("Bob", old_key.first, old_key.second);
  // The PubId matches that of `lone` and only the Id differs, so dependents(lone) is 0 only if
  // both parts of the key are compared.
  add_person("Cy", lone.first + 1000, lone.second);  // refers to nothing stored

  // A new object with nothing but the key put: the question needs no select beforehand.
  auto dependents = [&](std::pair<int32_t, int32_t> key) {
    Obj c = company();
    c.set(kId, I4(key.first));
    c.set(kPubId, I4(key.second));
    return c.number(kCompanyIds.has_dependents);
  };
  EXPECT_EQ(dependents(old_key), 1);
  // The count is 0 here and 1 after the replace, so the later check cannot pass because of
  // dependents it had from the start.
  EXPECT_EQ(dependents(new_key), 0);
  EXPECT_EQ(dependents(lone), 0);

  Obj c = company();
  c.set(kId, I4(old_key.first));
  c.set(kPubId, I4(old_key.second));
  // No company has this Id. Accepting it would leave Ann and Bob referring to a row that does not
  // exist.
  EXPECT_EQ(c.number(kCompanyIds.replace, {I4(new_key.first + 500), I4(new_key.second)}),
            status::kNoRow) << "the new key must be stored";
  EXPECT_EQ(dependents(old_key), 1) << "nothing changed";
  EXPECT_EQ(c.number(kCompanyIds.replace, {I4(new_key.first), I4(new_key.second)}), 0)
      << c.call_text(kCompanyIds.error_text);
  EXPECT_EQ(dependents(old_key), 0);
  EXPECT_EQ(dependents(new_key), 1);

  // Every person now refers to the new company.
  Obj p = person();
  ASSERT_EQ(p.number(kPersonIds.execute, {I2(4)}), 0);
  int moved = 0;
  do {
    // Cy refers to neither company, so the replace has no business with that row.
    if (p.get_text(kPName) != "Cy") {
      EXPECT_EQ(p.get_i4(kPCompanyId), new_key.first);
      EXPECT_EQ(p.get_i4(kPCompanyPubId), new_key.second);
      ++moved;
    }
  } while (p.number(kPersonIds.next) == 0);
  // The count makes sure that both Ann and Bob were met; without it the loop would also pass if
  // their rows were missing.
  EXPECT_EQ(moved, 2);
}

TEST_P(EntityTest, CompanyTypeDependentsAndReplace) {
  add_type("OLD", "old type");
  add_type("NEW", "new type");
  add_company("uses old", "old");  // codes compare without regard to case
  add_company("uses new", "NEW");

  auto dependents = [&](const std::string& code) {
    Obj t = company_type();
    t.set(kCode, Text(code));
    return t.number(kCompanyTypeIds.has_dependents);
  };
  EXPECT_EQ(dependents("OLD"), 1);
  EXPECT_EQ(dependents("Old"), 1);
  // An unknown code has no dependents and is no error, so the answer is 0 and not -1.
  EXPECT_EQ(dependents("NONE"), 0);

  Obj t = company_type();
  t.set(kCode, Text("OLD"));
  EXPECT_EQ(t.number(kCompanyTypeIds.replace, {Text("MISSING")}), status::kNoRow);
  EXPECT_EQ(t.number(kCompanyTypeIds.replace, {Text("NEW")}), 0);
  EXPECT_EQ(dependents("OLD"), 0);
  Obj c = company();
  ASSERT_EQ(c.number(kCompanyIds.execute, {I2(4)}), 0);
  do {
    // Both companies must show "NEW": one had "old", which the replace of "OLD" must find without
    // regard to case, and the other had "NEW" already.
    EXPECT_EQ(c.get_text(kType), "NEW") << c.get_text(kName);
  } while (c.number(kCompanyIds.next) == 0);
}

// The null key (0/0, a part that is the null value, an empty code) names no
// row: nothing depends on it and it cannot be replaced, whatever rows hold it.
TEST_P(EntityTest, TheNullKeyHasNoDependentsAndCannotBeReplaced) {
  // These rows hold the null key in several forms: an empty type, 0/0, null/null and 0/null. A
  // has_dependents that merely compared values would find them, so the 0 expected below proves
  // that the key itself is recognised.
  add_type("T", "a type");
  const auto target = add_company("Target", "T");
  add_company("untyped", "");
  add_person("none", 0, 0);
  add_person("nulls", kNullValue, kNullValue);
  add_person("half", 0, kNullValue);
  // Gives the person case a stored key to replace with, so its refusal can only come from the old
  // key.
  const std::pair<int32_t, int32_t> target_person = add_person("someone", target.first, target.second);

  // The two functions hide how a key is put and replaced, so one loop serves classes keyed by two
  // numbers and the class keyed by a text.
  struct Case {
    const char* name;
    const char* clsid;
    const Ids* ids;
    std::function<void(Obj&)> put_key;
    std::function<int32_t(Obj&)> replace;
  };
  auto put_ints = [](DISPID id, DISPID pub_id, int32_t a, int32_t b) {
    // Copies the four values, because the function is called long after put_ints has returned.
    return [=](Obj& o) {
      o.set(id, I4(a));
      o.set(pub_id, I4(b));
    };
  };
  auto replace_ints = [](const Ids& ids, std::pair<int32_t, int32_t> key) {
    // `ids` is captured by reference, so the object passed must outlive the case, while `key` is
    // copied because the parameter ends with the call.
    return [&ids, key](Obj& o) { return o.number(ids.replace, {I4(key.first), I4(key.second)}); };
  };
  // A null Id beside the real database id is also a null key, so one null part is enough. The case
  // that puts no key at all must behave the same.
  const std::vector<Case> cases = {
      {"company 0/0", kCompany, &kCompanyIds, put_ints(kId, kPubId, 0, 0),
       replace_ints(kCompanyIds, target)},
      {"company null/null", kCompany, &kCompanyIds, put_ints(kId, kPubId, kNullValue, kNullValue),
       replace_ints(kCompanyIds, target)},
      {"company 0/null", kCompany, &kCompanyIds, put_ints(kId, kPubId, 0, kNullValue),
       replace_ints(kCompanyIds, target)},
      {"company null id", kCompany, &kCompanyIds, put_ints(kId, kPubId, kNullValue, database_id_),
       replace_ints(kCompanyIds, target)},
      {"company key not put", kCompany, &kCompanyIds, [](Obj&) {},
       replace_ints(kCompanyIds, target)},
      {"company type \"\"", kCompanyType, &kCompanyTypeIds,
       [](Obj& o) { o.set(kCode, Text("")); },
       [](Obj& o) { return o.number(kCompanyTypeIds.replace, {Text("T")}); }},
      {"person 0/0", kPerson, &kPersonIds, put_ints(kPId, kPPubId, 0, 0),
       replace_ints(kPersonIds, target_person)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Obj o = entity(c.clsid, *c.ids, login_.get());
    c.put_key(o);
    EXPECT_EQ(o.number(c.ids->has_dependents), 0);
    // The replacement is a stored row in each case, so kFailure stems from the old key; a missing
    // new key would answer kNoRow.
    EXPECT_EQ(c.replace(o), status::kFailure);
    EXPECT_NE(o.call_text(c.ids->error_text).find("null key"), std::string::npos)
        << o.call_text(c.ids->error_text);
  }
  // Nothing was rewritten.
  Obj p = person();
  ASSERT_EQ(p.number(kPersonIds.execute, {I2(4)}), 0);
  int company_less = 0;
  do {
    if (p.get_i4(kPCompanyId) != target.first) ++company_less;
  } while (p.number(kPersonIds.next) == 0);
  // "none", "nulls" and "half" still lack the target company. Any of them rewritten to it would
  // lower the count.
  EXPECT_EQ(company_less, 3);
  Obj c = company();
  ASSERT_EQ(c.number(kCompanyIds.execute, {I2(4)}), 0);
  int untyped = 0;
  do {
    if (c.get_text(kType).empty()) ++untyped;
  } while (c.number(kCompanyIds.next) == 0);
  // Only the company "untyped" has no type. Had the empty code been replaced by "T", the count
  // would be 0.
  EXPECT_EQ(untyped, 1);
}

// A store failure in the dependents query answers -1 (never "none"); one in
// Replace after its rewrite ran rolls the rewrite back, at the top level and
// inside an open transaction.
TEST_P(EntityTest, AFailedDependentsQueryOrReplaceChangesNothing) {
  add_type("OLD", "old");
  add_type("NEW", "new");
  const auto old_key = add_company("Old", "OLD");
  const auto new_key = add_company("New", "NEW");
  add_person("Ann", old_key.first, old_key.second);

  // `referring_table` is where the dependents live and where the failures are planned: persons
  // refer to a company, and companies to a company type.
  struct Case {
    const char* name;
    const char* referring_table;
    const char* clsid;
    const Ids* ids;
    std::function<void(Obj&)> put_old_key;
    std::function<int32_t(Obj&)> replace;
  };
  const std::vector<Case> cases = {
      {"company", "zv_person", kCompany, &kCompanyIds,
       [&](Obj& o) {
         o.set(kId, I4(old_key.first));
         o.set(kPubId, I4(old_key.second));
       },
       [&](Obj& o) { return o.number(kCompanyIds.replace, {I4(new_key.first), I4(new_key.second)}); }},
      {"company type", "zv_company", kCompanyType, &kCompanyTypeIds,
       [](Obj& o) { o.set(kCode, Text("OLD")); },
       [](Obj& o) { return o.number(kCompanyTypeIds.replace, {Text("NEW")}); }},
  };
  for (const Case& c : cases) {
    // The second round can use the same rows only because the first must leave them as they were;
    // a replace that stuck would already break its first expectation.
    for (bool in_transaction : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (in_transaction ? " in a transaction" : ""));
      Obj connection(kConnection);
      Obj o = entity(c.clsid, *c.ids, login_.get());
      if (in_transaction) {
        ASSERT_EQ(connection.number(1, {Absent(), Absent(), Absent()}), 0)
            << connection.call_text(8);
        ASSERT_EQ(connection.number(3), 0);
        // Puts the object inside the open transaction. In the other round it has only its Login,
        // so Replace works at the top level.
        o.set(kConnectionProperty, Disp(connection.get()));
      }
      c.put_old_key(o);
      testing::fail_statement(c.referring_table, "planned read failure");
      // -1 and not 0: a caller who took a failed query for "no dependents" might go on to delete a
      // row still in use.
      EXPECT_EQ(o.number(c.ids->has_dependents), -1);
      EXPECT_NE(o.call_text(c.ids->error_text).find("planned read failure"), std::string::npos)
          << o.call_text(c.ids->error_text);

      // With the last argument true the planned failure comes after the statement has run, so
      // there is a change to undo.
      testing::fail_statement(c.referring_table, "planned failure after the rewrite", true);
      EXPECT_EQ(c.replace(o), status::kStoreFailure);
      EXPECT_NE(o.call_text(c.ids->error_text).find("planned failure after the rewrite"),
                std::string::npos)
          << o.call_text(c.ids->error_text);
      // Removes the planned failures, so that the next query reaches the store and shows what it
      // really holds.
      testing::clear();
      EXPECT_EQ(o.number(c.ids->has_dependents), 1) << "the rewrite was rolled back";
      if (in_transaction) {
        // The transaction is still usable and ends normally.
        EXPECT_EQ(o.number(c.ids->has_dependents), 1);
        EXPECT_EQ(connection.number(4), 0);
        connection.call(2);
      }
    }
  }
}

TEST_P(EntityTest, APersonHandsOutItsCompany) {
  const auto key = add_company("Home Co");
  {
    Obj c = company();
    ASSERT_EQ(select_company(c, key), 0);
    // Gives the company a second property, so the object handed out below is checked on more than
    // its name and key.
    c.set(kNumber, Text("N-7"));
    ASSERT_EQ(c.number(kCompanyIds.execute, {I2(2)}), 0);
  }
  const auto with = add_person("Dee", key.first, key.second);
  const auto without = add_person("Eve", 0, 0);
  // Its company Id lies 77 above the stored one, so the reference looks valid but finds no row.
  const auto dangling = add_person("Fay", key.first + 77, key.second);
  EXPECT_EQ(with.second, database_id_);

  Obj p = person();
  p.set(kPId, I4(with.first));
  p.set(kPPubId, I4(with.second));
  ASSERT_EQ(p.number(kPersonIds.execute, {I2(4)}), 0);
  EXPECT_EQ(p.get_text(kPName), "Dee");
  EXPECT_EQ(p.get_text(kPFirstName), "");
  {
    Answer a = p.get(kPCompany);
    ASSERT_EQ(a.hr, S_OK);
    Obj company_object = Obj::adopt(a.take_object());
    ASSERT_TRUE(company_object);
    // The values are there without an Execute by the caller: the object arrives with its row
    // already open.
    EXPECT_EQ(company_object.get_text(kName), "Home Co");
    EXPECT_EQ(company_object.get_text(kNumber), "N-7");
    EXPECT_EQ(company_object.get_i4(kId), key.first);
    // It carries the person's login: it can act on its own.
    EXPECT_EQ(company_object.number(kCompanyIds.execute, {I2(4)}), 0);
  }
  for (const auto& k : {without, dangling}) {
    p.number(kPersonIds.reset);
    p.set(kPId, I4(k.first));
    p.set(kPPubId, I4(k.second));
    ASSERT_EQ(p.number(kPersonIds.execute, {I2(4)}), 0);
    Answer a = p.get(kPCompany);
    EXPECT_EQ(a.hr, S_OK);
    // No company and a company that is not stored both give an empty value with S_OK, so the
    // missing row is not raised as an error.
    EXPECT_EQ(a.value.vt, VT_EMPTY);
  }
  // The null value stores as NULL and reads back as itself.
  const auto nulls = add_person("Gus", INT32_MIN, INT32_MIN);
  p.number(kPersonIds.reset);
  p.set(kPId, I4(nulls.first));
  p.set(kPPubId, I4(nulls.second));
  ASSERT_EQ(p.number(kPersonIds.execute, {I2(4)}), 0);
  EXPECT_EQ(p.get_i4(kPCompanyId), INT32_MIN);
  // A null reference is treated like 0/0 and yields no object.
  EXPECT_EQ(p.get(kPCompany).value.vt, VT_EMPTY);
}

TEST_P(EntityTest, WithoutAVerifiedLoginNothingHappens) {
  const auto key = add_company("Guarded");
  Obj refused(kLogin);
  // The nonzero answer shows that this login was refused, which makes it the right object for the
  // loop below.
  EXPECT_NE(refused.number(2, {Text("intrude"), Text("r12345")}), 0);
  Obj unopened(kConnection);
  // Three ways to lack a login: none at all, one that was refused, and an object of another class.
  // The cast gives the list a single element type, which the loop needs to deduce it.
  for (IDispatch* login : {static_cast<IDispatch*>(nullptr), refused.get(), unopened.get()}) {
    Obj c = entity(kCompany, kCompanyIds, login);
    // The key is that of a stored company, so kFailure cannot be mistaken for a missing row.
    c.set(kId, I4(key.first));
    c.set(kPubId, I4(key.second));
    for (int16_t action : {1, 2, 3, 4}) {
      EXPECT_EQ(c.number(kCompanyIds.execute, {I2(action)}), status::kFailure);
      EXPECT_EQ(c.call_text(kCompanyIds.error_text), "not logged in");
    }
    EXPECT_EQ(c.number(kCompanyIds.next), status::kFailure);
    // The answer is -1, so a caller without a login is not told that nothing depends on the
    // company.
    EXPECT_EQ(c.number(kCompanyIds.has_dependents), -1);
    EXPECT_EQ(c.number(kCompanyIds.replace, {I4(key.first), I4(key.second)}), status::kFailure);
    Obj p = entity(kPerson, kPersonIds, login);
    p.set(kPCompanyId, I4(key.first));
    p.set(kPCompanyPubId, I4(key.second));
    // Reading a property returns no status of its own, so the empty value is paired with the error
    // text, which tells this case from a person without a company.
    EXPECT_EQ(p.get(kPCompany).value.vt, VT_EMPTY);
    EXPECT_EQ(p.call_text(kPersonIds.error_text), "not logged in");
  }
  // Reset keeps the Login.
  Obj c = company();
  c.number(kCompanyIds.reset);
  c.set(kId, I4(key.first));
  c.set(kPubId, I4(key.second));
  EXPECT_EQ(c.number(kCompanyIds.execute, {I2(4)}), 0);
  // Unknown actions are refused clearly.
  EXPECT_EQ(c.number(kCompanyIds.execute, {I2(6)}), status::kFailure);
  EXPECT_EQ(c.call_text(kCompanyIds.error_text), "action 6 is not supported by ICompany");
}

// Supplies the parameters of the suite; the bodies written with TEST_P run only once it is
// instantiated.
ZURAV_INSTANTIATE_STORES(EntityTest);

}  // namespace
}  // namespace zurav::control::test
