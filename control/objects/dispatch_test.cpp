// The generic Invoke: unknown members, argument kinds and counts, the fault
// plan, object counting. ClassDispatch checks what every class of the control
// shares, one run per class; DispatchTest drives the company, the main
// control, the login and the connection through the cases of their own.
#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "objects/class_def.h"
#include "objects/registration.h"
#include "site/status.h"
#include "testing/control_test_support.h"
#include "testing/testing.h"

namespace zurav::control {

// Prints a class by its name, so that test listings show it rather than an
// address.
inline void PrintTo(const ClassDef* def, std::ostream* os) { *os << def->name(); }

namespace test {
namespace {

namespace plan = zurav::control::testing;
namespace co = contract::company;
namespace ct = contract::company_type;
namespace pe = contract::person;
namespace lg = contract::login;
namespace cn = contract::connection;
namespace mc = contract::main_control;

// --- Every class ------------------------------------------------------------

// The class's name as a test name: "ICompany"; "main control" as "MainControl".
std::string class_case_name(const ::testing::TestParamInfo<const ClassDef*>& info) {
  std::string name;
  bool upper = true;
  for (const char* p = info.param->name(); *p != '\0'; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    if (std::isalnum(ch) == 0) {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
    upper = false;
  }
  return name;
}

// A call of the member with one argument more (or, for a member that needs
// some, one fewer) than it takes, in the way its kind is called: what the
// generic Invoke refuses with DISP_E_BADPARAMCOUNT before the member runs.
HRESULT wrong_count(const Obj& o, const Member& m) {
  uint16_t flags = DISPATCH_PROPERTYPUT;
  std::size_t count = 2;  // a put takes one value
  if (m.kind == Kind::Method) {
    flags = DISPATCH_METHOD;
    // Execute and ReadRows take one argument; the rest no more than max_args.
    count = m.role == Role::Execute || m.role == Role::ReadRows ? 0 : m.max_args + 1u;
  } else if (m.kind == Kind::Get) {
    flags = DISPATCH_PROPERTYGET;
    count = 1;  // a get takes none
  } else if (m.role == Role::Custom && m.max_args > 1) {
    count = m.max_args + 1u;  // an indexed put: its index and value
  }
  std::vector<VARIANT> args(count);
  for (VARIANT& v : args) v = I4(0);
  DISPPARAMS p{args.empty() ? nullptr : args.data(), static_cast<uint32_t>(args.size())};
  Answer a;
  a.hr = o.get()->Invoke(m.id, flags, &p, &a.value);
  return a.hr;
}

// The class id in lower case.
std::string lower_case(const char* clsid) {
  std::string lower = clsid;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return lower;
}

bool numeric(Type t) { return t == Type::I2 || t == Type::I4 || t == Type::R8; }

const Member* with_role(const ClassDef& def, Role role) {
  for (const Member& m : def.members()) {
    if (m.role == role) return &m;
  }
  return nullptr;
}

// One SQLite site per run, with a verified login; every object and login a
// run makes is gone at its end.
class ClassDispatch : public ::testing::TestWithParam<const ClassDef*> {
 protected:
  void SetUp() override {
    live_at_start_ = plan::live_objects();
    site_ = std::make_unique<zurav::testing::TempSite>("sqlite");
    login_ = verified_login(*site_);
  }
  void TearDown() override {
    plan::clear();
    login_.reset();
    EXPECT_EQ(plan::live_objects(), live_at_start_)
        << "a control object made by this test is still alive";
    site_.reset();
  }
  const ClassDef& def() const { return *GetParam(); }
  const char* clsid() const { return def().clsid(); }
  const contract::ClassDesc& desc() const { return *def().outline().desc; }

  std::unique_ptr<zurav::testing::TempSite> site_;
  Obj login_;
  long live_at_start_ = 0;
};

TEST_P(ClassDispatch, IdsWithoutAMemberAreAutomationFailures) {
  Obj o(clsid());
  ASSERT_TRUE(o);
  DISPID last = 0;
  for (const Member& m : def().members()) last = std::max(last, m.id);
  std::vector<DISPID> ids = {-1, last + 1};
  for (DISPID id = 0; id < last; ++id) {
    if (def().find(id) == nullptr) ids.push_back(id);
  }
  // Members the description lists that the class does not serve (yet).
  for (std::size_t i = 0; i < desc().member_count; ++i) {
    if (def().find(desc().members[i]->id) == nullptr) ids.push_back(desc().members[i]->id);
  }
  for (DISPID id : ids) {
    EXPECT_EQ(o.call(id).hr, DISP_E_MEMBERNOTFOUND) << id;
    EXPECT_EQ(o.get(id).hr, DISP_E_MEMBERNOTFOUND) << id;
    EXPECT_EQ(o.put(id, I4(0)), DISP_E_MEMBERNOTFOUND) << id;
  }
}

TEST_P(ClassDispatch, EachMemberRefusesTheCallsItsKindDoesNotServe) {
  Obj o(clsid());
  for (const Member& m : def().members()) {
    SCOPED_TRACE(m.name);
    switch (m.kind) {
      case Kind::Put:
        EXPECT_EQ(o.get(m.id).hr, DISP_E_MEMBERNOTFOUND) << "put only";
        EXPECT_EQ(o.call(m.id).hr, DISP_E_MEMBERNOTFOUND) << "put only";
        break;
      case Kind::Get:
        EXPECT_EQ(o.put(m.id, I4(0)), DISP_E_MEMBERNOTFOUND) << "get only";
        break;
      case Kind::Method:
        EXPECT_EQ(o.put(m.id, I4(0)), DISP_E_MEMBERNOTFOUND) << "a method is no property";
        break;
      case Kind::Property:
        break;
    }
  }
}

TEST_P(ClassDispatch, WrongArgumentCountsAreRefusedBeforeTheMemberRuns) {
  Obj o(clsid());
  for (const Member& m : def().members()) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(wrong_count(o, m), DISP_E_BADPARAMCOUNT);
    if (m.kind == Kind::Property) {
      EXPECT_EQ(invoke(o.get(), m.id, DISPATCH_PROPERTYGET, {I4(0)}).hr, DISP_E_BADPARAMCOUNT)
          << "a get takes no argument";
    }
  }
}

TEST_P(ClassDispatch, ArgumentsOfTheWrongKindAreRefused) {
  Obj o(clsid());
  for (const Member& m : def().members()) {
    SCOPED_TRACE(m.name);
    switch (m.role) {
      case Role::Data:
        if (m.kind != Kind::Property && m.kind != Kind::Put) break;
        if (numeric(m.type)) {
          EXPECT_EQ(o.put(m.id, Text("seven")), DISP_E_TYPEMISMATCH);
        }
        if (numeric(m.type) || m.type == Type::Text) {
          EXPECT_EQ(o.put(m.id, Disp(login_.get())), DISP_E_TYPEMISMATCH);
        }
        if (m.type == Type::I2) {
          EXPECT_EQ(o.put(m.id, I4(70000)), DISP_E_OVERFLOW) << "a 16-bit member";
        }
        if (m.kind == Kind::Property && (m.type == Type::I2 || m.type == Type::I4)) {
          // A numeric text converts where a number is wanted.
          EXPECT_EQ(o.put(m.id, Text("42")), S_OK);
          EXPECT_EQ(o.get_i4(m.id), 42);
        }
        break;
      case Role::Login:
        EXPECT_EQ(o.put(m.id, I4(1)), DISP_E_TYPEMISMATCH);
        break;
      case Role::Connection:
        EXPECT_EQ(o.put(m.id, I4(0)), DISP_E_TYPEMISMATCH);
        EXPECT_EQ(o.put(m.id, Disp(login_.get())), DISP_E_TYPEMISMATCH) << "not a connection";
        break;
      case Role::Execute:
        EXPECT_EQ(o.call(m.id, {Text("four")}).hr, DISP_E_TYPEMISMATCH);
        break;
      default:
        break;
    }
  }
}

TEST_P(ClassDispatch, CreationFaultsGiveNoObject) {
  plan::fail_creation(clsid(), 2);
  for (int i = 0; i < 2; ++i) {
    IDispatch* o = nullptr;
    EXPECT_EQ(automation::create_object(clsid(), &o), E_FAIL);
    EXPECT_EQ(o, nullptr);
  }
  Obj made(clsid());
  EXPECT_TRUE(made);
  // Class ids compare without regard to case.
  plan::fail_creation(lower_case(clsid()).c_str());
  IDispatch* o = nullptr;
  EXPECT_EQ(automation::create_object(clsid(), &o), E_FAIL);
  EXPECT_EQ(o, nullptr);
}

TEST_P(ClassDispatch, ARemovedMemberIsMissingUntilThePlanIsCleared) {
  Obj o(clsid());
  for (const Member& m : def().members()) {
    SCOPED_TRACE(m.name);
    plan::remove_member(clsid(), m.id);
    EXPECT_EQ(o.call(m.id).hr, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(o.get(m.id).hr, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(o.put(m.id, I4(0)), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(wrong_count(o, m), DISP_E_MEMBERNOTFOUND);
    plan::clear();
    EXPECT_EQ(wrong_count(o, m), DISP_E_BADPARAMCOUNT) << "found again";
  }
}

TEST_P(ClassDispatch, PlannedAnswersReplaceTheMembersWork) {
  Obj o(clsid());
  const Member* error_text = with_role(def(), Role::ErrorText);
  if (const Member* execute = with_role(def(), Role::Execute)) {
    plan::fail_execute(clsid(), -1, 5, "planned execute");
    EXPECT_EQ(o.number(execute->id, {I2(4)}), 5);
    if (error_text != nullptr) {
      EXPECT_EQ(o.call_text(error_text->id), "planned execute");
    }
  }
  if (const Member* next = with_role(def(), Role::Next)) {
    plan::fail_next(clsid(), 4, "planned next");
    EXPECT_EQ(o.number(next->id), 4);
    if (error_text != nullptr) {
      EXPECT_EQ(o.call_text(error_text->id), "planned next");
    }
  }
  // A member of the class's own code with a number result answers the plan
  // without running; its out arguments (none here) would be zero.
  for (const Member& m : def().members()) {
    if (m.kind != Kind::Method || m.role != Role::Custom) continue;
    if (m.type != Type::I2 && m.type != Type::I4) continue;
    SCOPED_TRACE(m.name);
    plan::fail_method(clsid(), m.id, 3, "planned method");
    EXPECT_EQ(o.number(m.id), 3);
    if (error_text != nullptr) {
      EXPECT_EQ(o.call_text(error_text->id), "planned method");
    }
  }
  plan::clear();
}

TEST_P(ClassDispatch, LiveObjectsCountTheObjectAndWhatItHolds) {
  const long before = plan::live_objects();
  {
    Obj o(clsid());
    EXPECT_EQ(plan::live_objects(), before + 1);
    long held = 0;
    if (const Member* login = with_role(def(), Role::Login)) {
      // A login put lives as long as its holder.
      Obj l = verified_login(*site_);
      o.set(login->id, Disp(l.get()));
      l.reset();
      ++held;
      EXPECT_EQ(plan::live_objects(), before + 1 + held);
      EXPECT_EQ(o.put(login->id, I4(0)), DISP_E_TYPEMISMATCH) << "not an object: refused, holds on";
      EXPECT_EQ(plan::live_objects(), before + 1 + held);
      if (const Member* reset = with_role(def(), Role::Reset)) {
        o.number(reset->id);
        EXPECT_EQ(plan::live_objects(), before + 1 + held) << "Reset keeps the Login";
      }
    }
    if (const Member* connection = with_role(def(), Role::Connection)) {
      Obj tx(contract::connection::kClass.clsid);
      o.set(connection->id, Disp(tx.get()));
      tx.reset();
      EXPECT_EQ(plan::live_objects(), before + 2 + held);
      VARIANT empty;
      VariantInit(&empty);
      o.set(connection->id, empty);
      EXPECT_EQ(plan::live_objects(), before + 1 + held);
    }
  }
  EXPECT_EQ(plan::live_objects(), before);
}

INSTANTIATE_TEST_SUITE_P(Classes, ClassDispatch, ::testing::ValuesIn(all_classes()),
                         class_case_name);

// --- The cases of the company, the main control, the login and the connection

// Ids no member of their class has.
constexpr DISPID kNeverACompanyMember = 16;
constexpr DISPID kFarPastTheCompany = 999;
constexpr DISPID kNeverAMainControlMember = 1;
constexpr DISPID kNeverALoginMember = 3;
static_assert(!describes(co::kClass, kNeverACompanyMember));
static_assert(!describes(co::kClass, kFarPastTheCompany));
static_assert(!describes(mc::kClass, kNeverAMainControlMember));
static_assert(!describes(lg::kClass, kNeverALoginMember));

class DispatchTest : public LoggedInTest {
 protected:
  Obj company() { return entity(kCompany, kCompanyIds, login_.get()); }
};

TEST_P(DispatchTest, UnknownMembersAndWrongKindsAreAutomationFailures) {
  Obj c = company();
  // Count and SearchFilter are not served yet; the others never were.
  for (DISPID id :
       {kNeverACompanyMember, co::Count.id, co::SearchFilter.id, kFarPastTheCompany, -1}) {
    EXPECT_EQ(c.call(id).hr, DISP_E_MEMBERNOTFOUND) << id;
    EXPECT_EQ(c.get(id).hr, DISP_E_MEMBERNOTFOUND) << id;
  }
  EXPECT_EQ(c.get(co::Login.id).hr, DISP_E_MEMBERNOTFOUND) << "Login is put only";
  EXPECT_EQ(c.put(co::Execute.id, I2(4)), DISP_E_MEMBERNOTFOUND) << "Execute is no property";
  EXPECT_EQ(c.put(co::Id.id, Text("seven")), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(c.put(co::Category.id, I4(70000)), DISP_E_OVERFLOW) << "Category is 16 bits";
  EXPECT_EQ(c.put(co::Name.id, Disp(login_.get())), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(c.put(co::Login.id, I4(1)), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(c.call(co::Execute.id).hr, DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(c.call(co::Execute.id, {Text("four")}).hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(c.call(co::Replace.id, {I4(1)}).hr, DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(c.call(co::Next.id, {I4(1)}).hr, DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(invoke(c.get(), co::Name.id, DISPATCH_PROPERTYPUT, {Text("a"), Text("b")}).hr,
            DISP_E_BADPARAMCOUNT);
  // A numeric text converts where a number is wanted.
  EXPECT_EQ(c.put(co::Id.id, Text("42")), S_OK);
  EXPECT_EQ(c.get_i4(co::Id.id), 42);

  Obj main(kMainControl);
  EXPECT_EQ(main.call(mc::GetDatabaseID.id, {I4(0)}).hr, DISP_E_TYPEMISMATCH)
      << "an out argument is by reference";
  EXPECT_EQ(main.call(kNeverAMainControlMember).hr, DISP_E_MEMBERNOTFOUND);
  Obj login(kLogin);
  EXPECT_EQ(login.call(lg::VerifyLogin.id, {Text("only one")}).hr, DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(login.call(kNeverALoginMember).hr, DISP_E_MEMBERNOTFOUND);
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
  plan::fail_creation(lower_case(kCompany).c_str());
  IDispatch* o = nullptr;
  EXPECT_EQ(automation::create_object(kCompany, &o), E_FAIL);
}

TEST_P(DispatchTest, ExecuteAndNextFaultsAnswerThePlannedStatus) {
  Obj c = company();
  c.set(co::Name.id, Text("stored"));
  ASSERT_EQ(c.number(co::Execute.id, {I2(1)}), 0);
  ASSERT_EQ(c.number(co::Execute.id, {I2(1)}), 0);

  plan::fail_execute(kCompany, 4, 5, "disk on fire");
  plan::fail_execute(kCompany, -1, 4, "any action", 1);
  c.number(co::Reset.id);
  EXPECT_EQ(c.number(co::Execute.id, {I2(2)}), 4) << "the select fault waits for a select";
  EXPECT_EQ(c.call_text(co::ErrorText.id), "any action");
  EXPECT_EQ(c.number(co::Execute.id, {I2(4)}), 5);
  EXPECT_EQ(c.call_text(co::ErrorText.id), "disk on fire");
  ASSERT_EQ(c.number(co::Execute.id, {I2(4)}), 0) << "used up";

  plan::fail_next(kCompany, 4, "lost the list");
  EXPECT_EQ(c.number(co::Next.id), 4);
  EXPECT_EQ(c.call_text(co::ErrorText.id), "lost the list");
  EXPECT_EQ(c.number(co::Next.id), 0);
  EXPECT_EQ(c.number(co::Next.id), status::kEndOfList);

  // Other classes are not touched.
  plan::fail_execute(kCompanyType, 4, 5, "types only", -1);
  EXPECT_EQ(c.number(co::Execute.id, {I2(4)}), 0);
  Obj t = entity(kCompanyType, kCompanyTypeIds, login_.get());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.number(ct::Execute.id, {I2(4)}), 5) << "until cleared";
  plan::clear();
  EXPECT_EQ(t.number(ct::Execute.id, {I2(4)}), status::kNoRow);
}

TEST_P(DispatchTest, MethodFaultsAndRemovedMembers) {
  Obj main(kMainControl);
  plan::fail_method(kMainControl, mc::GetDatabaseID.id, 5, "no id today");
  int32_t id = 99;
  EXPECT_EQ(main.number(mc::GetDatabaseID.id, {OutI4(&id)}), 5);
  EXPECT_EQ(id, 0);
  BSTR text = nullptr;
  int32_t code = 0;
  EXPECT_EQ(main.number(mc::GetError.id, {OutText(&text), OutI4(&code)}), 0);
  EXPECT_EQ(utf8_from_bstr(text), "no id today");
  EXPECT_EQ(code, -1);
  SysFreeString(text);
  text = nullptr;

  plan::set_last_error_code(-7);
  EXPECT_EQ(main.number(mc::VerifyConnection.id), 0) << "the connection itself is fine";
  EXPECT_EQ(main.number(mc::GetError.id, {OutText(&text), OutI4(&code)}), 0);
  EXPECT_EQ(code, -7);
  SysFreeString(text);

  plan::fail_method(kLogin, lg::VerifyLogin.id, 3, "", 1);
  Obj login(kLogin);
  EXPECT_EQ(login.number(lg::VerifyLogin.id, {Text(site().login_name()), Text(site().login_key())}),
            3);
  Obj c = entity(kCompany, kCompanyIds, login.get());
  EXPECT_EQ(c.number(co::Execute.id, {I2(4)}), 4) << "a refused login is no login";

  plan::fail_method(kConnection, cn::BeginTransaction.id, 5, "cannot begin");
  Obj tx(kConnection);
  ASSERT_EQ(tx.number(cn::OpenConnection.id), 0);
  EXPECT_EQ(tx.number(cn::BeginTransaction.id), 5);
  EXPECT_EQ(tx.call_text(cn::ErrorText.id), "cannot begin");
  EXPECT_EQ(tx.number(cn::BeginTransaction.id), 0);
  EXPECT_EQ(tx.number(cn::RollbackTransaction.id), 0);

  plan::fail_method(kCompanyType, ct::HasDependents.id, 1, "");
  Obj t = entity(kCompanyType, kCompanyTypeIds, login_.get());
  t.set(ct::Code.id, Text("X"));
  EXPECT_EQ(t.number(ct::HasDependents.id), 1);
  EXPECT_EQ(t.number(ct::HasDependents.id), 0);

  plan::fail_method(kPerson, pe::Company.id, 0, "no company for you");
  Obj p = entity(kPerson, kPersonIds, login_.get());
  EXPECT_EQ(p.get(pe::Company.id).value.vt, VT_EMPTY);
  EXPECT_EQ(p.call_text(pe::ErrorText.id), "no company for you");

  plan::remove_member(kCompanyType, ct::HasDependents.id);
  plan::remove_member(kMainControl, mc::GetSWFeature.id);
  EXPECT_EQ(t.call(ct::HasDependents.id).hr, DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(t.call(ct::HasDependents.id).hr, DISP_E_MEMBERNOTFOUND) << "until cleared";
  VARIANT_BOOL on = 0;
  EXPECT_EQ(main.call(mc::GetSWFeature.id, {I4(1), OutBool(&on)}).hr, DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(main.call(mc::GetDatabaseID.id, {OutI4(&id)}).hr, S_OK) << "other members stay";
  plan::clear();
  EXPECT_EQ(t.number(ct::HasDependents.id), 0);
  EXPECT_EQ(main.number(mc::GetSWFeature.id, {I4(1), OutBool(&on)}), 0);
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
    c.set(co::Login.id, Disp(login.get()));
    c.set(co::Connection.id, Disp(tx.get()));
    login.reset();
    tx.reset();
    EXPECT_EQ(plan::live_objects(), before + 4);
    EXPECT_EQ(c.put(co::Connection.id, I4(0)), DISP_E_TYPEMISMATCH)
        << "not an object: refused, holds on";
    EXPECT_EQ(plan::live_objects(), before + 4);
    VARIANT empty;
    VariantInit(&empty);
    c.set(co::Connection.id, empty);
    EXPECT_EQ(plan::live_objects(), before + 3);
    c.number(co::Reset.id);
    EXPECT_EQ(plan::live_objects(), before + 3) << "Reset keeps the Login";
  }
  EXPECT_EQ(plan::live_objects(), before);
}

ZURAV_INSTANTIATE_STORES(DispatchTest);

}  // namespace
}  // namespace test
}  // namespace zurav::control
