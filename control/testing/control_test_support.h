// Helpers of the control's tests: calls by dispatch id with UTF-8 texts,
// counted handles, and the site's login.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "contract/classes.h"
#include "support/site_fixture.h"
#include "text/utf.h"
#include "zurav/automation.h"

namespace zurav::control::test {

constexpr const char* kMainControl = contract::main_control::kClass.clsid;
constexpr const char* kLogin = contract::login::kClass.clsid;
constexpr const char* kConnection = contract::connection::kClass.clsid;
constexpr const char* kCompany = contract::company::kClass.clsid;
constexpr const char* kCompanyType = contract::company_type::kClass.clsid;
constexpr const char* kPerson = contract::person::kClass.clsid;

// Argument builders. The argument list owns what they make.
inline VARIANT I2(int16_t v) { VARIANT a; VariantInit(&a); a.vt = VT_I2; a.iVal = v; return a; }
inline VARIANT I4(int32_t v) { VARIANT a; VariantInit(&a); a.vt = VT_I4; a.lVal = v; return a; }
inline VARIANT R8(double v) { VARIANT a; VariantInit(&a); a.vt = VT_R8; a.dblVal = v; return a; }
inline VARIANT Text(const std::string& utf8) {
  VARIANT a; VariantInit(&a); a.vt = VT_BSTR; a.bstrVal = bstr_from_utf8(utf8); return a;
}
inline VARIANT Absent() { VARIANT a; VariantInit(&a); a.vt = VT_BSTR; a.bstrVal = nullptr; return a; }
inline VARIANT Disp(IDispatch* o) {
  if (o != nullptr) o->AddRef();
  VARIANT a; VariantInit(&a); a.vt = VT_DISPATCH; a.pdispVal = o; return a;
}
inline VARIANT OutI4(int32_t* p) { VARIANT a; VariantInit(&a); a.vt = VT_BYREF | VT_I4; a.plVal = p; return a; }
inline VARIANT OutBool(VARIANT_BOOL* p) { VARIANT a; VariantInit(&a); a.vt = VT_BYREF | VT_BOOL; a.pboolVal = p; return a; }
inline VARIANT OutText(BSTR* p) { VARIANT a; VariantInit(&a); a.vt = VT_BYREF | VT_BSTR; a.pbstrVal = p; return a; }

// The answer of one Invoke.
struct Answer {
  HRESULT hr = S_OK;
  VARIANT value;
  Answer() { VariantInit(&value); }
  Answer(const Answer&) = delete;
  Answer(Answer&& o) noexcept : hr(o.hr), value(o.value) { VariantInit(&o.value); }
  ~Answer() { VariantClear(&value); }
  int32_t number() const {
    switch (value.vt) {
      case VT_I2: return value.iVal;
      case VT_I4: return value.lVal;
      case VT_BOOL: return value.boolVal;
      default: ADD_FAILURE() << "not a number: vt " << value.vt << ", hr " << std::hex << hr; return -99999;
    }
  }
  std::string text() const {
    if (value.vt != VT_BSTR) {
      ADD_FAILURE() << "not a text: vt " << value.vt;
      return {};
    }
    return utf8_from_bstr(value.bstrVal);
  }
  // Takes the object out (the caller releases it); null for VT_EMPTY.
  IDispatch* take_object() {
    if (value.vt != VT_DISPATCH) return nullptr;
    IDispatch* o = value.pdispVal;
    VariantInit(&value);
    return o;
  }
};

inline Answer invoke(IDispatch* o, DISPID id, uint16_t flags, std::initializer_list<VARIANT> args) {
  std::vector<VARIANT> list(args);
  DISPPARAMS p{list.empty() ? nullptr : list.data(), static_cast<uint32_t>(list.size())};
  Answer a;
  a.hr = o->Invoke(id, flags, &p, &a.value);
  for (VARIANT& v : list) VariantClear(&v);
  return a;
}

// A counted handle: one reference, released at the end.
class Obj {
 public:
  Obj() = default;
  explicit Obj(const char* clsid) {
    const HRESULT hr = automation::create_object(clsid, &o_);
    EXPECT_EQ(hr, S_OK) << "creating " << clsid;
  }
  static Obj adopt(IDispatch* o) { Obj h; h.o_ = o; return h; }
  Obj(Obj&& other) noexcept : o_(other.o_) { other.o_ = nullptr; }
  Obj& operator=(Obj&& other) noexcept {
    std::swap(o_, other.o_);
    return *this;
  }
  Obj(const Obj&) = delete;
  ~Obj() { reset(); }
  void reset() {
    if (o_ != nullptr) o_->Release();
    o_ = nullptr;
  }
  IDispatch* get() const { return o_; }
  explicit operator bool() const { return o_ != nullptr; }

  Answer call(DISPID id, std::initializer_list<VARIANT> args = {}) const {
    return invoke(o_, id, DISPATCH_METHOD, args);
  }
  Answer get(DISPID id) const { return invoke(o_, id, DISPATCH_PROPERTYGET, {}); }
  HRESULT put(DISPID id, VARIANT v) const { return invoke(o_, id, DISPATCH_PROPERTYPUT, {v}).hr; }

  int32_t number(DISPID id, std::initializer_list<VARIANT> args = {}) const {
    Answer a = call(id, args);
    EXPECT_EQ(a.hr, S_OK) << "dispatch id " << id;
    return a.number();
  }
  int32_t get_i4(DISPID id) const {
    Answer a = get(id);
    EXPECT_EQ(a.hr, S_OK) << "dispatch id " << id;
    return a.number();
  }
  std::string get_text(DISPID id) const {
    Answer a = get(id);
    EXPECT_EQ(a.hr, S_OK) << "dispatch id " << id;
    return a.text();
  }
  std::string call_text(DISPID id) const {
    Answer a = call(id);
    EXPECT_EQ(a.hr, S_OK) << "dispatch id " << id;
    return a.text();
  }
  void set(DISPID id, VARIANT v) const { EXPECT_EQ(put(id, v), S_OK) << "dispatch id " << id; }

 private:
  IDispatch* o_ = nullptr;
};

// A login that VerifyLogin accepted with the site's credentials.
inline Obj verified_login(const testing::TempSite& site) {
  Obj login(kLogin);
  EXPECT_EQ(login.number(contract::login::VerifyLogin.id,
                         {Text(site.login_name()), Text(site.login_key())}),
            0);
  return login;
}

// A store test that holds a verified login for its objects.
class LoggedInTest : public zurav::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (IsSkipped()) return;
    login_ = verified_login(site());
  }
  void TearDown() override {
    login_.reset();
    StoreTest::TearDown();
  }
  Obj login_;
};

// The dispatch ids of the entity classes' common members, as the class's
// description gives them; 0 where the class has no such member.
struct Ids {
  DISPID execute, error_text, reset, next, login, has_dependents, replace;
};

// The member of the class's description with this name, or null.
constexpr const contract::MemberDesc* described_member(const contract::ClassDesc& c,
                                                       const char* name) {
  for (std::size_t i = 0; i < c.member_count; ++i) {
    if (contract::same_name(c.members[i]->name, name)) return c.members[i];
  }
  return nullptr;
}

// Whether the class's description has a member with this dispatch id.
constexpr bool describes(const contract::ClassDesc& c, DISPID id) {
  for (std::size_t i = 0; i < c.member_count; ++i) {
    if (c.members[i]->id == id) return true;
  }
  return false;
}

constexpr DISPID id_or_zero(const contract::MemberDesc* m) { return m == nullptr ? 0 : m->id; }

constexpr Ids ids_of(const contract::ClassDesc& c) {
  return Ids{id_or_zero(c.execute),
             id_or_zero(c.error_text),
             id_or_zero(c.reset),
             id_or_zero(c.next),
             id_or_zero(c.login),
             id_or_zero(described_member(c, "HasDependents")),
             id_or_zero(described_member(c, "Replace"))};
}

constexpr Ids kCompanyIds = ids_of(contract::company::kClass);
constexpr Ids kCompanyTypeIds = ids_of(contract::company_type::kClass);
constexpr Ids kPersonIds = ids_of(contract::person::kClass);
constexpr DISPID kConnectionProperty = contract::kOwnConnectionId;

// An entity object, reset, with Login put.
inline Obj entity(const char* clsid, const Ids& ids, IDispatch* login) {
  Obj o(clsid);
  o.number(ids.reset);
  if (login != nullptr) o.set(ids.login, Disp(login));
  return o;
}

// Runs Execute(action); fails the test with the ErrorText unless it answers `want`.
inline void run(const Obj& o, const Ids& ids, int16_t action, int32_t want = 0) {
  const int32_t s = o.number(ids.execute, {I2(action)});
  EXPECT_EQ(s, want) << "Execute(" << action << "): " << o.call_text(ids.error_text);
}

}  // namespace zurav::control::test
