// The person operations against each store: the person read with and without
// its company, the role-sized list records, and every failure path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "parties/parties_test_util.h"

namespace zurav::parties::test {
namespace {

// Runs the person operations against a store, from insert through read, list, update and
// replacement to delete, and compares what comes back with the record that was sent. Each test
// that is not skipped starts with one inserted company, whose key the persons link to, so that a
// read with the company has something to fetch. Reads for designers and salespersons go into
// records whose company holds marker values, which separates the fields a read writes from those
// it leaves. Failure paths use planned faults, which the tests clear between phases so that one
// does not spill into the next.
class PersonOps : public PartiesTest {
 protected:
  void SetUp() override {
    PartiesTest::SetUp();
    // A skip in the base SetUp only returns from that function, so without this second check the
    // insert below would still run.
    if (IsSkipped()) return;
    acme_ = make_company("Acme Folding");
    // make_company gives category 3; a negative value also shows that the sign survives the store,
    // since expect_company_part compares it.
    acme_.category = -3;
    // The insert puts the new key into acme_. It has to come before any make_person(..., &acme_),
    // which copies that key into the person.
    DB_AddNewCompany(&acme_);
  }
  CompanyDBEnt acme_;
};

// A company member with values no read should produce.
void mark_company(CompanyDBEnt& c) {
  // Everything not marked below is empty or zero. The default flags are replaced by 0x55, so a
  // read that initialised the company again would be noticed.
  DB_InitCompanyEnt(&c);
  c.flags = 0x55;
  c.id = -5;
  c.pubId = -6;
  PT_SET(c.name, "untouched");
  PT_SET(c.type, "T");
  PT_SET(c.typeDesc, "D");
}

// The counterpart of mark_company. The name stands for the texts a company read fills; the other
// five are fields it must leave even when it runs.
void expect_marked(const CompanyDBEnt& c) {
  EXPECT_EQ(c.flags, 0x55);
  EXPECT_EQ(c.id, -5);
  EXPECT_EQ(c.pubId, -6);
  EXPECT_STREQ(c.name, "untouched");
  EXPECT_STREQ(c.type, "T");
  EXPECT_STREQ(c.typeDesc, "D");
}

// Compares the eleven texts and the category that a person's company read delivers. Key, type,
// typeDesc and flags are left out, because that read does not fill them and the two records differ
// there.
void expect_company_part(const CompanyDBEnt& got, const CompanyDBEnt& want) {
  EXPECT_STREQ(got.name, want.name);
  EXPECT_STREQ(got.location, want.location);
  EXPECT_STREQ(got.addr1, want.addr1);
  EXPECT_STREQ(got.addr2, want.addr2);
  EXPECT_STREQ(got.city, want.city);
  EXPECT_STREQ(got.state, want.state);
  EXPECT_STREQ(got.country, want.country);
  EXPECT_STREQ(got.number, want.number);
  EXPECT_STREQ(got.zip, want.zip);
  EXPECT_STREQ(got.phone, want.phone);
  EXPECT_STREQ(got.fax, want.fax);
  EXPECT_EQ(got.category, want.category);
}

// The company key is part of the comparison, so a person without a company has to come back with 0
// in both halves.
void expect_same_person(const PersonDBEnt& got, const PersonDBEnt& want) {
  EXPECT_EQ(got.id, want.id);
  EXPECT_EQ(got.pubId, want.pubId);
  EXPECT_STREQ(got.name, want.name);
  EXPECT_STREQ(got.firstName, want.firstName);
  EXPECT_STREQ(got.shortName, want.shortName);
  EXPECT_EQ(got.companyId, want.companyId);
  EXPECT_EQ(got.companyPubId, want.companyPubId);
}

// Builds the input of a role read: the person's key is set, the names are empty so that matching
// ones must come from the store, and the company is marked. The whole role record has to exist,
// because DB_GetPerson casts the person pointer back to it when it reads the company.
template <typename Rec>
Rec keyed_role_record(const PersonDBEnt& key) {
  Rec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.person.id = key.id;
  rec.person.pubId = key.pubId;
  mark_company(rec.company);
  return rec;
}

TEST_P(PersonOps, LifecycleAndTheCompanyRead) {
  PersonDBEnt anna = make_person("Smith", &acme_);
  // The insert has to replace this made-up key. Had it kept the keys, both persons would carry
  // 999/999 and the check after the second insert would fail.
  anna.id = 999;
  anna.pubId = 999;
  DB_AddNewPerson(&anna);
  PersonDBEnt bob = make_person("Jones", &acme_);
  bob.id = 999;
  bob.pubId = 999;
  DB_AddNewPerson(&bob);
  // Only the pair identifies a person, so one equal half is allowed.
  EXPECT_FALSE(anna.id == bob.id && anna.pubId == bob.pubId);

  PersonDBEnt plain;
  DB_InitPersonEnt(&plain);
  plain.id = anna.id;
  plain.pubId = anna.pubId;
  ASSERT_EQ(DB_GetPerson(&plain, ePersonRolePerson, false), 1);
  expect_same_person(plain, anna);

  // Role 0 never reads a company, even when asked to; role 1 or 2 without
  // withCompany neither.
  const std::vector<std::pair<ePersonRole, bool>> without_company = {
      {ePersonRolePerson, true}, {ePersonRoleDesigner, false}, {ePersonRoleSalesPerson, false}};
  // The record is designer-sized even for role 0, so a stray company read would hit marked fields
  // instead of memory behind a plain person.
  for (auto [role, with] : without_company) {
    SCOPED_TRACE(role);
    DesignerDBEnt d = keyed_role_record<DesignerDBEnt>(anna);
    ASSERT_EQ(DB_GetPerson(&d.person, role, with), 1);
    expect_same_person(d.person, anna);
    expect_marked(d.company);
  }

  // Role 1 and 2 with the company: name to fax and category come from the
  // person's company; its key, type, flags and typeDesc stay.
  {
    DesignerDBEnt d = keyed_role_record<DesignerDBEnt>(anna);
    ASSERT_EQ(DB_GetPerson(&d.person, ePersonRoleDesigner, true), 1);
    expect_same_person(d.person, anna);
    expect_company_part(d.company, acme_);
    EXPECT_EQ(d.company.id, -5);
    EXPECT_EQ(d.company.pubId, -6);
    EXPECT_STREQ(d.company.type, "T");
    EXPECT_EQ(d.company.flags, 0x55);
    EXPECT_STREQ(d.company.typeDesc, "D");
  }
  {
    SalesPersonDBEnt s = keyed_role_record<SalesPersonDBEnt>(bob);
    ASSERT_EQ(DB_GetPerson(&s.person, ePersonRoleSalesPerson, true), 1);
    expect_same_person(s.person, bob);
    expect_company_part(s.company, acme_);
  }

  // Change and delete.
  PT_SET(anna.firstName, "Annabel");
  PT_SET(anna.shortName, "AB");
  // Zero in both halves unlinks the person from Acme; the read into lone further down depends on
  // it.
  anna.companyId = 0;
  anna.companyPubId = 0;
  DB_SetPerson(&anna);
  // The read has to write the stored 0 over this value and not pass over it as empty.
  plain.companyId = 77;
  ASSERT_EQ(DB_GetPerson(&plain, ePersonRolePerson, false), 1);
  expect_same_person(plain, anna);

  // Without a company, the company member of the record stays as it was.
  DesignerDBEnt lone = keyed_role_record<DesignerDBEnt>(anna);
  // The company is asked for, but the person's Company property delivers no object, so read_person
  // returns before it writes to the company.
  ASSERT_EQ(DB_GetPerson(&lone.person, ePersonRoleDesigner, true), 1);
  EXPECT_STREQ(lone.person.firstName, "Annabel");
  expect_marked(lone.company);

  EXPECT_EQ(DB_PersonHasDependents(&anna), 0);
  EXPECT_NO_THROW(DB_PersonReplacePerson(&anna, bob.id, bob.pubId));

  DB_DeletePerson(&anna);
  DB_DeletePerson(&bob);
  PersonDBEnt gone;
  // A byte copy takes any padding along, which the memcmp below would otherwise be free to trip
  // over.
  std::memcpy(&gone, &anna, sizeof gone);
  EXPECT_EQ(DB_GetPerson(&gone, ePersonRolePerson, false), 0);
  EXPECT_EQ(std::memcmp(&gone, &anna, sizeof gone), 0) << "the record is left as it was";
}

TEST_P(PersonOps, ListAppendsRoleSizedRecordsWithTheirCompanies) {
  PersonDBEnt linked = make_person("Linked", &acme_);
  PersonDBEnt lone = make_person("Lone", nullptr);
  DB_AddNewPerson(&linked);
  DB_AddNewPerson(&lone);

  const std::vector<std::pair<ePersonRole, bool>> runs = {{ePersonRolePerson, true},
                                                           {ePersonRoleDesigner, true},
                                                           {ePersonRoleSalesPerson, true},
                                                           {ePersonRoleSalesPerson, false}};
  for (auto [role, with] : runs) {
    SCOPED_TRACE(std::to_string(role) + (with ? " with company" : ""));
    std::vector<PersonDBEnt*> list;
    PersonDBEnt* first = nullptr;
    // A record already in the vector shows that the listing appends: this one plus the two stored
    // persons makes 3.
    DB_NewPersonEnt(first);
    list.push_back(first);
    DB_GetAllPersons(list, role, with);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], first);
    for (std::size_t i = 1; i < list.size(); ++i) {
      PersonDBEnt* p = list[i];
      // Rows are matched by key, so their order does not matter. A row with an unexpected key is
      // compared with lone and fails on its id.
      const PersonDBEnt& want = p->id == linked.id && p->pubId == linked.pubId ? linked : lone;
      expect_same_person(*p, want);
      if (role == ePersonRolePerson) continue;
      // Salesperson-sized records (AddressSanitizer reports a smaller block).
      const SalesPersonDBEnt* s = reinterpret_cast<const SalesPersonDBEnt*>(p);
      EXPECT_EQ(s->workspace, 0);
      EXPECT_EQ(s->next, nullptr);
      // Default flags and id 0 come from DB_NewDesignerEnt. They hold for the linked person too,
      // since the company read fills neither.
      EXPECT_EQ(s->company.flags, 0x0000FFFF);
      EXPECT_EQ(s->company.id, 0);
      if (with && &want == &linked) {
        expect_company_part(s->company, acme_);
      } else {
        EXPECT_STREQ(s->company.name, "");
      }
    }
    // The list owns its records, so this also releases first.
    DB_FreePersonEntList(list);
    EXPECT_TRUE(list.empty());
  }
  DB_DeletePerson(&linked);
  DB_DeletePerson(&lone);
}

TEST_P(PersonOps, TextsAreCutAndAwkwardOnesRoundTrip) {
  PersonDBEnt p = make_person("x", nullptr);
  DB_AddNewPerson(&p);
  {
    // Longer than the record can carry, put on a person object directly.
    frame::Operation op(kPerson.cls);
    op.reset();
    op.put_login();
    // Supplies the key and the other properties. It must come before the two put_text calls, or
    // the record's own names would replace the long ones.
    frame::write_record(op, &p, kPerson.full);
    constexpr DISPID kName = 13, kShortName = 15;
    std::string wide;
    for (int i = 0; i < 40; ++i) wide += "\xC3\xA9";  // 80 bytes, 40 characters
    op.object().put_text(kName, wide.c_str());
    op.object().put_text(kShortName, "  spaced  ");
    op.execute_checked(frame::ACTION_UPDATE, "update", true);
  }
  PersonDBEnt got = p;
  ASSERT_EQ(DB_GetPerson(&got, ePersonRolePerson, false), 1);
  std::string cut;
  // Of the 80 bytes sent, 54 come back: 27 whole characters of 2 bytes each, with no half
  // character at the end.
  for (int i = 0; i < 27; ++i) cut += "\xC3\xA9";
  EXPECT_EQ(std::string(got.name), cut);
  EXPECT_STREQ(got.shortName, "spaced");

  for (const std::string& text : awkward_texts()) {
    SCOPED_TRACE(text);
    PT_SET(p.name, text);
    PT_SET(p.firstName, text);
    DB_SetPerson(&p);
    ASSERT_EQ(DB_GetPerson(&got, ePersonRolePerson, false), 1);
    EXPECT_EQ(std::string(got.name), text);
    EXPECT_EQ(std::string(got.firstName), text);
  }
  DB_DeletePerson(&p);
}

TEST_P(PersonOps, UnknownRolesAreRefused) {
  PersonDBEnt p = make_person("Role", nullptr);
  // One value on each side of the valid range 0 to 2. The role is checked before the store is
  // used, so p needs no insert.
  for (int role : {3, -1}) {
    SCOPED_TRACE(role);
    const std::string message =
        "unknown person role " + std::to_string(role) + " (expected 0, 1 or 2)";
    expect_throws([&] { DB_GetPerson(&p, static_cast<ePersonRole>(role), true); },
                  {"Person", 204, "DB_GetPerson", message});
    std::vector<PersonDBEnt*> list;
    expect_throws([&] { DB_GetAllPersons(list, static_cast<ePersonRole>(role), false); },
                  {"Person", 204, "DB_GetAllPersons", message});
    EXPECT_TRUE(list.empty());
  }
}

// The failures every entity class shares are in the conformance suite; these
// are the reads of designers and salespersons with their company, and the
// insert that takes 11.
TEST_P(PersonOps, ReadsWithTheCompanyFailWholeAndTheInsertTakesNoRow) {
  PersonDBEnt p = make_person("Faulty", &acme_);
  DB_AddNewPerson(&p);
  DesignerDBEnt d = keyed_role_record<DesignerDBEnt>(p);
  std::vector<PersonDBEnt*> list;

  expect_frame_faults(
      {{"get", [&] { DB_GetPerson(&d.person, ePersonRoleDesigner, true); }},
       {"list", [&] { DB_GetAllPersons(list, ePersonRoleDesigner, true); }}},
      kPersonClsid, "Person", "dbPerson->CreateDispatch");
  EXPECT_TRUE(list.empty());

  // The cases plan different statuses, 4 and 5, so the thrown code is seen to follow the object's
  // answer.
  const std::vector<ExecuteCase> execute_cases = {
      {4, 4, {"get", [&] { DB_GetPerson(&d.person, ePersonRoleDesigner, true); }},
       "personObject->Execute(ACTION_SELECT)"},
      {4, 5, {"list", [&] { DB_GetAllPersons(list, ePersonRoleSalesPerson, true); }},
       "personObject->Execute(ACTION_SELECT)"},
  };
  expect_execute_failures(execute_cases, kPersonClsid, "Person");
  EXPECT_TRUE(list.empty());

  // A failing Next after a row with its company was read.
  control_testing::clear();
  // With two rows the listing must call Next after reading the first; that first record may not
  // remain in the list.
  PersonDBEnt second = make_person("Second", &acme_);
  DB_AddNewPerson(&second);
  control_testing::fail_next(kPersonClsid, 4, "next failed");
  expect_throws([&] { DB_GetAllPersons(list, ePersonRoleDesigner, true); },
                {"Person", 4, "personObject->Next()", "next failed"});
  EXPECT_TRUE(list.empty());

  // The insert does not examine 11 and reads the key back.
  control_testing::clear();
  control_testing::fail_execute(kPersonClsid, 1, 11, "");
  PersonDBEnt n = p;
  EXPECT_NO_THROW(DB_AddNewPerson(&n));
  control_testing::clear();
  DB_DeletePerson(&p);
}

// An initialised person has the key 0/0. Asking for its dependents answers 0, while replacing it
// throws status 4; the message text is left open.
TEST_P(PersonOps, TheNullPersonKeyCannotBeReplaced) {
  PersonDBEnt target = make_person("Target", nullptr);
  DB_AddNewPerson(&target);
  PersonDBEnt none;
  DB_InitPersonEnt(&none);
  ASSERT_EQ(none.id, 0);
  EXPECT_EQ(DB_PersonHasDependents(&none), 0);
  expect_throws([&] { DB_PersonReplacePerson(&none, target.id, target.pubId); },
                {"Person", 4, "personObject->Replace(newPersonID, newPersonPubID)", kAnyMessage});
}

// Without an instantiation gtest runs none of the TEST_P bodies above.
ZURAV_INSTANTIATE_STORES(PersonOps);

}  // namespace
}  // namespace zurav::parties::test
