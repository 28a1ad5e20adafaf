// The record functions of companies, company types, persons and their roles.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "zurav/parties.h"

namespace {

// Exercises the record functions in memory, without a store: initialising, allocating, copying,
// comparing, sorting and freeing companies, company types, persons and their role records. Init
// and copy tests fill the target with a byte pattern where a forgotten field has to show.
// Comparison and sorting run from tables, each case starting from fresh records so that no change
// carries over. The list tests build vectors and chains from the New functions, check the records
// while they are still alive, and then give them back through the Free functions.
void set(char* field, std::size_t capacity, const char* text) {
  std::strncpy(field, text, capacity - 1);
  // strncpy writes no terminator when the text has capacity - 1 bytes or more, so the last byte is
  // set here.
  field[capacity - 1] = '\0';
}
// The argument must be the array member itself; with a pointer, sizeof would give the pointer's
// size and cut the text there.
#define SET(field, text) set(field, sizeof field, text)

// Each field except flags gets a value unlike its initialised one, so a copy that drops a field is
// noticed. The flags stay at 0xFFFF, which makes the number count in comparisons.
CompanyDBEnt sample_company() {
  CompanyDBEnt c;
  DB_InitCompanyEnt(&c);
  c.id = 7;
  c.pubId = 3;
  SET(c.name, "Acme Folding");
  SET(c.location, "Works 2");
  SET(c.addr1, "1 Mill Lane");
  SET(c.addr2, "Unit 4");
  SET(c.city, "Leeds");
  SET(c.state, "Yorkshire");
  SET(c.zip, "LS1 4AP");
  SET(c.country, "UK");
  SET(c.phone, "0113 000");
  SET(c.fax, "0113 001");
  SET(c.type, "CUST");
  SET(c.number, "C-100");
  c.category = -2;
  SET(c.typeDesc, "Customer");
  return c;
}

void expect_initialised_company(const CompanyDBEnt& c) {
  // The value is written out instead of using COMPANY_FLAGS_DEFAULT, so a changed constant fails
  // here.
  EXPECT_EQ(c.flags, 0x0000FFFF);
  EXPECT_EQ(c.id, 0);
  EXPECT_EQ(c.pubId, 0);
  EXPECT_EQ(c.category, 0);
  for (const char* text : {c.name, c.location, c.addr1, c.addr2, c.city, c.state, c.zip,
                           c.country, c.phone, c.fax, c.type, c.number, c.typeDesc}) {
    EXPECT_STREQ(text, "");
  }
}

// Both keys, the person's own and the one of its company, have to be 0.
void expect_initialised_person(const PersonDBEnt& p) {
  EXPECT_EQ(p.id, 0);
  EXPECT_EQ(p.pubId, 0);
  EXPECT_EQ(p.companyId, 0);
  EXPECT_EQ(p.companyPubId, 0);
  EXPECT_STREQ(p.name, "");
  EXPECT_STREQ(p.firstName, "");
  EXPECT_STREQ(p.shortName, "");
}

// Every field but flags.
void expect_same_company_fields(const CompanyDBEnt& a, const CompanyDBEnt& b) {
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.pubId, b.pubId);
  EXPECT_EQ(a.category, b.category);
  EXPECT_STREQ(a.name, b.name);
  EXPECT_STREQ(a.location, b.location);
  EXPECT_STREQ(a.addr1, b.addr1);
  EXPECT_STREQ(a.addr2, b.addr2);
  EXPECT_STREQ(a.city, b.city);
  EXPECT_STREQ(a.state, b.state);
  EXPECT_STREQ(a.zip, b.zip);
  EXPECT_STREQ(a.country, b.country);
  EXPECT_STREQ(a.phone, b.phone);
  EXPECT_STREQ(a.fax, b.fax);
  EXPECT_STREQ(a.type, b.type);
  EXPECT_STREQ(a.number, b.number);
  EXPECT_STREQ(a.typeDesc, b.typeDesc);
}

// Company comparison: one field of the second record changed per case.
struct CompanyCompareCase {
  const char* what;
  // A lambda without captures converts to this pointer type, which lets the table hold the change
  // next to its expected result.
  void (*change)(CompanyDBEnt&);
  int expected;
};

// Seven texts decide: name, location, both address lines, city, state and country. The number
// joins them when both records have bit 0x100: 0x00FF drops that bit together with others and
// ~0x100 drops it alone, and in both cases C-101 no longer differs from C-100.
const CompanyCompareCase kCompanyCompareCases[] = {
    {"identical", [](CompanyDBEnt&) {}, 1},
    {"name in other case and padded", [](CompanyDBEnt& c) { SET(c.name, "  ACME folding \t"); }, 1},
    {"name", [](CompanyDBEnt& c) { SET(c.name, "Acme Boxes"); }, 0},
    {"location", [](CompanyDBEnt& c) { SET(c.location, "Works 3"); }, 0},
    {"addr1", [](CompanyDBEnt& c) { SET(c.addr1, "2 Mill Lane"); }, 0},
    {"addr2", [](CompanyDBEnt& c) { SET(c.addr2, ""); }, 0},
    {"city", [](CompanyDBEnt& c) { SET(c.city, "York"); }, 0},
    {"state", [](CompanyDBEnt& c) { SET(c.state, "Lancashire"); }, 0},
    {"country", [](CompanyDBEnt& c) { SET(c.country, "IE"); }, 0},
    {"zip only", [](CompanyDBEnt& c) { SET(c.zip, "LS2"); }, 1},
    {"phone only", [](CompanyDBEnt& c) { SET(c.phone, "999"); }, 1},
    {"fax only", [](CompanyDBEnt& c) { SET(c.fax, "998"); }, 1},
    {"type only", [](CompanyDBEnt& c) { SET(c.type, "OWN"); }, 1},
    {"key and category only", [](CompanyDBEnt& c) { c.id = 99; c.pubId = 98; c.category = 5; }, 1},
    {"typeDesc only", [](CompanyDBEnt& c) { SET(c.typeDesc, "Other"); }, 1},
    {"number, both flagged", [](CompanyDBEnt& c) { SET(c.number, "C-101"); }, 0},
    {"number in other case, both flagged", [](CompanyDBEnt& c) { SET(c.number, " c-100"); }, 1},
    {"number, second not flagged",
     [](CompanyDBEnt& c) { SET(c.number, "C-101"); c.flags = 0x00FF; }, 1},
    {"number, neither flagged in the second",
     [](CompanyDBEnt& c) { SET(c.number, "C-101"); c.flags &= ~0x100; }, 1},
    {"city in upper case", [](CompanyDBEnt& c) { SET(c.city, "LEEDS"); }, 1},
};

TEST(CompanyRecord, CompareTable) {
  for (const CompanyCompareCase& tc : kCompanyCompareCases) {
    SCOPED_TRACE(tc.what);
    CompanyDBEnt a = sample_company();
    CompanyDBEnt b = sample_company();
    // Only b is changed, so the two records differ in nothing but what the case names.
    tc.change(b);
    EXPECT_EQ(DB_CompareCompanyEnt(&a, &b), tc.expected);
    // The result may not depend on which side holds the changed record, notably when only one of
    // them lacks the number flag.
    EXPECT_EQ(DB_CompareCompanyEnt(&b, &a), tc.expected);
  }
}

// The two-byte ü and Ü must fold to each other, which byte-wise ASCII folding would miss. A plain
// u is a different letter, so "Muller" does not match.
TEST(CompanyRecord, CompareFoldsCaseBeyondAscii) {
  CompanyDBEnt a = sample_company();
  CompanyDBEnt b = sample_company();
  SET(a.name, "M\xC3\xBCller Karton");   // Müller Karton
  SET(b.name, "M\xC3\x9CLLER KARTON");   // MÜLLER KARTON
  EXPECT_EQ(DB_CompareCompanyEnt(&a, &b), 1);
  SET(b.name, "Muller Karton");
  EXPECT_EQ(DB_CompareCompanyEnt(&a, &b), 0);
}

TEST(CompanyRecord, CustomerAndOwnerCompareTheirCompanies) {
  CustomerDBEnt a, b;
  DB_InitCustomerEnt(&a);
  DB_InitCustomerEnt(&b);
  a.company = sample_company();
  b.company = sample_company();
  b.workspace = 1;  // not compared
  EXPECT_EQ(DB_CompareCustomerEnt(&a, &b), 1);
  // The records matched a moment ago, so the city alone turns the result to 0.
  SET(b.company.city, "Hull");
  EXPECT_EQ(DB_CompareCustomerEnt(&a, &b), 0);

  OwnerDBEnt x, y;
  DB_InitOwnerEnt(&x);
  DB_InitOwnerEnt(&y);
  x.company = sample_company();
  y.company = sample_company();
  EXPECT_EQ(DB_CompareOwnerEnt(&x, &y), 1);
  // The number counts because sample_company leaves the default flags on both sides.
  SET(y.company.number, "other");
  EXPECT_EQ(DB_CompareOwnerEnt(&x, &y), 0);
}

TEST(CompanyRecord, InitAndNewSetTheDefaults) {
  CompanyDBEnt c;
  // With each byte at 0x5A beforehand, a field that init misses cannot pass for zero or empty.
  std::memset(&c, 0x5A, sizeof c);
  DB_InitCompanyEnt(&c);
  expect_initialised_company(c);

  CompanyDBEnt* made = nullptr;
  DB_NewCompanyEnt(made);
  ASSERT_NE(made, nullptr);
  expect_initialised_company(*made);
  DB_FreeCompanyEnt(made);

  CompanyTypeDBEnt t;
  std::memset(&t, 0x5A, sizeof t);
  // DB_InitCompanyTypeEnt takes a reference to a pointer, so it needs a named pointer and not the
  // expression &t.
  CompanyTypeDBEnt* tp = &t;
  DB_InitCompanyTypeEnt(tp);
  EXPECT_STREQ(t.code, "");
  EXPECT_STREQ(t.description, "");

  PersonDBEnt p;
  std::memset(&p, 0x5A, sizeof p);
  DB_InitPersonEnt(&p);
  expect_initialised_person(p);

  OwnerDBEnt* owner = nullptr;
  DB_NewOwnerEnt(&owner);
  ASSERT_NE(owner, nullptr);
  expect_initialised_company(owner->company);
  EXPECT_EQ(owner->workspace, 0);
  EXPECT_EQ(owner->next, nullptr);
  // The next pointer was just checked to be null, so the list function releases exactly this one
  // record.
  DB_FreeOwnerEntList(owner);

  SalesPersonDBEnt* sales = nullptr;
  DB_NewSalesPersonEnt(&sales);
  ASSERT_NE(sales, nullptr);
  expect_initialised_person(sales->person);
  expect_initialised_company(sales->company);
  EXPECT_EQ(sales->workspace, 0);
  EXPECT_EQ(sales->next, nullptr);
  DB_FreeSalesPersonEntList(sales);
}

TEST(CompanyRecord, CopyKeepsTheDestinationFlags) {
  CompanyDBEnt src = sample_company();
  // Differs from both flag values the destination has in this test, so a copied flag would show in
  // either check.
  src.flags = 0x12345678;
  CompanyDBEnt dest;
  DB_InitCompanyEnt(&dest);
  DB_CopyCompanyEnt(&dest, &src);
  EXPECT_EQ(dest.flags, 0x0000FFFF);
  expect_same_company_fields(dest, src);

  // The first copy could also pass if the flags were reset to the default; keeping 0x42 rules that
  // out.
  dest.flags = 0x42;
  DB_CopyCompanyEnt(&dest, &src);
  EXPECT_EQ(dest.flags, 0x42);
}

TEST(CompanyRecord, CopyTextsUpToTheirTerminator) {
  CompanyDBEnt src;
  DB_InitCompanyEnt(&src);
  // The last byte stays zero from the init, so this is the longest name that still has its
  // terminator.
  std::memset(src.name, 'n', sizeof src.name - 1);  // 50 bytes, the most the field holds
  SET(src.city, "short");
  CompanyDBEnt dest;
  // No byte of the destination is zero, so the terminators found below must have been written by
  // the copy.
  std::memset(&dest, 'x', sizeof dest);
  DB_CopyCompanyEnt(&dest, &src);
  EXPECT_EQ(std::string(dest.name), std::string(50, 'n'));
  EXPECT_STREQ(dest.city, "short");

  // A field without a terminator is cut to its capacity minus one.
  std::memset(src.zip, 'z', sizeof src.zip);
  DB_CopyCompanyEnt(&dest, &src);
  // zip has 15 bytes, so 14 characters remain beside the terminator. The source's lack of one must
  // not lead the copy on into the next field.
  EXPECT_EQ(std::string(dest.zip), std::string(14, 'z'));
}

TEST(CompanyTypeRecord, CopyTakesTheSourceFirst) {
  CompanyTypeDBEnt src, dest;
  CompanyTypeDBEnt* s = &src;
  CompanyTypeDBEnt* d = &dest;
  DB_InitCompanyTypeEnt(s);
  DB_InitCompanyTypeEnt(d);
  SET(src.code, "CUST");
  SET(src.description, "Customer");
  DB_CopyCompanyTypeEnt(&src, &dest);
  EXPECT_STREQ(dest.code, "CUST");
  EXPECT_STREQ(dest.description, "Customer");
  // Had the arguments been taken the other way round, the empty dest would have been copied over
  // this code.
  EXPECT_STREQ(src.code, "CUST");
}

TEST(PersonRecord, CopyTakesTheSourceFirstAndKeepsTheCompanyKey) {
  PersonDBEnt src, dest;
  DB_InitPersonEnt(&src);
  DB_InitPersonEnt(&dest);
  src.id = 5;
  src.pubId = 6;
  SET(src.name, "Smith");
  SET(src.firstName, "Anna");
  SET(src.shortName, "AS");
  // Four different numbers in the two company keys show whose key a field holds after the copy: 21
  // and 22 must survive, 11 and 12 must not appear.
  src.companyId = 11;
  src.companyPubId = 12;
  dest.companyId = 21;
  dest.companyPubId = 22;
  DB_CopyPersonEnt(&src, &dest);
  EXPECT_EQ(dest.id, 5);
  EXPECT_EQ(dest.pubId, 6);
  EXPECT_STREQ(dest.name, "Smith");
  EXPECT_STREQ(dest.firstName, "Anna");
  EXPECT_STREQ(dest.shortName, "AS");
  EXPECT_EQ(dest.companyId, 21);
  EXPECT_EQ(dest.companyPubId, 22);
}

TEST(RoleRecords, CustomerAndOwnerCopiesStartFromInitialisedRecords) {
  CustomerDBEnt src;
  DB_InitCustomerEnt(&src);
  src.company = sample_company();
  // Neither the default nor the 0x5A pattern, so the flags checked below can only come from the
  // reset inside the copy.
  src.company.flags = 0x100;
  src.workspace = 1;
  // A link to itself makes next non-null; a copy that carried it over would fail the null check
  // below.
  src.next = &src;

  CustomerDBEnt dest;
  std::memset(&dest, 0x5A, sizeof dest);
  DB_CopyCustomerEnt(&dest, &src);
  EXPECT_EQ(dest.company.flags, 0x0000FFFF);
  EXPECT_STREQ(dest.company.name, "Acme Folding");
  EXPECT_STREQ(dest.company.typeDesc, "Customer");
  EXPECT_EQ(dest.company.category, -2);
  EXPECT_EQ(dest.workspace, 1);
  EXPECT_EQ(dest.next, nullptr);

  OwnerDBEnt owner;
  std::memset(&owner, 0x5A, sizeof owner);
  // A null source must still replace the pattern with an initialised record, not leave it
  // standing.
  DB_CopyOwnerEnt(&owner, nullptr);
  expect_initialised_company(owner.company);
  EXPECT_EQ(owner.workspace, 0);
  EXPECT_EQ(owner.next, nullptr);
}

TEST(RoleRecords, DesignerAndSalespersonCopiesLeaveTheCompanyKeyOfThePerson) {
  DesignerDBEnt src;
  DB_InitDesignerEnt(&src);
  src.person.id = 1;
  src.person.pubId = 2;
  SET(src.person.name, "Jones");
  SET(src.person.firstName, "Bea");
  SET(src.person.shortName, "BJ");
  // This key equals the one in sample_company, yet the two are treated apart: the person's link
  // comes out as 0/0, while the copied company keeps id 7.
  src.person.companyId = 7;
  src.person.companyPubId = 3;
  src.company = sample_company();
  src.workspace = 1;
  src.next = &src;

  DesignerDBEnt dest;
  // The zeros expected in the person's company key have to come from the reset in the copy,
  // because the destination starts without any.
  std::memset(&dest, 0x5A, sizeof dest);
  DB_CopyDesignerEnt(&dest, &src);
  EXPECT_EQ(dest.person.id, 1);
  EXPECT_EQ(dest.person.pubId, 2);
  EXPECT_STREQ(dest.person.name, "Jones");
  EXPECT_STREQ(dest.person.firstName, "Bea");
  EXPECT_STREQ(dest.person.shortName, "BJ");
  EXPECT_EQ(dest.person.companyId, 0);
  EXPECT_EQ(dest.person.companyPubId, 0);
  EXPECT_STREQ(dest.company.name, "Acme Folding");
  EXPECT_EQ(dest.company.id, 7);
  EXPECT_EQ(dest.company.flags, 0x0000FFFF);
  EXPECT_EQ(dest.workspace, 1);
  EXPECT_EQ(dest.next, nullptr);

  SalesPersonDBEnt sales;
  std::memset(&sales, 0x5A, sizeof sales);
  // The salesperson side is checked through the null source only; the field copy is the template
  // that the designer case above has just run.
  DB_CopySalespersonEnt(&sales, nullptr);
  expect_initialised_person(sales.person);
  expect_initialised_company(sales.company);
  EXPECT_EQ(sales.next, nullptr);
}

// The designer comparison and its salesperson twin.
template <typename Rec>
void check_person_role_compare(int (*compare)(Rec*, Rec*), void (*init)(Rec*)) {
  Rec a, b;
  init(&a);
  init(&b);
  SET(a.person.name, "Jones");
  SET(a.person.firstName, "Bea");
  // Differs from a's name in case and blanks only, so the comparison gets past the names and
  // reaches the companies.
  SET(b.person.name, " JONES ");
  SET(b.person.firstName, "bea");
  a.company = sample_company();
  b.company = sample_company();
  // A known starting value for the checks of the mark, which compare the whole flag word.
  b.company.flags = 0x0000FFFF;

  // Names equal, companies equal: 1, and the second company is marked.
  EXPECT_EQ(compare(&a, &b), 1);
  // 0x400000 is the mark added to the defaults; the other bits have to stay as they were.
  EXPECT_EQ(b.company.flags, 0x0000FFFF | 0x400000);
  EXPECT_EQ(a.company.flags, 0x0000FFFF);

  // Names equal, companies differ: 0, and the mark is set all the same.
  b.company.flags = 0x0000FFFF;
  // The names still match, so the mark is set before this difference is found.
  SET(b.company.name, "Other Ltd");
  EXPECT_EQ(compare(&a, &b), 0);
  EXPECT_EQ(b.company.flags, 0x0000FFFF | 0x400000);

  // Names differ: 0, flags untouched.
  b.company.flags = 0x0000FFFF;
  // Makes the companies equal again, which leaves the first name as the only possible reason for
  // 0. The assignment also brings a's flags, which were never marked.
  b.company = a.company;
  SET(b.person.firstName, "Bob");
  EXPECT_EQ(compare(&a, &b), 0);
  EXPECT_EQ(b.company.flags, a.company.flags);
  EXPECT_EQ(b.company.flags & 0x400000, 0);

  // Person keys and short names do not take part.
  SET(b.person.firstName, "Bea");
  // Names and companies are equal at this point, so a 0 below could only come from the key or the
  // short name.
  b.person.id = 99;
  SET(b.person.shortName, "zz");
  EXPECT_EQ(compare(&a, &b), 1);
}

TEST(RoleRecords, DesignerCompare) {
  check_person_role_compare<DesignerDBEnt>(&DB_CompareDesignerEnt, &DB_InitDesignerEnt);
}

TEST(RoleRecords, SalesPersonCompare) {
  check_person_role_compare<SalesPersonDBEnt>(&DB_CompareSalesPersonEnt, &DB_InitSalesPersonEnt);
}

// One table serves both sort tests: first_ is the company or person name, and second_ is the
// location or first name that breaks a tie.
struct SortCase {
  const char* first_a;
  const char* second_a;
  const char* first_b;
  const char* second_b;
  int sign;  // -1: a first, 0: equal, 1: b first
};

// The first two rows mirror each other and let the name win although the second text points the
// other way. Rows three and four tie on the name once case and blanks are ignored, so the second
// text decides. Row five ties on both, and in the last an empty name comes before "a".
const SortCase kSortCases[] = {
    {"Alpha", "x", "beta", "a", -1},
    {"beta", "a", "Alpha", "x", 1},
    {"Alpha", "North", " ALPHA", "south", -1},
    {"Alpha", "South", "alpha ", "north", 1},
    {" alpha", "north ", "ALPHA", "NORTH", 0},
    {"", "", "a", "", -1},
};

// The sort functions are held to the sign of their result only, so its size is reduced to -1, 0 or
// 1 before the comparison.
int sign_of(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(RoleRecords, SortCustomerByNameThenLocation) {
  for (const SortCase& tc : kSortCases) {
    SCOPED_TRACE(std::string(tc.first_a) + "/" + tc.second_a + " vs " + tc.first_b + "/" +
                 tc.second_b);
    CustomerDBEnt a, b;
    DB_InitCustomerEnt(&a);
    DB_InitCustomerEnt(&b);
    SET(a.company.name, tc.first_a);
    SET(a.company.location, tc.second_a);
    SET(b.company.name, tc.first_b);
    // The location carries the tie-breaker; with the same table, the designer test puts it into
    // the first name.
    SET(b.company.location, tc.second_b);
    EXPECT_EQ(sign_of(DB_SortCustomerEnt(&a, &b)), tc.sign);
  }
}

TEST(RoleRecords, SortDesignerByNameThenFirstName) {
  for (const SortCase& tc : kSortCases) {
    SCOPED_TRACE(std::string(tc.first_a) + "/" + tc.second_a + " vs " + tc.first_b + "/" +
                 tc.second_b);
    DesignerDBEnt a, b;
    DB_InitDesignerEnt(&a);
    DB_InitDesignerEnt(&b);
    SET(a.person.name, tc.first_a);
    SET(a.person.firstName, tc.second_a);
    SET(b.person.name, tc.first_b);
    SET(b.person.firstName, tc.second_b);
    // Company texts do not take part.
    SET(a.company.name, "zzz");
    EXPECT_EQ(sign_of(DB_SortDesignerEnt(&a, &b)), tc.sign);
  }
}

// The New functions make initialised records of each role's size, and the
// Free functions release every size the family makes; the lists are checked
// before they are freed (AddressSanitizer also reports a mismatch or a leak).
template <class Role>
void expect_fresh_tail(const Role* rec) {
  // Both members lie behind the leading company or person, so finding them initialised shows that
  // the whole role record was made and not just its first part.
  EXPECT_EQ(rec->workspace, 0);
  EXPECT_EQ(rec->next, nullptr);
}

TEST(RecordLists, FreeCompanyListReleasesRoleSizedRecords) {
  std::vector<CompanyDBEnt*> list;
  std::vector<const OwnerDBEnt*> owners;
  std::vector<const CustomerDBEnt*> customers;
  for (int i = 0; i < 5; ++i) {
    // i = 0 and 3 make companies, 1 and 4 owners, and 2 a customer, which gives the 5, 2 and 1
    // expected below.
    if (i % 3 == 0) {
      CompanyDBEnt* c = nullptr;
      DB_NewCompanyEnt(c);
      list.push_back(c);
    } else if (i % 3 == 1) {
      OwnerDBEnt* o = nullptr;
      DB_NewOwnerEnt(&o);
      ASSERT_NE(o, nullptr);
      // The list keeps only company pointers, so the typed pointer is noted for the check of the
      // members behind the company. It does not own the record.
      owners.push_back(o);
      list.push_back(&o->company);
    } else {
      CustomerDBEnt* c = nullptr;
      DB_NewCustomerEnt(&c);
      ASSERT_NE(c, nullptr);
      customers.push_back(c);
      list.push_back(&c->company);
    }
  }
  ASSERT_EQ(list.size(), 5u);
  // A set drops duplicates, so five entries mean five separate blocks; a block listed twice would
  // be freed twice.
  EXPECT_EQ(std::set<CompanyDBEnt*>(list.begin(), list.end()).size(), 5u) << "five records";
  for (const CompanyDBEnt* c : list) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->id, 0);
    EXPECT_EQ(c->flags, COMPANY_FLAGS_DEFAULT);
    EXPECT_STREQ(c->name, "");
  }
  EXPECT_EQ(owners.size(), 2u);
  EXPECT_EQ(customers.size(), 1u);
  // Has to run before the list is freed, because these pointers refer to the same blocks.
  for (const OwnerDBEnt* o : owners) expect_fresh_tail(o);
  for (const CustomerDBEnt* c : customers) expect_fresh_tail(c);
  DB_FreeCompanyEntList(list);
  EXPECT_TRUE(list.empty());
}

TEST(RecordLists, FreePersonListReleasesRoleSizedRecords) {
  std::vector<PersonDBEnt*> list;
  PersonDBEnt* p = nullptr;
  DB_NewPersonEnt(p);
  ASSERT_NE(p, nullptr);
  list.push_back(p);
  DesignerDBEnt* d = nullptr;
  DB_NewDesignerEnt(&d);
  ASSERT_NE(d, nullptr);
  // The person is the first member, so this is the address of the whole block and the one free
  // needs.
  list.push_back(&d->person);
  SalesPersonDBEnt* s = nullptr;
  DB_NewSalesPersonEnt(&s);
  ASSERT_NE(s, nullptr);
  list.push_back(&s->person);
  for (const PersonDBEnt* person : list) {
    EXPECT_EQ(person->id, 0);
    EXPECT_EQ(person->companyId, 0);
    EXPECT_STREQ(person->name, "");
  }
  // The list has owned both records since the push_back; they are read here for the last time
  // before it is freed.
  expect_fresh_tail(d);
  expect_fresh_tail(s);
  EXPECT_EQ(d->company.flags, COMPANY_FLAGS_DEFAULT);
  EXPECT_EQ(s->company.flags, COMPANY_FLAGS_DEFAULT);
  DB_FreePersonEntList(list);
  EXPECT_TRUE(list.empty());

  std::vector<CompanyTypeDBEnt*> types(3, nullptr);
  // The loop variable is a reference, so each New call stores its pointer in the vector and not in
  // a copy.
  for (CompanyTypeDBEnt*& t : types) DB_NewCompanyTypeEnt(t);
  EXPECT_EQ(std::set<CompanyTypeDBEnt*>(types.begin(), types.end()).size(), 3u);
  for (const CompanyTypeDBEnt* t : types) {
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->code, "");
    EXPECT_STREQ(t->description, "");
  }
  DB_FreeCompanyTypeList(types);
  EXPECT_TRUE(types.empty());
}

// Counts the records of a linked list and checks each is a fresh one.
template <class Role>
int fresh_chain_length(const Role* head) {
  int n = 0;
  // The walk ends at the first null next, so the returned count also proves that the chain is
  // terminated.
  for (const Role* r = head; r != nullptr; r = r->next) {
    EXPECT_EQ(r->workspace, 0);
    EXPECT_EQ(r->company.flags, COMPANY_FLAGS_DEFAULT);
    ++n;
  }
  return n;
}

TEST(RecordLists, FreeLinkedListsFollowNext) {
  CustomerDBEnt* head = nullptr;
  for (int i = 0; i < 3; ++i) {
    CustomerDBEnt* c = nullptr;
    DB_NewCustomerEnt(&c);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->next, nullptr);
    // Each new record goes in front of the earlier ones. The first gets null from the empty head,
    // which becomes the end of the chain.
    c->next = head;
    head = c;
  }
  EXPECT_EQ(fresh_chain_length(head), 3);
  // head is passed by value and still holds the old address afterwards, so it is not used again.
  DB_FreeCustomerEntList(head);

  DesignerDBEnt* designers = nullptr;
  for (int i = 0; i < 3; ++i) {
    DesignerDBEnt* d = nullptr;
    DB_NewDesignerEnt(&d);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->next, nullptr);
    d->next = designers;
    designers = d;
  }
  EXPECT_EQ(fresh_chain_length(designers), 3);
  // Frees through the same template as the customers, but with records whose next lies behind a
  // person and a company.
  DB_FreeDesignerEntList(designers);

  // A null head is the empty list, and the release loop does not run.
  DB_FreeOwnerEntList(nullptr);
  DB_FreeCustomerEntList(nullptr);
  DB_FreeDesignerEntList(nullptr);
  DB_FreeSalesPersonEntList(nullptr);
}

TEST(RecordFunctions, NullRecordsAreIgnored) {
  CompanyDBEnt c = sample_company();
  // The init function takes its pointer by reference, so null has to be passed through a variable.
  CompanyTypeDBEnt* no_type = nullptr;
  DB_InitCompanyEnt(nullptr);
  DB_InitCompanyTypeEnt(no_type);
  DB_InitPersonEnt(nullptr);
  DB_InitCustomerEnt(nullptr);
  DB_InitOwnerEnt(nullptr);
  DB_InitDesignerEnt(nullptr);
  DB_InitSalesPersonEnt(nullptr);
  // Here null is the address of the caller's pointer, so there is nowhere to store a record and
  // none may be allocated.
  DB_NewCustomerEnt(nullptr);
  DB_NewOwnerEnt(nullptr);
  DB_NewDesignerEnt(nullptr);
  DB_NewSalesPersonEnt(nullptr);
  DB_CopyCompanyEnt(nullptr, &c);
  // With a null source this copy must do nothing; a reset, as the role copies do it, would empty c
  // and fail the name check below.
  DB_CopyCompanyEnt(&c, nullptr);
  DB_CopyCompanyTypeEnt(nullptr, nullptr);
  DB_CopyPersonEnt(nullptr, nullptr);
  DB_CopyCustomerEnt(nullptr, nullptr);
  DB_CopyOwnerEnt(nullptr, nullptr);
  DB_CopyDesignerEnt(nullptr, nullptr);
  DB_CopySalespersonEnt(nullptr, nullptr);
  DB_FreeCompanyEnt(nullptr);
  DB_FreeCompanyTypeEnt(nullptr);
  DB_FreePersonEnt(nullptr);
  EXPECT_STREQ(c.name, "Acme Folding");
  EXPECT_EQ(DB_CompareCompanyEnt(&c, nullptr), 0);
  // Two nulls do not count as the same company, since 1 is kept for records that really were
  // compared.
  EXPECT_EQ(DB_CompareCompanyEnt(nullptr, nullptr), 0);
  EXPECT_EQ(DB_CompareCustomerEnt(nullptr, nullptr), 0);
  EXPECT_EQ(DB_CompareOwnerEnt(nullptr, nullptr), 0);
  EXPECT_EQ(DB_CompareDesignerEnt(nullptr, nullptr), 0);
  EXPECT_EQ(DB_CompareSalesPersonEnt(nullptr, nullptr), 0);
  // For the sort functions, 0 means that neither side comes first, unlike the 0 of the comparisons
  // above, which means different.
  EXPECT_EQ(DB_SortCustomerEnt(nullptr, nullptr), 0);
  EXPECT_EQ(DB_SortDesignerEnt(nullptr, nullptr), 0);
}

}  // namespace
