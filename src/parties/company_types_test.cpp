// The company-type operations against each store, their failure paths, and
// the company-type cache behind DB_SetCache.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "parties/parties_test_util.h"
#include "zurav/cache.h"
#include "zurav/frame.h"

namespace zurav::parties::test {
namespace {

class CompanyTypeOps : public PartiesTest {
 protected:
  // Inserts a type with a company-type object of its own, as another seat of
  // the site would: the cache of this process does not see it.
  static void insert_behind_the_cache(const CompanyTypeDBEnt& t) {
    frame::Operation op(kCompanyType.cls);
    op.reset();
    op.put_login();
    frame::write_record(op, &t, kCompanyType.full);
    op.execute_checked(frame::ACTION_INSERT, "insert");
  }

  static std::vector<std::string> descriptions(IDispatch* login = nullptr) {
    std::vector<CompanyTypeDBEnt*> list;
    DB_GetAllCompanyTypes(login, list);
    std::vector<std::string> out;
    for (const CompanyTypeDBEnt* t : list) out.push_back(t->description);
    DB_FreeCompanyTypeList(list);
    return out;
  }

  // Three types, added with the cache off.
  static void add_three() {
    for (const auto& [code, description] :
         std::vector<std::pair<const char*, const char*>>{
             {"G1", "gamma"}, {"A1", "alpha"}, {"B1", "Beta"}}) {
      const CompanyTypeDBEnt t = make_type(code, description);
      DB_AddNewCompanyType(&t);
    }
  }
};

bool cache_switch_on() { return DB_SetCache(DB_CACHE_ON, DB_CACHE_COMPANY_TYPES); }

TEST_P(CompanyTypeOps, LifecycleWithACompanyOfTheType) {
  CompanyTypeDBEnt t = make_type("CUST", "Customer");
  DB_AddNewCompanyType(&t);

  CompanyTypeDBEnt got = make_type("CUST", "");
  ASSERT_EQ(DB_GetCompanyType(&got), 1);
  EXPECT_STREQ(got.code, "CUST");
  EXPECT_STREQ(got.description, "Customer");

  PT_SET(t.description, "Customer of the plant");
  DB_SetCompanyType(&t);
  ASSERT_EQ(DB_GetCompanyType(&got), 1);
  EXPECT_STREQ(got.description, "Customer of the plant");

  EXPECT_FALSE(DB_CompanyTypeHasDependents(&t));
  CompanyDBEnt c = make_company("Typed Ltd");
  PT_SET(c.type, "CUST");
  DB_AddNewCompany(&c);
  EXPECT_TRUE(DB_CompanyTypeHasDependents(&t));

  // The replacement moves the company to the new code.
  const CompanyTypeDBEnt renamed = make_type("CLIENT", "Client");
  DB_AddNewCompanyType(&renamed);
  DB_ReplaceCompanyType(&t, "CLIENT");
  CompanyDBEnt back;
  DB_InitCompanyEnt(&back);
  back.id = c.id;
  back.pubId = c.pubId;
  ASSERT_EQ(DB_GetCompany(&back), 1);
  EXPECT_STREQ(back.type, "CLIENT");
  EXPECT_FALSE(DB_CompanyTypeHasDependents(&t));

  DB_DeleteCompany(&c);
  DB_DeleteCompanyType(&t);
  CompanyTypeDBEnt absent = make_type("CUST", "left alone");
  EXPECT_EQ(DB_GetCompanyType(&absent), 0);
  EXPECT_STREQ(absent.description, "left alone");
}

TEST_P(CompanyTypeOps, TextsAreCutAndAwkwardOnesRoundTrip) {
  CompanyTypeDBEnt t = make_type("LONG", "x");
  insert_behind_the_cache(t);
  {
    frame::Operation op(kCompanyType.cls);
    op.reset();
    op.put_login();
    constexpr DISPID kCode = 9, kDescription = 10;
    op.object().put_text(kCode, "LONG");
    std::string wide = "  ";
    for (int i = 0; i < 30; ++i) wide += "\xC3\xA9";  // 30 characters, 62 bytes
    op.object().put_text(kDescription, wide.c_str());
    op.execute_checked(frame::ACTION_UPDATE, "update", true);
  }
  CompanyTypeDBEnt got = make_type("LONG", "");
  ASSERT_EQ(DB_GetCompanyType(&got), 1);
  std::string cut;
  for (int i = 0; i < 20; ++i) cut += "\xC3\xA9";
  EXPECT_EQ(std::string(got.description), cut) << "trimmed first, then cut";

  int n = 0;
  for (const std::string& text : awkward_texts()) {
    SCOPED_TRACE(text);
    const std::string code = "Q" + std::to_string(n++);
    CompanyTypeDBEnt q = make_type(code, text);
    DB_AddNewCompanyType(&q);
    CompanyTypeDBEnt back = make_type(code, "");
    ASSERT_EQ(DB_GetCompanyType(&back), 1);
    EXPECT_EQ(std::string(back.code), code);
    EXPECT_EQ(std::string(back.description), text);
  }
}

TEST_P(CompanyTypeOps, ANullNewCodeIsRefused) {
  CompanyTypeDBEnt t = make_type("X", "y");
  expect_throws([&] { DB_ReplaceCompanyType(&t, nullptr); },
                {"Company Types", 204, "DB_ReplaceCompanyType", "the new code is null"});
  char descr[41] = "junk";
  DB_FindCompanyTypeDescr(nullptr, descr);
  EXPECT_STREQ(descr, "");
  DB_FindCompanyTypeDescr("X", nullptr);
}

// The failures every entity class shares are in the conformance suite; the
// find of a description is the company type's own.
TEST_P(CompanyTypeOps, AFailedFindThrowsAndReleasesEverything) {
  CompanyTypeDBEnt t = make_type("FT", "faulty");
  DB_AddNewCompanyType(&t);
  char descr[41];
  expect_frame_faults({{"find", [&] { DB_FindCompanyTypeDescr("FT", descr); }}},
                      kCompanyTypeClsid, "Company Types", "dbCompanyTypes->CreateDispatch");
  const std::vector<ExecuteCase> execute_cases = {
      {4, 5, {"find", [&] { DB_FindCompanyTypeDescr("FT", descr); }},
       "companyTypeCtrl->Execute(ACTION_SELECT)"},
  };
  expect_execute_failures(execute_cases, kCompanyTypeClsid, "Company Types");
  control_testing::clear();
}

TEST_P(CompanyTypeOps, AGivenLoginIsUsedAndKeptAlive) {
  add_three();
  automation::Ref login = frame::make_login();
  const long live = control_testing::live_objects();
  EXPECT_EQ(descriptions(login.get()).size(), 3u);
  EXPECT_EQ(control_testing::live_objects(), live);

  control_testing::fail_execute(kCompanyTypeClsid, 4, 5, "busy");
  std::vector<CompanyTypeDBEnt*> list;
  expect_throws([&] { DB_GetAllCompanyTypes(login.get(), list); },
                {"Company Types", 5, "companyTypeCtrl->Execute(ACTION_SELECT)", "busy"});
  // Still a verified login after the failure.
  EXPECT_EQ(descriptions(login.get()).size(), 3u);
}

TEST_P(CompanyTypeOps, NonEmptyListReturnsAtOnce) {
  add_three();
  std::vector<CompanyTypeDBEnt*> list;
  CompanyTypeDBEnt* mine = nullptr;
  DB_NewCompanyTypeEnt(mine);
  PT_SET(mine->code, "MINE");
  PT_SET(mine->description, "b-mine");
  list.push_back(mine);

  // Cache off: nothing is created (a failing creation would throw).
  control_testing::fail_creation(kCompanyTypeClsid, -1);
  DB_GetAllCompanyTypes(nullptr, list);
  ASSERT_EQ(list.size(), 1u);
  control_testing::clear();

  // Cache on and filled: the cached types join the caller's, all sorted.
  ASSERT_TRUE(cache_switch_on());
  EXPECT_EQ(descriptions().size(), 3u);
  control_testing::fail_creation(kCompanyTypeClsid, -1);
  DB_GetAllCompanyTypes(nullptr, list);
  std::vector<std::string> got;
  for (const CompanyTypeDBEnt* t : list) got.push_back(t->description);
  EXPECT_EQ(got, (std::vector<std::string>{"alpha", "b-mine", "Beta", "gamma"}));
  DB_FreeCompanyTypeList(list);
}

TEST_P(CompanyTypeOps, CacheServesSortedCopiesAndFollowsTheChanges) {
  add_three();
  EXPECT_EQ(company_type_cache::size(), 0u) << "nothing is cached while the switch is off";
  ASSERT_TRUE(cache_switch_on());
  EXPECT_TRUE(DB_SetCache(DB_CACHE_QUERY, DB_CACHE_COMPANY_TYPES));

  // The first list reads the database and fills the cache.
  EXPECT_EQ(descriptions().size(), 3u);
  EXPECT_EQ(company_type_cache::size(), 3u);

  // Later lists come from the cache, sorted by description without regard to
  // case, and never create an object.
  control_testing::fail_creation(kCompanyTypeClsid, -1);
  EXPECT_EQ(descriptions(), (std::vector<std::string>{"alpha", "Beta", "gamma"}));
  char descr[41];
  DB_FindCompanyTypeDescr("B1", descr);
  EXPECT_STREQ(descr, "Beta");
  DB_FindCompanyTypeDescr("b1", descr);
  EXPECT_STREQ(descr, "") << "the code must match exactly";
  control_testing::clear();

  // Update of a cached code: the cache follows.
  CompanyTypeDBEnt a1 = make_type("A1", "Aardvark");
  DB_SetCompanyType(&a1);
  // Update of a code that is not cached leaves the cache alone.
  const CompanyTypeDBEnt z1 = make_type("Z1", "zulu");
  insert_behind_the_cache(z1);
  const CompanyTypeDBEnt z1_new = make_type("Z1", "zulu two");
  DB_SetCompanyType(&z1_new);
  EXPECT_EQ(descriptions(), (std::vector<std::string>{"Aardvark", "Beta", "gamma"}));

  // Insert of a code cached in another letter case keeps the old entry. The
  // store itself refuses such a code, so its insert is answered with success
  // by the fault plan to reach the cache step.
  const CompanyTypeDBEnt g1_lower = make_type("g1", "another gamma");
  EXPECT_THROW(DB_AddNewCompanyType(&g1_lower), CDBCException);
  control_testing::fail_execute(kCompanyTypeClsid, 1, 0, "");
  DB_AddNewCompanyType(&g1_lower);
  EXPECT_EQ(company_type_cache::size(), 3u);
  EXPECT_EQ(descriptions(), (std::vector<std::string>{"Aardvark", "Beta", "gamma"}));

  // Insert of a new code and delete of a cached one.
  const CompanyTypeDBEnt c1 = make_type("C1", "charlie");
  DB_AddNewCompanyType(&c1);
  const CompanyTypeDBEnt b1 = make_type("B1", "");
  DB_DeleteCompanyType(&b1);
  EXPECT_EQ(descriptions(), (std::vector<std::string>{"Aardvark", "charlie", "gamma"}));

  // A failed insert leaves the cache as it was.
  control_testing::fail_execute(kCompanyTypeClsid, 1, 5, "locked");
  const CompanyTypeDBEnt d1 = make_type("D1", "delta");
  EXPECT_THROW(DB_AddNewCompanyType(&d1), CDBCException);
  EXPECT_EQ(company_type_cache::size(), 3u);
}

TEST_P(CompanyTypeOps, FlushRefreshAndUnload) {
  add_three();
  ASSERT_TRUE(cache_switch_on());
  EXPECT_EQ(descriptions().size(), 3u);
  ASSERT_EQ(company_type_cache::size(), 3u);

  // Refresh: the cache is read again, and stays filled.
  insert_behind_the_cache(make_type("Y1", "yankee"));
  EXPECT_TRUE(DB_SetCache(DB_CACHE_REFRESH, DB_CACHE_COMPANY_TYPES));
  EXPECT_EQ(company_type_cache::size(), 4u);
  control_testing::fail_creation(kCompanyTypeClsid, -1);
  EXPECT_EQ(descriptions(), (std::vector<std::string>{"alpha", "Beta", "gamma", "yankee"}));
  control_testing::clear();

  // A refresh whose list fails leaves the cache empty and throws nothing.
  control_testing::fail_execute(kCompanyTypeClsid, 4, 5, "locked");
  const long live = control_testing::live_objects();
  EXPECT_TRUE(DB_SetCache(DB_CACHE_REFRESH, DB_CACHE_COMPANY_TYPES));
  EXPECT_EQ(control_testing::live_objects(), live);
  EXPECT_EQ(company_type_cache::size(), 0u);
  control_testing::clear();

  // Flush: the next list reads the database.
  EXPECT_EQ(descriptions().size(), 4u);
  EXPECT_EQ(company_type_cache::size(), 4u);
  EXPECT_TRUE(DB_SetCache(DB_CACHE_FLUSH, DB_CACHE_COMPANY_TYPES));
  EXPECT_EQ(company_type_cache::size(), 0u);
  control_testing::fail_creation(kCompanyTypeClsid);
  expect_throws([] { descriptions(); },
                {"Company Types", 201, "dbCompanyTypes->CreateDispatch", ""});
  control_testing::clear();

  // The customers' flush reaches the company types too.
  EXPECT_EQ(descriptions().size(), 4u);
  EXPECT_TRUE(DB_SetCache(DB_CACHE_FLUSH, DB_CACHE_CUSTOMERS));
  EXPECT_EQ(company_type_cache::size(), 0u);

  // Unload releases the cache and switches caching off.
  EXPECT_EQ(descriptions().size(), 4u);
  ASSERT_EQ(company_type_cache::size(), 4u);
  DB_UnLoadDataBaseDll(false);
  EXPECT_EQ(company_type_cache::size(), 0u);
  EXPECT_FALSE(DB_SetCache(DB_CACHE_QUERY, DB_CACHE_COMPANY_TYPES));
}

// A cache that holds only what was added since it was last cleared is not the
// list: the list reads the database until a list has filled the cache.
TEST_P(CompanyTypeOps, AnAddToAnUnfilledCacheDoesNotAnswerTheList) {
  add_three();
  ASSERT_TRUE(cache_switch_on());
  std::size_t stored = 3;
  const std::vector<NamedOp> starts = {
      {"never filled", [] {}},
      {"flushed", [&stored] {
         ASSERT_EQ(descriptions().size(), stored);
         ASSERT_TRUE(DB_SetCache(DB_CACHE_FLUSH, DB_CACHE_COMPANY_TYPES));
       }},
      {"failed refresh", [&stored] {
         ASSERT_EQ(descriptions().size(), stored);
         control_testing::fail_execute(kCompanyTypeClsid, 4, 5, "locked");
         ASSERT_TRUE(DB_SetCache(DB_CACHE_REFRESH, DB_CACHE_COMPANY_TYPES));
         control_testing::clear();
       }},
  };
  for (const NamedOp& start : starts) {
    SCOPED_TRACE(start.name);
    start.run();
    ASSERT_EQ(company_type_cache::size(), 0u);
    const CompanyTypeDBEnt added = make_type("N" + std::to_string(stored), "new");
    DB_AddNewCompanyType(&added);
    ++stored;
    EXPECT_EQ(descriptions().size(), stored);
    // That list filled the cache: the next one is answered from it, with the
    // types added since.
    const CompanyTypeDBEnt later = make_type("L" + std::to_string(stored), "later");
    DB_AddNewCompanyType(&later);
    ++stored;
    control_testing::fail_creation(kCompanyTypeClsid, -1);
    EXPECT_EQ(descriptions().size(), stored);
    control_testing::clear();
  }
}

// Codes equal without regard to case share one entry; the first one stays.
TEST(CompanyTypeCache, FirstOfCodesEqualWithoutCaseStays) {
  CompanyTypeDBEnt first = make_type("ab", "first");
  CompanyTypeDBEnt second = make_type("AB", "second");
  CompanyTypeDBEnt other = make_type("ac", "other");
  company_type_cache::fill_from({&first, &second, &other});
  EXPECT_EQ(company_type_cache::size(), 2u);
  std::vector<CompanyTypeDBEnt*> copies;
  company_type_cache::copy_all_to(copies);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_STREQ(copies[0]->code, "ab");
  EXPECT_STREQ(copies[0]->description, "first");
  EXPECT_NE(copies[0], &first) << "the cache hands out copies";
  DB_FreeCompanyTypeList(copies);

  // An update in another letter case finds the entry and takes its texts.
  company_type_cache::update(make_type("Ab", "updated"));
  company_type_cache::copy_all_to(copies);
  EXPECT_STREQ(copies[0]->code, "Ab");
  EXPECT_STREQ(copies[0]->description, "updated");
  DB_FreeCompanyTypeList(copies);
  company_type_cache::remove(make_type("AB", ""));
  EXPECT_EQ(company_type_cache::size(), 1u);
  company_type_cache::clear();
}

TEST_P(CompanyTypeOps, FindMatchesTheCodeExactly) {
  add_three();
  char descr[41] = "junk";
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cache on" : "cache off");
    if (cached) {
      ASSERT_TRUE(cache_switch_on());
    }
    DB_FindCompanyTypeDescr("G1", descr);
    EXPECT_STREQ(descr, "gamma");
    std::strcpy(descr, "junk");
    DB_FindCompanyTypeDescr("g1", descr);
    EXPECT_STREQ(descr, "");
    std::strcpy(descr, "junk");
    DB_FindCompanyTypeDescr("G1 ", descr);
    EXPECT_STREQ(descr, "");
    std::strcpy(descr, "junk");
    DB_FindCompanyTypeDescr("", descr);
    EXPECT_STREQ(descr, "");
  }
}

// The empty code names no type: nothing depends on it and a replace of it
// throws without retyping the companies that have no type.
TEST_P(CompanyTypeOps, TheEmptyCodeHasNoDependentsAndCannotBeReplaced) {
  CompanyTypeDBEnt target = make_type("T", "a type");
  DB_AddNewCompanyType(&target);
  CompanyDBEnt untyped = make_company("Untyped");
  DB_AddNewCompany(&untyped);
  CompanyTypeDBEnt empty = make_type("", "");
  EXPECT_FALSE(DB_CompanyTypeHasDependents(&empty));
  expect_throws([&] { DB_ReplaceCompanyType(&empty, "T"); },
                {"Company Types", 4, "companyTypeObject->Replace(code)", kAnyMessage});
  CompanyDBEnt back = untyped;
  ASSERT_EQ(DB_GetCompany(&back), 1);
  EXPECT_STREQ(back.type, "");
  EXPECT_FALSE(DB_CompanyTypeHasDependents(&target));
}

TEST_P(CompanyTypeOps, StoreFailuresInDependentsAndReplaceAreSafe) {
  const CompanyTypeDBEnt unused = make_type("UNUSED", "no company");
  DB_AddNewCompanyType(&unused);
  CompanyTypeDBEnt used = make_type("USED", "one company");
  DB_AddNewCompanyType(&used);
  CompanyDBEnt c = make_company("Typed");
  PT_SET(c.type, "USED");
  DB_AddNewCompany(&c);

  CompanyTypeDBEnt probe = unused;
  control_testing::fail_statement("zv_company", "planned read failure");
  EXPECT_TRUE(DB_CompanyTypeHasDependents(&probe));
  control_testing::clear();
  EXPECT_FALSE(DB_CompanyTypeHasDependents(&probe));

  control_testing::fail_statement("zv_company", "planned failure after the rewrite", true);
  expect_throws([&] { DB_ReplaceCompanyType(&used, "UNUSED"); },
                {"Company Types", 5, "companyTypeObject->Replace(code)", kAnyMessage});
  control_testing::clear();
  CompanyDBEnt back = c;
  ASSERT_EQ(DB_GetCompany(&back), 1);
  EXPECT_STREQ(back.type, "USED");
  EXPECT_FALSE(DB_CompanyTypeHasDependents(&probe));
}

// A code with blanks around it would be read back trimmed, as another code,
// and the record read would address that code's row: the control refuses
// such a code for every action, and the plain code's row is left alone.
TEST_P(CompanyTypeOps, ACodeWithBlanksAroundItIsRefused) {
  const CompanyTypeDBEnt plain = make_type("KEY", "plain");
  DB_AddNewCompanyType(&plain);
  const std::string refused = "Code must not begin or end with a blank";
  for (const std::string code : {"KEY ", " KEY", "\tKEY", "KEY\r\n", " "}) {
    SCOPED_TRACE("code \"" + code + "\"");
    CompanyTypeDBEnt t = make_type(code, "blank");
    const std::vector<std::pair<NamedOp, const char*>> cases = {
        {{"add", [&] { DB_AddNewCompanyType(&t); }}, "companyTypeObject->Execute(ACTION_INSERT)"},
        {{"get", [&] { DB_GetCompanyType(&t); }}, "companyTypeObject->Execute(ACTION_SELECT)"},
        {{"set", [&] { DB_SetCompanyType(&t); }}, "companyTypeObject->Execute(ACTION_UPDATE)"},
        {{"delete", [&] { DB_DeleteCompanyType(&t); }},
         "companyTypeObject->Execute(ACTION_DELETE)"},
    };
    for (const auto& [op, context] : cases) {
      SCOPED_TRACE(op.name);
      expect_throws(op.run, {"Company Types", 4, context, refused});
    }
  }
  std::vector<CompanyTypeDBEnt*> list;
  DB_GetAllCompanyTypes(nullptr, list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_STREQ(list[0]->code, "KEY");
  EXPECT_STREQ(list[0]->description, "plain");
  DB_FreeCompanyTypeList(list);

  // Blanks inside a code are part of it; a code in another letter case is
  // the same code.
  const CompanyTypeDBEnt inner = make_type("K EY", "inner");
  DB_AddNewCompanyType(&inner);
  CompanyTypeDBEnt got = make_type("k ey", "");
  ASSERT_EQ(DB_GetCompanyType(&got), 1);
  EXPECT_STREQ(got.code, "K EY");
  CompanyTypeDBEnt other_case = make_type("key", "other case");
  EXPECT_THROW(DB_AddNewCompanyType(&other_case), CDBCException);
  DB_DeleteCompanyType(&other_case);
  CompanyTypeDBEnt gone = make_type("KEY", "");
  EXPECT_EQ(DB_GetCompanyType(&gone), 0);
}

ZURAV_INSTANTIATE_STORES(CompanyTypeOps);

}  // namespace
}  // namespace zurav::parties::test
