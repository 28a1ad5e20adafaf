// The entity-by-id exports: owners and customers through the company
// lookup, designers and salespersons through the person lookup with their
// company, every failure as status 4.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "contract/classes.h"
#include "documents/document_test_util.h"

namespace zurav::frame::test {
namespace {

// Stores one company and one person who belongs to it. The tests look both up by the keys the
// store gave them, so the records double as the expected values.
class EntityById : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A skip raised in the base SetUp only leaves that function. Without this check the override
    // would go on to use a store that was not set up.
    if (IsSkipped()) return;
    DB_InitCompanyEnt(&acme_);
    DT_SET(acme_.name, "Acme Folding");
    DT_SET(acme_.city, "Leeds");
    DB_AddNewCompany(&acme_);
    DB_InitPersonEnt(&anna_);
    DT_SET(anna_.name, "Smith");
    DT_SET(anna_.firstName, "Anna");
    // The company's keys exist only once DB_AddNewCompany has filled them in, so the company has
    // to be added before the person can point at it.
    anna_.companyId = acme_.id;
    anna_.companyPubId = acme_.pubId;
    DB_AddNewPerson(&anna_);
  }
  CompanyDBEnt acme_;
  PersonDBEnt anna_;
};

TEST_P(EntityById, CompaniesAreFoundByTheirKey) {
  OwnerDBEnt owner;
  DB_InitOwnerEnt(&owner);
  // 77 here and 9 in found are values the lookup would not deliver. Reading back 0 and 1 shows
  // that both were overwritten.
  owner.workspace = 77;
  unsigned char found = 9;
  EXPECT_EQ(DB_GetOwnerEntity(123, acme_.id, acme_.pubId, &owner, &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_STREQ(owner.company.name, "Acme Folding");
  EXPECT_STREQ(owner.company.city, "Leeds");
  EXPECT_EQ(owner.workspace, 0);

  CustomerDBEnt customer;
  DB_InitCustomerEnt(&customer);
  EXPECT_EQ(DB_GetCustomerEntity(0, acme_.id, acme_.pubId, &customer, &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_STREQ(customer.company.name, "Acme Folding");

  // The public id is still the right one, so only the wrong id can make this miss. found holds 1
  // from the call before and must be reset.
  EXPECT_EQ(DB_GetCustomerEntity(0, acme_.id + 1000, acme_.pubId, &customer, &found), 0);
  EXPECT_EQ(found, 0) << "a key no company has";
}

TEST_P(EntityById, PersonsAreFoundWithTheirCompany) {
  DesignerDBEnt designer;
  DB_InitDesignerEnt(&designer);
  unsigned char found = 0;
  EXPECT_EQ(DB_GetDesignerEntity(0, anna_.id, anna_.pubId, &designer, &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_STREQ(designer.person.firstName, "Anna");
  EXPECT_STREQ(designer.company.name, "Acme Folding");

  SalesPersonDBEnt sales;
  DB_InitSalesPersonEnt(&sales);
  EXPECT_EQ(DB_GetSalesPersonEntity(0, anna_.id, anna_.pubId, &sales, &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_STREQ(sales.person.name, "Smith");
  EXPECT_STREQ(sales.company.city, "Leeds");

  // As with customers, found enters as 1, so the 0 has to come from this call.
  EXPECT_EQ(DB_GetSalesPersonEntity(0, anna_.id + 1000, anna_.pubId, &sales, &found), 0);
  EXPECT_EQ(found, 0);
}

TEST_P(EntityById, IdZeroNamesNobodyAndLeavesTheRecordAlone) {
  OwnerDBEnt owner;
  // The byte pattern makes a write to the record show up in the comparison with the copy, even a
  // write of zeros.
  std::memset(&owner, 0x5a, sizeof owner);
  const OwnerDBEnt before = owner;
  unsigned char found = 1;
  EXPECT_EQ(DB_GetOwnerEntity(0, 0, acme_.pubId, &owner, &found), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(std::memcmp(&owner, &before, sizeof owner), 0);
  found = 1;
  EXPECT_EQ(DB_GetDesignerEntity(0, 0, 0, nullptr, &found), 0) << "no record is needed for id 0";
  EXPECT_EQ(found, 0);
}

// Every failure of the lookups is 4 with nothing found, and leaves no object
// or login behind (the fixture checks the count).
TEST_P(EntityById, FailuresOfTheLookupAreStatusFour) {
  struct Case {
    const char* name;
    std::function<void()> plan;
  };
  // The statuses planned here differ from the expected one: the refused login is planned with 1,
  // yet the export has to answer 4.
  const Case faults[] = {
      {"company object not made", [] { control_testing::fail_creation(contract::company::kClass.clsid); }},
      {"person object not made", [] { control_testing::fail_creation(contract::person::kClass.clsid); }},
      {"login not made", [] { control_testing::fail_creation(contract::login::kClass.clsid); }},
      {"login refused",
       [] {
         control_testing::fail_method(contract::login::kClass.clsid, contract::login::VerifyLogin.id,
                                      1, "refused");
       }},
      {"company select fails",
       [] { control_testing::fail_execute(contract::company::kClass.clsid, 4, 5, "store failed"); }},
      {"person select fails",
       [] { control_testing::fail_execute(contract::person::kClass.clsid, 4, 4, "failed"); }},
  };
  for (const Case& c : faults) {
    SCOPED_TRACE(c.name);
    // Cases that name the person go through the designer lookup. The others, both login faults
    // included, go through the owner lookup.
    const bool person_fault = std::string(c.name).find("person") != std::string::npos;
    // Clearing first keeps a fault the previous case did not use up from reaching this one.
    control_testing::clear();
    c.plan();
    unsigned char found = 1;
    if (person_fault) {
      DesignerDBEnt designer;
      DB_InitDesignerEnt(&designer);
      EXPECT_EQ(DB_GetDesignerEntity(0, anna_.id, anna_.pubId, &designer, &found), 4);
    } else {
      OwnerDBEnt owner;
      DB_InitOwnerEnt(&owner);
      EXPECT_EQ(DB_GetOwnerEntity(0, acme_.id, acme_.pubId, &owner, &found), 4);
    }
    EXPECT_EQ(found, 0);
  }
}

// The TEST_P bodies run only through an instantiation, which supplies the stores as parameters.
ZURAV_INSTANTIATE_STORES(EntityById);

}  // namespace
}  // namespace zurav::frame::test
