// The company operations against each store, including every failure path
// the fault plan of the control can drive.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "parties/parties_test_util.h"
#include "text/text.h"

namespace zurav::parties::test {
namespace {

class CompanyOps : public PartiesTest {};

void expect_same_company(const CompanyDBEnt& got, const CompanyDBEnt& want) {
  EXPECT_EQ(got.id, want.id);
  EXPECT_EQ(got.pubId, want.pubId);
  EXPECT_STREQ(got.name, want.name);
  EXPECT_STREQ(got.location, want.location);
  EXPECT_STREQ(got.addr1, want.addr1);
  EXPECT_STREQ(got.addr2, want.addr2);
  EXPECT_STREQ(got.city, want.city);
  EXPECT_STREQ(got.state, want.state);
  EXPECT_STREQ(got.zip, want.zip);
  EXPECT_STREQ(got.country, want.country);
  EXPECT_STREQ(got.phone, want.phone);
  EXPECT_STREQ(got.fax, want.fax);
  EXPECT_STREQ(got.type, want.type);
  EXPECT_STREQ(got.number, want.number);
  EXPECT_EQ(got.category, want.category);
}

CompanyDBEnt read_back(const CompanyDBEnt& key) {
  CompanyDBEnt got;
  DB_InitCompanyEnt(&got);
  got.id = key.id;
  got.pubId = key.pubId;
  EXPECT_EQ(DB_GetCompany(&got), 1);
  return got;
}

const CompanyDBEnt* find_in(const std::vector<CompanyDBEnt*>& list, const CompanyDBEnt& key) {
  for (const CompanyDBEnt* c : list) {
    if (c->id == key.id && c->pubId == key.pubId) return c;
  }
  return nullptr;
}

TEST_P(CompanyOps, LifecycleWithALinkedPerson) {
  CompanyDBEnt acme = make_company("Acme Folding");
  acme.id = 999;
  acme.pubId = 999;
  DB_AddNewCompany(&acme);
  CompanyDBEnt other = make_company("Other Cartons");
  other.id = 999;
  other.pubId = 999;
  DB_AddNewCompany(&other);
  EXPECT_FALSE(acme.id == other.id && acme.pubId == other.pubId)
      << "the key passed in is ignored; each insert gets a key of its own";

  // Read: every field of the full read, flags and typeDesc left alone.
  CompanyDBEnt got;
  DB_InitCompanyEnt(&got);
  got.id = acme.id;
  got.pubId = acme.pubId;
  got.flags = 0x1234;
  PT_SET(got.typeDesc, "kept");
  ASSERT_EQ(DB_GetCompany(&got), 1);
  expect_same_company(got, acme);
  EXPECT_EQ(got.flags, 0x1234);
  EXPECT_STREQ(got.typeDesc, "kept");

  // Change.
  PT_SET(acme.city, "Bradford");
  PT_SET(acme.number, "C-200");
  acme.category = 7;
  DB_SetCompany(&acme);
  expect_same_company(read_back(acme), acme);

  // List.
  std::vector<CompanyDBEnt*> all;
  DB_GetAllCompanies(all, eCompanyRoleCompany);
  ASSERT_EQ(all.size(), 2u);
  ASSERT_NE(find_in(all, acme), nullptr);
  expect_same_company(*find_in(all, acme), acme);
  DB_FreeCompanyEntList(all);

  // A person of the company makes it a company with dependents.
  EXPECT_EQ(DB_CompanyHasDependents(&acme), 0);
  PersonDBEnt anna = make_person("Smith", &acme);
  DB_AddNewPerson(&anna);
  EXPECT_EQ(DB_CompanyHasDependents(&acme), 1);

  // The person read as a designer carries the company.
  DesignerDBEnt designer;
  DB_InitDesignerEnt(&designer);
  designer.person.id = anna.id;
  designer.person.pubId = anna.pubId;
  ASSERT_EQ(DB_GetPerson(&designer.person, ePersonRoleDesigner, true), 1);
  EXPECT_STREQ(designer.company.name, "Acme Folding");
  EXPECT_STREQ(designer.company.city, "Bradford");
  EXPECT_EQ(designer.person.companyId, acme.id);
  EXPECT_EQ(designer.person.companyPubId, acme.pubId);

  // Replace: the person now belongs to the other company.
  DB_CompanyReplaceCompany(&acme, other.id, other.pubId);
  PersonDBEnt moved;
  DB_InitPersonEnt(&moved);
  moved.id = anna.id;
  moved.pubId = anna.pubId;
  ASSERT_EQ(DB_GetPerson(&moved, ePersonRolePerson, false), 1);
  EXPECT_EQ(moved.companyId, other.id);
  EXPECT_EQ(moved.companyPubId, other.pubId);
  EXPECT_EQ(DB_CompanyHasDependents(&acme), 0);
  EXPECT_EQ(DB_CompanyHasDependents(&other), 1);

  // Delete.
  DB_DeleteCompany(&acme);
  CompanyDBEnt gone;
  DB_InitCompanyEnt(&gone);
  gone.id = acme.id;
  gone.pubId = acme.pubId;
  EXPECT_EQ(DB_GetCompany(&gone), 0);

  DB_DeletePerson(&anna);
  DB_DeleteCompany(&other);
  DB_GetAllCompanies(all, eCompanyRoleCompany);
  EXPECT_TRUE(all.empty());
}

std::string repeated(const char* piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST_P(CompanyOps, ReadTextsAreTrimmedAndCutToTheirFields) {
  CompanyDBEnt c = make_company("placeholder");
  DB_AddNewCompany(&c);

  // Texts of multibyte characters that the store takes (it counts
  // characters) but the record fields cannot hold (they count bytes). They
  // are put on a company object directly, as another program of the site
  // could.
  const std::string two_byte = repeated("\xC3\xA9", 40);            // 40 x e-acute, 80 bytes
  const std::string odd = "x" + repeated("\xC3\xA9", 30);           // 61 bytes
  const std::string three_byte = repeated("\xE2\x82\xAC", 20);      // 20 x euro sign, 60 bytes
  const std::string zip = repeated("\xC3\x84", 8);                   // 16 bytes
  {
    frame::Operation op(kCompany.cls);
    op.reset();
    op.put_login();
    frame::write_record(op, &c, kCompany.full);
    constexpr DISPID kName = 4, kAddr1 = 6, kAddr2 = 7, kCity = 8, kZip = 10;
    op.object().put_text(kName, two_byte.c_str());
    op.object().put_text(kAddr1, odd.c_str());
    op.object().put_text(kAddr2, three_byte.c_str());
    op.object().put_text(kCity, "   Padded City \t");
    op.object().put_text(kZip, zip.c_str());
    op.execute_checked(frame::ACTION_UPDATE, "update", true);
  }
  const CompanyDBEnt got = read_back(c);
  EXPECT_EQ(std::string(got.name), two_byte.substr(0, 50));
  EXPECT_EQ(std::string(got.addr1), odd.substr(0, 49)) << "no character is split";
  EXPECT_EQ(std::string(got.addr2), three_byte.substr(0, 48)) << "no character is split";
  EXPECT_STREQ(got.city, "Padded City");
  EXPECT_EQ(std::string(got.zip), zip.substr(0, 14));
}

TEST_P(CompanyOps, AwkwardTextsRoundTripExactly) {
  for (const std::string& text : awkward_texts()) {
    SCOPED_TRACE(text);
    CompanyDBEnt c = make_company(text);
    PT_SET(c.addr2, text);
    PT_SET(c.number, text);
    DB_AddNewCompany(&c);
    const CompanyDBEnt got = read_back(c);
    EXPECT_EQ(std::string(got.name), text);
    EXPECT_EQ(std::string(got.addr2), text);
    EXPECT_EQ(std::string(got.number), text);
    DB_DeleteCompany(&c);
  }
}

// A text that could not come back as it was written is refused before any
// put, so nothing reaches the store: bytes that do not decode in the code page
// (they would be stored as other characters), a field full to its last byte
// (it would come back cut). Terminated, the same characters round-trip.
// Puts the code page back to UTF-8 however a test ends.
struct Utf8Afterwards {
  ~Utf8Afterwards() { text::set_code_page(text::kUtf8); }
};

struct RefusedField {
  const char* name;
  int code_page;
  std::size_t offset;    // the field in CompanyDBEnt
  std::size_t capacity;
  DISPID member;
  std::string bytes;     // all `capacity` bytes when the field has no terminator
  const char* why;
};

TEST_P(CompanyOps, TextsThatWouldNotComeBackAreRefusedAndNothingIsStored) {
  const std::vector<RefusedField> cases = {
      {"fifty bytes 0xFF", text::kUtf8, offsetof(CompanyDBEnt, name), 51, 4,
       std::string(50, '\xFF'), "does not decode in code page 65001 (byte 0xFF at offset 0)"},
      {"full, ending in e-acute", text::kUtf8, offsetof(CompanyDBEnt, name), 51, 4,
       std::string(49, 'a') + "\xC3\xA9", "has no terminator within its 51 bytes"},
      {"full ASCII", text::kUtf8, offsetof(CompanyDBEnt, number), 51, 3, std::string(51, 'n'),
       "has no terminator within its 51 bytes"},
      {"932 full, ending in a double-byte character", text::kJapanese,
       offsetof(CompanyDBEnt, city), 31, 8, std::string(29, 'c') + "\x82\xA0",
       "has no terminator within its 31 bytes"},
      {"932 lead byte alone", text::kJapanese, offsetof(CompanyDBEnt, addr1), 51, 6, "abc\x82",
       "does not decode in code page 932 (byte 0x82 at offset 3)"},
      {"1252 unassigned byte", text::kWestern, offsetof(CompanyDBEnt, fax), 21, 13, "a\x81",
       "does not decode in code page 1252 (byte 0x81 at offset 1)"},
  };
  const Utf8Afterwards restore;
  const CompanyDBEnt stored = make_company("Stored As It Was");
  CompanyDBEnt key = stored;
  DB_AddNewCompany(&key);
  for (const RefusedField& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(text::set_code_page(c.code_page));
    CompanyDBEnt bad = make_company("Refused");
    char* field = reinterpret_cast<char*>(&bad) + c.offset;
    std::memset(field, 0, c.capacity);
    std::memcpy(field, c.bytes.data(), c.bytes.size());
    std::string member;
    for (std::size_t i = 0; i < contract::company::kClass.member_count; ++i) {
      if (contract::company::kClass.members[i]->id == c.member) {
        member = contract::company::kClass.members[i]->name;
      }
    }
    const std::string message = "the text of " + member + " " + c.why;
    const Expected refused{"Company", frame::CODE_BAD_ARGUMENT, "write_record", message};
    expect_throws([&] { DB_AddNewCompany(&bad); }, refused);
    bad.id = key.id;
    bad.pubId = key.pubId;
    expect_throws([&] { DB_SetCompany(&bad); }, refused);

    std::vector<CompanyDBEnt*> list;
    DB_GetAllCompanies(list, eCompanyRoleCompany);
    EXPECT_EQ(list.size(), 1u) << "the refused insert stored nothing";
    DB_FreeCompanyEntList(list);
    CompanyDBEnt want = stored;
    want.id = key.id;
    want.pubId = key.pubId;
    expect_same_company(read_back(key), want);  // the refused update changed nothing
    ASSERT_TRUE(text::set_code_page(text::kUtf8));
  }
}

TEST_P(CompanyOps, FieldsFullUpToTheirTerminatorRoundTrip) {
  const std::vector<std::pair<int, std::string>> names = {
      {text::kUtf8, std::string(48, 'a') + "\xC3\xA9"},            // 50 bytes
      {text::kUtf8, std::string(47, 'a') + "\xE2\x82\xAC"},        // 50 bytes
      {text::kJapanese, std::string(48, 'a') + "\x82\xA0"},
      {text::kWestern, std::string(49, 'a') + "\xE9"},
  };
  const Utf8Afterwards restore;
  for (const auto& [code_page, name] : names) {
    SCOPED_TRACE(std::to_string(code_page) + " " + name);
    ASSERT_TRUE(text::set_code_page(code_page));
    CompanyDBEnt c = make_company("");
    std::memcpy(c.name, name.c_str(), name.size() + 1);
    DB_AddNewCompany(&c);
    CompanyDBEnt got = read_back(c);
    EXPECT_EQ(std::string(got.name), name);
    DB_SetCompany(&got);  // Get, then Set: nothing is lost
    EXPECT_EQ(std::string(read_back(c).name), name);
    DB_DeleteCompany(&c);
    ASSERT_TRUE(text::set_code_page(text::kUtf8));
  }
}

TEST_P(CompanyOps, CategoryTravelsAsSixteenBits) {
  const struct {
    int32_t written;
    int32_t read;
  } cases[] = {{-2, -2}, {32767, 32767}, {70000, 4464}, {0x8000, -32768}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.written);
    CompanyDBEnt c = make_company("Category");
    c.category = tc.written;
    DB_AddNewCompany(&c);
    EXPECT_EQ(read_back(c).category, tc.read);
    DB_DeleteCompany(&c);
  }
}

TEST_P(CompanyOps, ListByRoleAppendsRecordsOfTheRoleSize) {
  CompanyDBEnt a = make_company("Alpha");
  CompanyDBEnt b = make_company("Beta");
  DB_AddNewCompany(&a);
  DB_AddNewCompany(&b);
  for (eCompanyRole role : {eCompanyRoleCompany, eCompanyRoleOwner, eCompanyRoleCustomer}) {
    SCOPED_TRACE(role);
    std::vector<CompanyDBEnt*> list;
    CompanyDBEnt* first = nullptr;
    DB_NewCompanyEnt(first);
    list.push_back(first);
    DB_GetAllCompanies(list, role);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], first) << "the records already there stay first";
    for (std::size_t i = 1; i < list.size(); ++i) {
      EXPECT_EQ(list[i]->flags, 0x0000FFFF);
      if (role != eCompanyRoleCompany) {
        // Owner and customer records: the tail exists and is initialised
        // (AddressSanitizer reports a company-sized block here).
        const OwnerDBEnt* owner = reinterpret_cast<const OwnerDBEnt*>(list[i]);
        EXPECT_EQ(owner->workspace, 0);
        EXPECT_EQ(owner->next, nullptr);
      }
    }
    ASSERT_NE(find_in(list, a), nullptr);
    EXPECT_STREQ(find_in(list, a)->name, "Alpha");
    ASSERT_NE(find_in(list, b), nullptr);
    DB_FreeCompanyEntList(list);
    EXPECT_TRUE(list.empty());
  }
  DB_DeleteCompany(&a);
  DB_DeleteCompany(&b);
}

TEST_P(CompanyOps, UnknownRolesAreRefusedBeforeAnyObjectIsMade) {
  for (int role : {3, -1}) {
    SCOPED_TRACE(role);
    std::vector<CompanyDBEnt*> list;
    expect_throws([&] { DB_GetAllCompanies(list, static_cast<eCompanyRole>(role)); },
                  {"Company", 204, "DB_GetAllCompanies",
                   "unknown company role " + std::to_string(role) + " (expected 0, 1 or 2)"});
    EXPECT_TRUE(list.empty());
  }
}

// The failures every entity class shares are in the conformance suite; these
// are the company's own: role-sized lists fail whole, and the insert takes 11.
TEST_P(CompanyOps, RoleListsFailWholeAndTheInsertTakesNoRow) {
  CompanyDBEnt c = make_company("Faulty");
  DB_AddNewCompany(&c);
  std::vector<CompanyDBEnt*> list;
  const std::vector<ExecuteCase> execute_cases = {
      {4, 4, {"list", [&] { DB_GetAllCompanies(list, eCompanyRoleOwner); }},
       "companyObject->Execute(ACTION_SELECT)"},
      {4, 5, {"list", [&] { DB_GetAllCompanies(list, eCompanyRoleCustomer); }},
       "companyObject->Execute(ACTION_SELECT)"},
  };
  expect_execute_failures(execute_cases, kCompanyClsid, "Company");
  EXPECT_TRUE(list.empty());

  // A failing Next: 4 whatever it answered, and the list as it was.
  control_testing::clear();
  CompanyDBEnt second = make_company("Second");
  DB_AddNewCompany(&second);
  control_testing::fail_next(kCompanyClsid, 4, "next failed");
  CompanyDBEnt* kept = nullptr;
  DB_NewCompanyEnt(kept);
  list.push_back(kept);
  expect_throws([&] { DB_GetAllCompanies(list, eCompanyRoleCustomer); },
                {"Company", 4, "companyObject->Next()", "next failed"});
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], kept);
  DB_FreeCompanyEntList(list);

  // Insert treats 11 as success and reads the key back.
  control_testing::clear();
  control_testing::fail_execute(kCompanyClsid, 1, 11, "");
  CompanyDBEnt n = c;
  EXPECT_NO_THROW(DB_AddNewCompany(&n));
  control_testing::clear();
  DB_DeleteCompany(&c);
}

// The "no company" key names no company: nothing depends on it and a
// replace of it throws without moving the persons that have no company.
TEST_P(CompanyOps, TheNoCompanyKeyHasNoDependentsAndCannotBeReplaced) {
  CompanyDBEnt target = make_company("Target");
  DB_AddNewCompany(&target);
  PersonDBEnt none = make_person("Nobody's", nullptr);
  DB_AddNewPerson(&none);
  ASSERT_EQ(none.companyId, 0);

  struct Key {
    const char* name;
    int32_t id, pub_id;
  };
  for (const Key& k : {Key{"0/0", 0, 0}, Key{"null/null", INT32_MIN, INT32_MIN},
                       Key{"null id", INT32_MIN, target.pubId}}) {
    SCOPED_TRACE(k.name);
    CompanyDBEnt key;
    DB_InitCompanyEnt(&key);
    key.id = k.id;
    key.pubId = k.pub_id;
    EXPECT_EQ(DB_CompanyHasDependents(&key), 0);
    expect_throws([&] { DB_CompanyReplaceCompany(&key, target.id, target.pubId); },
                  {"Company", 4, "companyObject->Replace(newBoardID, newCompanyPubID)",
                   kAnyMessage});
  }
  PersonDBEnt back = none;
  ASSERT_EQ(DB_GetPerson(&back, ePersonRolePerson, false), 1);
  EXPECT_EQ(back.companyId, 0);
  EXPECT_EQ(back.companyPubId, 0);
  EXPECT_EQ(DB_CompanyHasDependents(&target), 0);
}

// Store failures inside the control: a dependents query that cannot be
// answered counts as "has dependents"; a replace that fails after its rewrite
// throws and leaves every reference as it was.
TEST_P(CompanyOps, StoreFailuresInDependentsAndReplaceAreSafe) {
  CompanyDBEnt lone = make_company("Lone");
  DB_AddNewCompany(&lone);
  CompanyDBEnt old_co = make_company("Old");
  DB_AddNewCompany(&old_co);
  PersonDBEnt anna = make_person("Anna", &old_co);
  DB_AddNewPerson(&anna);

  control_testing::fail_statement("zv_person", "planned read failure");
  EXPECT_EQ(DB_CompanyHasDependents(&lone), 1);
  control_testing::clear();
  EXPECT_EQ(DB_CompanyHasDependents(&lone), 0);

  control_testing::fail_statement("zv_person", "planned failure after the rewrite", true);
  expect_throws([&] { DB_CompanyReplaceCompany(&old_co, lone.id, lone.pubId); },
                {"Company", 5, "companyObject->Replace(newBoardID, newCompanyPubID)",
                 kAnyMessage});
  control_testing::clear();
  PersonDBEnt back = anna;
  ASSERT_EQ(DB_GetPerson(&back, ePersonRolePerson, false), 1);
  EXPECT_EQ(back.companyId, old_co.id);
  EXPECT_EQ(back.companyPubId, old_co.pubId);
  EXPECT_EQ(DB_CompanyHasDependents(&lone), 0);
}

ZURAV_INSTANTIATE_STORES(CompanyOps);

}  // namespace
}  // namespace zurav::parties::test
