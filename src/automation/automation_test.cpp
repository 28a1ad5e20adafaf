// The automation layer: strings, variants, safe arrays and the registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "automation/driver.h"
#include "zurav/automation.h"

namespace {

// A counted object that records its references.
class Probe : public IDispatch {
 public:
  // Counts without guarding against threads, which is enough because each test uses its probes
  // from one thread.
  uint32_t AddRef() override { return ++refs; }
  // Reaching zero only sets the flag and deletes nothing, so a probe can live on the stack and its
  // count can still be read afterwards. A probe made with new needs an explicit delete.
  uint32_t Release() override {
    const uint32_t left = --refs;
    if (left == 0) destroyed = true;
    return left;
  }
  // Answers three member ids, each only with the matching flags. Any other pair falls through to
  // DISP_E_MEMBERNOTFOUND, which the driver test provokes with id 9.
  HRESULT Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result) override {
    last_flags = flags;
    if (id == 1 && flags == DISPATCH_METHOD) {  // returns the sum of two int16 args
      if (params->cArgs != 2) return DISP_E_BADPARAMCOUNT;
      VARIANT a, b;
      VariantInit(&a);
      VariantInit(&b);
      // The arguments are converted into local variants, so the caller's list stays unchanged. 40
      // as VT_I2 and 2 as VT_I4 both become VT_I4 and add up to 42.
      if (FAILED(VariantChangeType(&a, &params->rgvarg[0], 0, VT_I4)) ||
          FAILED(VariantChangeType(&b, &params->rgvarg[1], 0, VT_I4))) {
        return DISP_E_TYPEMISMATCH;
      }
      result->vt = VT_I2;
      result->iVal = static_cast<int16_t>(a.lVal + b.lVal);
      return S_OK;
    }
    if (id == 2 && flags == DISPATCH_METHOD) {  // writes 42 through an out argument
      // The type must match exactly, because the value is written straight through plVal and a
      // pointer to another kind would be written with the wrong size.
      if (params->cArgs != 1 || params->rgvarg[0].vt != (VT_BYREF | VT_I4)) return DISP_E_TYPEMISMATCH;
      *params->rgvarg[0].plVal = 42;
      result->vt = VT_I2;
      result->iVal = 0;
      return S_OK;
    }
    if (id == 3 && flags == DISPATCH_PROPERTYPUT) {
      // Clearing first drops what was stored before, including an object reference; the copy then
      // takes a reference of its own.
      VariantClear(&stored);
      return VariantCopy(&stored, &params->rgvarg[0]);
    }
    // The copy gives the caller its own reference when an object is stored, so the probe's count
    // rises by one for each get.
    if (id == 3 && flags == DISPATCH_PROPERTYGET) return VariantCopy(result, &stored);
    return DISP_E_MEMBERNOTFOUND;
  }
  ~Probe() override { VariantClear(&stored); }

  // Starts at one for the creator, so a test that has given back every other reference expects to
  // read 1 again.
  uint32_t refs = 1;
  bool destroyed = false;
  uint16_t last_flags = 0;
  VARIANT stored{};
};

TEST(Bstr, KeepsLengthAndEmbeddedCharacters) {
  // The text holds a zero in the middle, so its length of 5 must be passed: a scan for the
  // terminator would stop after 2.
  const char16_t text[] = u"ab\0cd";
  BSTR s = SysAllocStringLen(text, 5);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 5u);
  EXPECT_EQ(s[3], u'c');
  // Index 5 lies past the counted characters and must hold the terminator.
  EXPECT_EQ(s[5], 0);
  SysFreeString(s);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  // A null text stays null and does not become an allocated string of length 0.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
}

// Each row gives an input, a target type, the expected result code and the expected value. The
// value is held as a double so that one column serves every target type; rows that fail leave it
// unused.
TEST(Variant, ConversionsTable) {
  struct Case {
    VARIANT in;
    VARTYPE to;
    HRESULT hr;
    double expect;
  };
  auto i2 = [](int16_t v) { VARIANT x; VariantInit(&x); x.vt = VT_I2; x.iVal = v; return x; };
  auto i4 = [](int32_t v) { VARIANT x; VariantInit(&x); x.vt = VT_I4; x.lVal = v; return x; };
  auto r8 = [](double v) { VARIANT x; VariantInit(&x); x.vt = VT_R8; x.dblVal = v; return x; };
  const Case cases[] = {
      {i2(-5), VT_I4, S_OK, -5},
      {i4(70000), VT_I2, DISP_E_OVERFLOW, 0},
      {i4(-32768), VT_I2, S_OK, -32768},
      {r8(2.5), VT_I4, S_OK, 2},   // halves go to even
      {r8(3.5), VT_I4, S_OK, 4},
      {r8(1e12), VT_I4, DISP_E_OVERFLOW, 0},
      {i4(1), VT_BOOL, S_OK, -1},
      {i4(256), VT_UI1, DISP_E_OVERFLOW, 0},
  };
  for (const Case& c : cases) {
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(VariantChangeType(&out, &c.in, 0, c.to), c.hr) << "to " << c.to;
    if (c.hr == S_OK) {
      VARIANT d;
      VariantInit(&d);
      // The converted value goes through VT_R8 to be compared with the table. For VT_BOOL this
      // shows that true is stored as -1, so an input of 1 comes back as -1.
      ASSERT_EQ(VariantChangeType(&d, &out, 0, VT_R8), S_OK);
      EXPECT_EQ(d.dblVal, c.expect);
    }
  }
}

TEST(Variant, StringsConvertBothWays) {
  VARIANT s;
  VariantInit(&s);
  s.vt = VT_BSTR;
  s.bstrVal = SysAllocString(u"-123");
  VARIANT n;
  VariantInit(&n);
  ASSERT_EQ(VariantChangeType(&n, &s, 0, VT_I4), S_OK);
  EXPECT_EQ(n.lVal, -123);
  VARIANT back;
  VariantInit(&back);
  ASSERT_EQ(VariantChangeType(&back, &n, 0, VT_BSTR), S_OK);
  EXPECT_EQ(std::u16string(back.bstrVal), u"-123");
  VariantClear(&back);
  // Frees the string but leaves the type VT_BSTR, so the same variant can be given the next text.
  SysFreeString(s.bstrVal);
  // Digits followed by letters are refused as a whole; the conversion does not settle for the
  // leading 12.
  s.bstrVal = SysAllocString(u"12abc");
  EXPECT_EQ(VariantChangeType(&n, &s, 0, VT_I4), DISP_E_TYPEMISMATCH);
  // In place: the string is replaced by the number and freed (ASan checks).
  SysFreeString(s.bstrVal);
  s.bstrVal = SysAllocString(u"7");
  ASSERT_EQ(VariantChangeType(&s, &s, 0, VT_I2), S_OK);
  EXPECT_EQ(s.vt, VT_I2);
  EXPECT_EQ(s.iVal, 7);
}

TEST(Variant, ByReferenceIsFollowed) {
  int32_t storage = 99;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &storage;
  VARIANT out;
  VariantInit(&out);
  // The conversion reads through the pointer to 99, which fits VT_I2, and gives a plain value with
  // no reference flag.
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_I2), S_OK);
  EXPECT_EQ(out.iVal, 99);
  VariantClear(&ref);  // a reference owns nothing
  EXPECT_EQ(storage, 99);
}

TEST(SafeArray, FixedSizeVectorReleasesHandlesOnDestroy) {
  Probe a, b;
  // Two elements from lower bound 0 make 0 and 1 the valid indices.
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
  ASSERT_NE(array, nullptr);
  EXPECT_TRUE(array->fFeatures & FADF_FIXEDSIZE);
  int32_t lo = -1, hi = -1;
  SafeArrayGetLBound(array, 1, &lo);
  SafeArrayGetUBound(array, 1, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 1);
  int32_t i = 0;
  // Storing an object adds a reference, so the count of a goes from 1 to 2 while the test keeps
  // its own.
  ASSERT_EQ(SafeArrayPutElement(array, &i, &a), S_OK);
  i = 1;
  ASSERT_EQ(SafeArrayPutElement(array, &i, &b), S_OK);
  ASSERT_EQ(SafeArrayPutElement(array, &i, &a), S_OK);  // replaces b, releasing it
  // One reference of the test plus one for each of the two slots makes 3; b is back to its first
  // reference.
  EXPECT_EQ(a.refs, 3u);
  EXPECT_EQ(b.refs, 1u);
  i = 2;
  // Index 2 is one past the end. The refused put takes no reference, as the count of 4 after the
  // next get confirms.
  EXPECT_EQ(SafeArrayPutElement(array, &i, &a), DISP_E_BADINDEX);
  i = 0;
  IDispatch* out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(array, &i, &out), S_OK);
  EXPECT_EQ(out, &a);
  EXPECT_EQ(a.refs, 4u);
  // The get gave the test a reference of its own, which must be returned before the final count is
  // checked.
  out->Release();
  void* data = nullptr;
  SafeArrayAccessData(array, &data);
  // Access locks the array, and a locked array refuses to be destroyed and keeps its elements.
  // After the unlock, destroying it releases both slots and takes a from 3 to 1.
  EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
  SafeArrayUnaccessData(array);
  ASSERT_EQ(SafeArrayDestroy(array), S_OK);
  EXPECT_EQ(a.refs, 1u);
}

TEST(SafeArray, VariantsAndBytesAreCopied) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"x");
  int32_t i = 0;
  ASSERT_EQ(SafeArrayPutElement(array, &i, &v), S_OK);
  // The source is cleared before the element is read, so the text can only come from the array's
  // own copy.
  VariantClear(&v);
  VARIANT got;
  ASSERT_EQ(SafeArrayGetElement(array, &i, &got), S_OK);
  EXPECT_EQ(std::u16string(got.bstrVal), u"x");
  VariantClear(&got);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(array, &copy), S_OK);
  // Destroying the original first proves that the copy has its own strings and does not share
  // them.
  SafeArrayDestroy(array);
  ASSERT_EQ(SafeArrayGetElement(copy, &i, &got), S_OK);
  EXPECT_EQ(std::u16string(got.bstrVal), u"x");
  VariantClear(&got);
  SafeArrayDestroy(copy);

  SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 3);
  uint8_t b = 0xAB;
  i = 2;
  ASSERT_EQ(SafeArrayPutElement(bytes, &i, &b), S_OK);
  uint8_t* data = nullptr;
  SafeArrayAccessData(bytes, reinterpret_cast<void**>(&data));
  // Only index 2 was written, so a zero here shows that new elements start out as zero.
  EXPECT_EQ(data[0], 0);
  EXPECT_EQ(data[2], 0xAB);
  SafeArrayUnaccessData(bytes);
  SafeArrayDestroy(bytes);
  // An element type that is not supported yields no array at all.
  EXPECT_EQ(SafeArrayCreateVector(VT_DATE + 100, 0, 1), nullptr);
}

TEST(Driver, CallsByDispatchIdAndRaisesOnFailure) {
  Probe p;
  zurav::automation::Driver d(&p);
  zurav::automation::Args args;
  // The probe adds its arguments, so this checks that both arrive and are converted, but not their
  // order.
  args.i2(40).i4(2);
  EXPECT_EQ(d.call_i2(1, args), 42);
  int32_t out = 0;
  zurav::automation::Args outs;
  outs.out_i4(&out);
  d.call_i2(2, outs);
  EXPECT_EQ(out, 42);
  // The argument list holds a reference during the call and drops it afterwards, so only the
  // stored one remains: 1 to 3 and back to 2.
  d.put_object(3, &p);
  EXPECT_EQ(p.refs, 2u);  // the probe holds a reference to itself now
  {
    // The reference in the result moves into the Ref without a further AddRef, hence 3; leaving
    // the block releases it.
    zurav::automation::Ref r = d.get_object(3);
    EXPECT_EQ(r.get(), &p);
    EXPECT_EQ(p.refs, 3u);
  }
  EXPECT_EQ(p.refs, 2u);
  d.put_i4(3, 5);  // replaces the object, releasing it
  EXPECT_EQ(p.refs, 1u);
  EXPECT_EQ(d.get_i4(3), 5);
  try {
    d.call_i2(9);
    // Without this line the test would pass when the call does not throw.
    FAIL() << "no exception";
  } catch (const CDispatchException& e) {
    EXPECT_EQ(e.code(), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(e.dispid(), 9);
  }
  zurav::automation::Args three;
  three.i2(1);
  // One argument where the probe wants two is refused, and the driver turns that result code into
  // an exception.
  EXPECT_THROW(d.call_i2(1, three), CDispatchException);
}

IDispatch* make_probe() { return new Probe; }

TEST(Registry, CreatesByClassIdIgnoringCase) {
  // Once the class is unregistered the registry may be empty, and a lookup may then try to load
  // the control library. A path that does not exist makes that attempt fail, so no real control
  // answers.
  setenv("ZURAV_CONTROL_LIBRARY", "/nonexistent/libzurav-control.so", 1);
  const char* id = "{00000000-1111-2222-3333-ABCDEFABCDEF}";
  ASSERT_TRUE(zurav::automation::register_class(id, &make_probe));
  IDispatch* o = nullptr;
  // The id was registered in capitals and is looked up in small letters, so this passes only if
  // case is ignored.
  ASSERT_EQ(zurav::automation::create_object("{00000000-1111-2222-3333-abcdefabcdef}", &o), S_OK);
  ASSERT_NE(o, nullptr);
  // Deleted directly, since the probe's Release never frees it.
  delete static_cast<Probe*>(o);
  zurav::automation::unregister_class(id);
  EXPECT_EQ(zurav::automation::create_object(id, &o), REGDB_E_CLASSNOTREG);
  // The variable still held the deleted probe, so null here shows that a failed creation clears
  // the output.
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(zurav::automation::create_object(nullptr, &o), E_INVALIDARG);
}

}  // namespace
