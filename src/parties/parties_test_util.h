// Shared pieces of the company and person operation tests: the store fixture
// (with the company-type cache and the fault plan reset around each test),
// checks of thrown records, and record builders.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cache/cache.h"
#include "contract/classes.h"
#include "frame/expect_throws.h"
#include "frame/operation.h"
#include "frame/record_test_util.h"
#include "parties/company_type_cache.h"
#include "contract/classes.h"
#include "parties/fields.h"
#include "support/site_fixture.h"
#include "control/testing/testing.h"
#include "zurav/error.h"
#include "zurav/parties.h"

namespace zurav::parties::test {

namespace control_testing = ::zurav::control::testing;

inline const char* const kCompanyClsid = kCompany.cls.clsid();
inline const char* const kCompanyTypeClsid = kCompanyType.cls.clsid();
inline const char* const kPersonClsid = kPerson.cls.clsid();
constexpr DISPID kVerifyLogin = contract::login::VerifyLogin.id;

// One store per run of the test body; caches off and empty around it.
class PartiesTest : public ::zurav::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (IsSkipped()) return;
    cache::clear_flags();
    company_type_cache::clear();
  }
  void TearDown() override {
    control_testing::clear();
    company_type_cache::clear();
    cache::clear_flags();
    StoreTest::TearDown();
  }
};

using frame::test::set_text;
#define PT_SET(field, text) ::zurav::frame::test::set_text(field, sizeof field, text)

using frame::test::Expected;
using frame::test::expect_throws;
using frame::test::kAnyMessage;
using frame::test::NamedOp;

using frame::test::expect_frame_faults;

using frame::test::expect_execute_failures;
using frame::test::ExecuteCase;

// Texts that must reach the store and come back byte for byte.
inline const std::vector<std::string>& awkward_texts() {
  static const std::vector<std::string> texts = {
      "O'Brien & \"Sons\"",
      "100% off_ %s %d",
      "back\\slash\\\\",
      "'; DROP TABLE company; --",
      "SELECT * FROM person WHERE 1=1",
      "M\xC3\xBCller Stra\xC3\x9F" "e",  // Müller Straße
  };
  return texts;
}

inline CompanyDBEnt make_company(const std::string& name) {
  CompanyDBEnt c;
  DB_InitCompanyEnt(&c);
  PT_SET(c.name, name);
  PT_SET(c.location, "Plant 1");
  PT_SET(c.addr1, "1 Mill Lane");
  PT_SET(c.addr2, "Unit 4");
  PT_SET(c.city, "Leeds");
  PT_SET(c.state, "Yorkshire");
  PT_SET(c.zip, "LS1 4AP");
  PT_SET(c.country, "UK");
  PT_SET(c.phone, "0113 000");
  PT_SET(c.fax, "0113 001");
  PT_SET(c.number, "C-100");
  c.category = 3;
  return c;
}

inline PersonDBEnt make_person(const std::string& name, const CompanyDBEnt* company) {
  PersonDBEnt p;
  DB_InitPersonEnt(&p);
  PT_SET(p.name, name);
  PT_SET(p.firstName, "Anna");
  PT_SET(p.shortName, "AS");
  if (company != nullptr) {
    p.companyId = company->id;
    p.companyPubId = company->pubId;
  }
  return p;
}

inline CompanyTypeDBEnt make_type(const std::string& code, const std::string& description) {
  CompanyTypeDBEnt t;
  std::memset(&t, 0, sizeof t);
  PT_SET(t.code, code);
  PT_SET(t.description, description);
  return t;
}

}  // namespace zurav::parties::test
