// The library's side of the automation contract: a counted reference, an
// argument list that owns its values, and a driver that calls members of an
// object by dispatch id and turns failures of the automation layer into
// CDispatchException.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zurav/automation.h"

namespace zurav::automation {

// Holds one reference to an object; releases it when it goes.
class Ref {
 public:
  Ref() = default;
  // Takes over a reference the caller already holds.
  static Ref adopt(IDispatch* object) { Ref r; r.object_ = object; return r; }
  // Takes a new reference of its own.
  static Ref share(IDispatch* object) {
    if (object != nullptr) object->AddRef();
    return adopt(object);
  }
  Ref(const Ref& other) : object_(other.object_) { if (object_) object_->AddRef(); }
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Ref& operator=(Ref other) noexcept { std::swap(object_, other.object_); return *this; }
  ~Ref() { reset(); }

  IDispatch* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Gives the reference to the caller.
  IDispatch* detach() { return std::exchange(object_, nullptr); }
  void reset() {
    if (IDispatch* o = std::exchange(object_, nullptr)) o->Release();
  }

 private:
  IDispatch* object_ = nullptr;
};

// A variant that clears itself.
class Value {
 public:
  Value() { VariantInit(&v_); }
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  Value(Value&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
  ~Value() { VariantClear(&v_); }
  VARIANT* operator&() { return &v_; }
  const VARIANT& get() const { return v_; }
  VARIANT& get() { return v_; }

 private:
  VARIANT v_;
};

// Conversions between code-page text and automation strings.
// to_bstr: null or empty text -> a null (absent) string; a text that does not
// decode in the code page throws CDispatchException(E_INVALIDARG).
BSTR to_bstr(const char* text);
std::string from_bstr(BSTR text);

// Arguments of one call, in order; the list owns what it holds.
class Args {
 public:
  Args() = default;
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;
  ~Args();

  Args& i2(int16_t v);
  Args& i4(int32_t v);
  Args& r8(double v);
  Args& date(double v);
  Args& boolean(bool v);
  Args& text(const char* v);       // code-page text; null gives the absent string
  Args& absent_text();             // the absent (null) string
  Args& object(IDispatch* v);      // takes a reference of its own; null is allowed
  Args& variant(const VARIANT& v); // a copy
  Args& out_i2(int16_t* where);
  Args& out_i4(int32_t* where);
  Args& out_r8(double* where);
  Args& omitted();                 // an optional argument left out (VT_ERROR, DISP_E_PARAMNOTFOUND)
  Args& out_bool(VARIANT_BOOL* where);
  Args& out_text(BSTR* where);     // the caller frees *where
  Args& out_variant(VARIANT* where);
  Args& bytes(void* where);         // VT_BYREF | VT_UI1: a block of the caller's memory

  DISPPARAMS params();
  std::size_t size() const { return values_.size(); }

 private:
  VARIANT& add();
  std::vector<VARIANT> values_;
};

// Calls members of one object. Holds no reference of its own.
class Driver {
 public:
  Driver() = default;
  // `clsid`, when given, names the object's class (for what is remembered
  // per class, such as a member the class does not serve).
  explicit Driver(IDispatch* object, const char* clsid = nullptr) : object_(object), clsid_(clsid) {}
  IDispatch* object() const { return object_; }
  const char* clsid() const { return clsid_; }

  // Raw call; throws CDispatchException when the object answers a failure.
  void invoke(DISPID id, uint16_t flags, Args& args, VARIANT* result);

  // Methods.
  int16_t call_i2(DISPID id);
  int16_t call_i2(DISPID id, Args& args);
  int32_t call_i4(DISPID id);
  int32_t call_i4(DISPID id, Args& args);
  std::string call_text(DISPID id);
  void call(DISPID id, Args& args);

  // Property gets.
  int16_t get_i2(DISPID id);
  int32_t get_i4(DISPID id);
  double get_r8(DISPID id);
  bool get_bool(DISPID id);
  std::string get_text(DISPID id);
  Ref get_object(DISPID id);  // a null Ref when the property holds no object
  Value get_value(DISPID id);

  // Property puts.
  void put_i2(DISPID id, int16_t v);
  void put_i4(DISPID id, int32_t v);
  void put_r8(DISPID id, double v);
  void put_bool(DISPID id, bool v);
  void put_text(DISPID id, const char* v);
  void put_object(DISPID id, IDispatch* v);
  void put_value(DISPID id, const VARIANT& v);

 private:
  IDispatch* object_ = nullptr;
  const char* clsid_ = nullptr;
};

// Converts a result to the kind wanted or throws CDispatchException(DISP_E_TYPEMISMATCH).
int32_t value_as_i4(const VARIANT& v, DISPID id);
double value_as_r8(const VARIANT& v, DISPID id);
std::string value_as_text(const VARIANT& v, DISPID id);

// A variant holding a one-dimensional byte array (lower bound 0) over
// `count` bytes the caller keeps: `descriptor` is filled and must outlive
// the variant, and nothing copies or frees the bytes. The variant is never
// cleared or destroyed.
VARIANT borrowed_bytes(SAFEARRAY& descriptor, const unsigned char* bytes, uint32_t count);

}  // namespace zurav::automation
