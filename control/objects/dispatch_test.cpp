// The generic Invoke: unknown members, argument kinds and counts, the fault
// plan, object counting.
#include "testing/control_test_support.h"
#include "objects/status.h"
#include "testing/testing.h"

namespace zurav::control::test {
namespace {

namespace plan = zurav::control::testing;

class DispatchTest : public LoggedInTest {
 protected:
  Obj company() { return entity(kCompany, kCompanyIds, login_.get()); }
};

TEST_P(DispatchTest, UnknownMembersAndWrongKindsAreAutomationFailures) {
  Obj c = company();
  // Count and SearchFilter are not served yet; 16 and 999 never were.
  for (DISPID id : {16, 21, 25, 999, -1}) {
    EXPECT_EQ(c.call(id).hr, DISP_E_MEMBERNOTFOUND) << id;
    EXPECT_EQ(c.get(id).hr, DISP_E_MEMBERNOTFOUND) << id;
  }
  EXPECT_EQ(c.get(23).hr, DISP_E_MEMBERNOTFOUND) << "Login is put only";
  EXPECT_EQ(c.put(17, I2(4)), DISP_E_MEMBERNOTFOUND) << "Execute is no property";
  EXPECT_EQ(c.put(2, Text("seven")), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(c.put(14, I4(70000)), DISP_E_OVERFLOW) << "Category is 16 bits";
  EXPECT_EQ(c.put(4, Disp(login_.get())), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(c.put(23, I4(1)), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(c.call(17).hr, DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(c.call(17, {Text("four")}).hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(c.call(27, {I4(1)}).hr, DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(c.call(20, {I4(1)}).hr, DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(invoke(c.get(), 4, DISPATCH_PROPERTYPUT, {Text("a"), Text("b")}).hr,
            DISP_E_BADPARAMCOUNT);
  // A numeric text converts where a number is wanted.
  EXPECT_EQ(c.put(2, Text("42")), S_OK);
  EXPECT_EQ(c.get_i4(2), 42);

  Obj main(kMainControl);
  EXPECT_EQ(main.call(11, {I4(0)}).hr, DISP_E_TYPEMISMATCH) << "an out argument is by reference";
  EXPECT_EQ(main.call(1).hr, DISP_E_MEMBERNOTFOUND);
  Obj login(kLogin);
  EXPECT_EQ(login.call(2, {Text("only one")}).hr, DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(login.call(3).hr, DISP_E_MEMBERNOTFOUND);
}

TEST_P(DispatchTest, CreationFaultsGiveNoObject) {
  plan::fail_creation(kCompany, 2);
  for (int i = 0; i < 2; ++i) {
    IDispatch* o = nullptr;
    EXPECT_EQ(automation::create_object(kCompany, &o), E_FAIL);
    EXPECT_EQ(o, nullptr);
  }
  Obj made(kCompany);
  EXPECT_TRUE(made);
  // Class ids compare without regard to case.
  plan::fail_creation("{7aa92644-2f3f-4f34-8bf7-5194e500ba18}");
  IDispatch* o = nullptr;
  EXPECT_EQ(automation::create_object(kCompany, &o), E_FAIL);
}

TEST_P(DispatchTest, ExecuteAndNextFaultsAnswerThePlannedStatus) {
  Obj c = company();
  c.set(4, Text("stored"));
  ASSERT_EQ(c.number(17, {I2(1)}), 0);
  ASSERT_EQ(c.number(17, {I2(1)}), 0);

  plan::fail_execute(kCompany, 4, 5, "disk on fire");
  plan::fail_execute(kCompany, -1, 4, "any action", 1);
  c.number(19);
  EXPECT_EQ(c.number(17, {I2(2)}), 4) << "the select fault waits for a select";
  EXPECT_EQ(c.call_text(18), "any action");
  EXPECT_EQ(c.number(17, {I2(4)}), 5);
  EXPECT_EQ(c.call_text(18), "disk on fire");
  ASSERT_EQ(c.number(17, {I2(4)}), 0) << "used up";

  plan::fail_next(kCompany, 4, "lost the list");
  EXPECT_EQ(c.number(20), 4);
  EXPECT_EQ(c.call_text(18), "lost the list");
  EXPECT_EQ(c.number(20), 0);
  EXPECT_EQ(c.number(20), status::kEndOfList);

  // Other classes are not touched.
  plan::fail_execute(kCompanyType, 4, 5, "types only", -1);
  EXPECT_EQ(c.number(17, {I2(4)}), 0);
  Obj t = entity(kCompanyType, kCompanyTypeIds, login_.get());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.number(1, {I2(4)}), 5) << "until cleared";
  plan::clear();
  EXPECT_EQ(t.number(1, {I2(4)}), status::kNoRow);
}

TEST_P(DispatchTest, MethodFaultsAndRemovedMembers) {
  Obj main(kMainControl);
  plan::fail_method(kMainControl, 11, 5, "no id today");
  int32_t id = 99;
  EXPECT_EQ(main.number(11, {OutI4(&id)}), 5);
  EXPECT_EQ(id, 0);
  BSTR text = nullptr;
  int32_t code = 0;
  EXPECT_EQ(main.number(62, {OutText(&text), OutI4(&code)}), 0);
  EXPECT_EQ(utf8_from_bstr(text), "no id today");
  EXPECT_EQ(code, -1);
  SysFreeString(text);
  text = nullptr;

  plan::set_last_error_code(-7);
  EXPECT_EQ(main.number(60), 0) << "the connection itself is fine";
  EXPECT_EQ(main.number(62, {OutText(&text), OutI4(&code)}), 0);
  EXPECT_EQ(code, -7);
  SysFreeString(text);

  plan::fail_method(kLogin, 2, 3, "", 1);
  Obj login(kLogin);
  EXPECT_EQ(login.number(2, {Text(site().login_name()), Text(site().login_key())}), 3);
  Obj c = entity(kCompany, kCompanyIds, login.get());
  EXPECT_EQ(c.number(17, {I2(4)}), 4) << "a refused login is no login";

  plan::fail_method(kConnection, 3, 5, "cannot begin");
  Obj tx(kConnection);
  ASSERT_EQ(tx.number(1), 0);
  EXPECT_EQ(tx.number(3), 5);
  EXPECT_EQ(tx.call_text(8), "cannot begin");
  EXPECT_EQ(tx.number(3), 0);
  EXPECT_EQ(tx.number(5), 0);

  plan::fail_method(kCompanyType, 11, 1, "");
  Obj t = entity(kCompanyType, kCompanyTypeIds, login_.get());
  t.set(9, Text("X"));
  EXPECT_EQ(t.number(11), 1);
  EXPECT_EQ(t.number(11), 0);

  plan::fail_method(kPerson, 18, 0, "no company for you");
  Obj p = entity(kPerson, kPersonIds, login_.get());
  EXPECT_EQ(p.get(18).value.vt, VT_EMPTY);
  EXPECT_EQ(p.call_text(2), "no company for you");

  plan::remove_member(kCompanyType, 11);
  plan::remove_member(kMainControl, 94);
  EXPECT_EQ(t.call(11).hr, DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(t.call(11).hr, DISP_E_MEMBERNOTFOUND) << "until cleared";
  VARIANT_BOOL on = 0;
  EXPECT_EQ(main.call(94, {I4(1), OutBool(&on)}).hr, DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(main.call(11, {OutI4(&id)}).hr, S_OK) << "other members stay";
  plan::clear();
  EXPECT_EQ(t.number(11), 0);
  EXPECT_EQ(main.number(94, {I4(1), OutBool(&on)}), 0);
  EXPECT_NE(on, 0);
}

TEST_P(DispatchTest, LiveObjectsCountEveryObjectAndReference) {
  const long before = plan::live_objects();
  {
    Obj main(kMainControl);
    Obj c = company();
    Obj tx(kConnection);
    EXPECT_EQ(plan::live_objects(), before + 3);
    // An object held by another (Login, Connection) lives as long as its holder.
    Obj login = verified_login(site());
    c.set(23, Disp(login.get()));
    c.set(100, Disp(tx.get()));
    login.reset();
    tx.reset();
    EXPECT_EQ(plan::live_objects(), before + 4);
    EXPECT_EQ(c.put(100, I4(0)), DISP_E_TYPEMISMATCH) << "not an object: refused, holds on";
    EXPECT_EQ(plan::live_objects(), before + 4);
    VARIANT empty;
    VariantInit(&empty);
    c.set(100, empty);
    EXPECT_EQ(plan::live_objects(), before + 3);
    c.number(19);
    EXPECT_EQ(plan::live_objects(), before + 3) << "Reset keeps the Login";
  }
  EXPECT_EQ(plan::live_objects(), before);
}

ZURAV_INSTANTIATE_STORES(DispatchTest);

}  // namespace
}  // namespace zurav::control::test
