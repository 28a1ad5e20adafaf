/*
 * Carries calls by dispatch id to an automation object and brings the results back as plain C++
 * values. Args collects the arguments as variants, Driver::invoke passes them to the object, and a
 * Value receives the result and clears itself; the value_as_ functions then convert it. Methods,
 * property gets and puts all go through invoke, so a failure result from the object becomes a
 * CDispatchException in one place. Ownership follows the variants: what Args holds is released
 * with the list, while by-reference arguments point to memory of the caller, which must stay valid
 * during the call.
 */
#include "automation/driver.h"

#include <cstdio>
#include <optional>
#include <string>

#include "text/text.h"

namespace zurav::automation {

BSTR to_bstr(const char* text) {
  if (text == nullptr || *text == '\0') return nullptr;
  // A text that does not decode is never passed on with replacement
  // characters; the record writer refuses such fields before any put.
  const std::optional<std::u16string> wide = zurav::text::to_utf16(text);
  if (!wide) {
    throw CDispatchException(E_INVALIDARG, 0,
                             "a text does not decode in code page " +
                                 std::to_string(zurav::text::code_page()));
  }
  return SysAllocStringLen(wide->data(), static_cast<uint32_t>(wide->size()));
}

std::string from_bstr(BSTR text) {
  if (text == nullptr) return {};
  // Uses the stored length and not the terminator, so characters after an embedded zero are passed
  // on too.
  return zurav::text::from_utf16(std::u16string_view(text, SysStringLen(text)));
}

Args::~Args() {
  // Frees the strings and releases the objects held. By-reference entries own nothing, so the
  // caller's output variables keep what the call wrote.
  for (VARIANT& v : values_) VariantClear(&v);
}

// The returned reference is good only until the next add, because the vector may move its elements
// when it grows.
VARIANT& Args::add() {
  values_.emplace_back();
  VariantInit(&values_.back());
  return values_.back();
}

Args& Args::i2(int16_t v) { VARIANT& a = add(); a.vt = VT_I2; a.iVal = v; return *this; }
Args& Args::i4(int32_t v) { VARIANT& a = add(); a.vt = VT_I4; a.lVal = v; return *this; }
Args& Args::r8(double v) { VARIANT& a = add(); a.vt = VT_R8; a.dblVal = v; return *this; }
Args& Args::date(double v) { VARIANT& a = add(); a.vt = VT_DATE; a.date = v; return *this; }
Args& Args::boolean(bool v) {
  VARIANT& a = add();
  a.vt = VT_BOOL;
  a.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  return *this;
}
Args& Args::text(const char* v) {
  // Converted before the entry is added, so a text that does not decode throws and leaves the list
  // as it was.
  BSTR s = to_bstr(v);
  VARIANT& a = add();
  a.vt = VT_BSTR;
  a.bstrVal = s;
  return *this;
}
Args& Args::absent_text() { VARIANT& a = add(); a.vt = VT_BSTR; a.bstrVal = nullptr; return *this; }
Args& Args::object(IDispatch* v) {
  // Balanced by the VariantClear in the destructor; the caller's own reference is not used up.
  if (v != nullptr) v->AddRef();
  VARIANT& a = add();
  a.vt = VT_DISPATCH;
  a.pdispVal = v;
  return *this;
}
Args& Args::variant(const VARIANT& v) {
  VARIANT& a = add();
  if (FAILED(VariantCopy(&a, &v))) throw CDispatchException(E_OUTOFMEMORY, 0, "cannot copy an argument");
  return *this;
}
Args& Args::out_i2(int16_t* where) { VARIANT& a = add(); a.vt = VT_BYREF | VT_I2; a.piVal = where; return *this; }
Args& Args::out_i4(int32_t* where) { VARIANT& a = add(); a.vt = VT_BYREF | VT_I4; a.plVal = where; return *this; }
Args& Args::out_r8(double* where) { VARIANT& a = add(); a.vt = VT_BYREF | VT_R8; a.pdblVal = where; return *this; }
// The argument still takes its place in the list, so those after it keep their positions.
Args& Args::omitted() { VARIANT& a = add(); a.vt = VT_ERROR; a.scode = DISP_E_PARAMNOTFOUND; return *this; }
Args& Args::out_bool(VARIANT_BOOL* where) { VARIANT& a = add(); a.vt = VT_BYREF | VT_BOOL; a.pboolVal = where; return *this; }
Args& Args::out_text(BSTR* where) { VARIANT& a = add(); a.vt = VT_BYREF | VT_BSTR; a.pbstrVal = where; return *this; }
Args& Args::out_variant(VARIANT* where) { VARIANT& a = add(); a.vt = VT_BYREF | VT_VARIANT; a.pvarVal = where; return *this; }

Args& Args::bytes(void* where) {
  VARIANT& a = add();
  a.vt = VT_BYREF | VT_UI1;
  a.pbVal = static_cast<uint8_t*>(where);
  return *this;
}
// The result points into the vector, so it must be taken after the last argument is added and used
// while the list lives. The first argument added is rgvarg[0], unlike Windows automation, which
// passes arguments in reverse.
DISPPARAMS Args::params() {
  DISPPARAMS p;
  p.rgvarg = values_.empty() ? nullptr : values_.data();
  p.cArgs = static_cast<uint32_t>(values_.size());
  return p;
}

namespace {

// A code without a text of its own keeps the general wording; its eight hexadecimal digits are in
// the message either way.
std::string describe(HRESULT hr, DISPID id) {
  const char* what = "the call failed";
  switch (hr) {
    case DISP_E_MEMBERNOTFOUND: what = "the object has no such member"; break;
    case DISP_E_TYPEMISMATCH: what = "an argument or result has the wrong type"; break;
    case DISP_E_BADPARAMCOUNT: what = "wrong number of arguments"; break;
    case DISP_E_PARAMNOTFOUND: what = "a required argument is missing"; break;
    case DISP_E_OVERFLOW: what = "a value is out of range"; break;
    case E_OUTOFMEMORY: what = "out of memory"; break;
    default: break;
  }
  char code[16];
  std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(hr));
  return std::string("automation error ") + code + " on member " + std::to_string(id) + ": " + what;
}

}  // namespace

void Driver::invoke(DISPID id, uint16_t flags, Args& args, VARIANT* result) {
  if (object_ == nullptr) throw CDispatchException(E_POINTER, id, "automation call on no object");
  DISPPARAMS p = args.params();
  const HRESULT hr = object_->Invoke(id, flags, &p, result);
  if (FAILED(hr)) {
    // The object may have filled the result before failing, so it is emptied before the throw.
    // Puts pass no result, hence the null test.
    if (result != nullptr) VariantClear(result);
    throw CDispatchException(hr, id, describe(hr, id));
  }
}

int32_t value_as_i4(const VARIANT& v, DISPID id) {
  // The kinds a status comes in need no conversion.
  if (v.vt == VT_I2) return v.iVal;
  if (v.vt == VT_I4) return v.lVal;
  VARIANT out;
  VariantInit(&out);
  HRESULT hr = VariantChangeType(&out, &v, 0, VT_I4);
  // Any failed conversion is reported as a type mismatch, whatever its cause: a VT_R8 of 1e12
  // overflows VT_I4, yet the caller sees DISP_E_TYPEMISMATCH.
  if (FAILED(hr)) throw CDispatchException(DISP_E_TYPEMISMATCH, id, describe(DISP_E_TYPEMISMATCH, id));
  return out.lVal;
}

double value_as_r8(const VARIANT& v, DISPID id) {
  VARIANT out;
  VariantInit(&out);
  HRESULT hr = VariantChangeType(&out, &v, 0, VT_R8);
  if (FAILED(hr)) throw CDispatchException(DISP_E_TYPEMISMATCH, id, describe(DISP_E_TYPEMISMATCH, id));
  return out.dblVal;
}

std::string value_as_text(const VARIANT& v, DISPID id) {
  // Strings held directly or by reference are read in place and stay with their owner. Only the
  // string made by the conversion below belongs to this function and is cleared here.
  if (v.vt == VT_BSTR) return from_bstr(v.bstrVal);
  if (v.vt == (VT_BYREF | VT_BSTR)) return from_bstr(*v.pbstrVal);
  if (v.vt == VT_EMPTY || v.vt == VT_NULL) return {};
  VARIANT out;
  VariantInit(&out);
  if (FAILED(VariantChangeType(&out, &v, 0, VT_BSTR))) {
    throw CDispatchException(DISP_E_TYPEMISMATCH, id, describe(DISP_E_TYPEMISMATCH, id));
  }
  std::string s = from_bstr(out.bstrVal);
  VariantClear(&out);
  return s;
}

int16_t Driver::call_i2(DISPID id) { Args a; return call_i2(id, a); }
int16_t Driver::call_i2(DISPID id, Args& args) {
  Value r;
  invoke(id, DISPATCH_METHOD, args, &r);
  // Read through the 32-bit conversion first, so an object may return its status as VT_I2, VT_I4
  // or another convertible kind.
  return static_cast<int16_t>(value_as_i4(r.get(), id));
}
int32_t Driver::call_i4(DISPID id) { Args a; return call_i4(id, a); }
int32_t Driver::call_i4(DISPID id, Args& args) {
  Value r;
  invoke(id, DISPATCH_METHOD, args, &r);
  return value_as_i4(r.get(), id);
}
std::string Driver::call_text(DISPID id) {
  Args a;
  Value r;
  invoke(id, DISPATCH_METHOD, a, &r);
  return value_as_text(r.get(), id);
}
void Driver::call(DISPID id, Args& args) {
  // The result is received although nobody reads it, so that a string or object returned by the
  // member is released.
  Value r;
  invoke(id, DISPATCH_METHOD, args, &r);
}

Value Driver::get_value(DISPID id) {
  Args a;
  Value r;
  invoke(id, DISPATCH_PROPERTYGET, a, &r);
  // Leaves by move, which empties the source, so the content is cleared once only.
  return r;
}
// The temporary Value lives until the end of the full expression, so the variant is still valid
// while it is converted.
int16_t Driver::get_i2(DISPID id) { return static_cast<int16_t>(value_as_i4(get_value(id).get(), id)); }
int32_t Driver::get_i4(DISPID id) { return value_as_i4(get_value(id).get(), id); }
double Driver::get_r8(DISPID id) { return value_as_r8(get_value(id).get(), id); }
// True arrives as -1 from a VT_BOOL and may be 1 from a number, so the test is for nonzero.
bool Driver::get_bool(DISPID id) { return value_as_i4(get_value(id).get(), id) != 0; }
std::string Driver::get_text(DISPID id) { return value_as_text(get_value(id).get(), id); }
Ref Driver::get_object(DISPID id) {
  Value v = get_value(id);
  if (v.get().vt == VT_DISPATCH) {
    IDispatch* o = v.get().pdispVal;
    v.get().pdispVal = nullptr;  // the reference moves to the Ref
    // Emptying the variant keeps the destructor of v from releasing the reference that the Ref now
    // holds.
    v.get().vt = VT_EMPTY;
    return Ref::adopt(o);
  }
  // A property without a value counts as no object; any other kind, such as a number, is an error.
  if (v.get().vt == VT_EMPTY || v.get().vt == VT_NULL) return Ref();
  throw CDispatchException(DISP_E_TYPEMISMATCH, id, describe(DISP_E_TYPEMISMATCH, id));
}

// A put sends the new value as its single argument and expects no result.
void Driver::put_i2(DISPID id, int16_t v) { Args a; a.i2(v); invoke(id, DISPATCH_PROPERTYPUT, a, nullptr); }
void Driver::put_i4(DISPID id, int32_t v) { Args a; a.i4(v); invoke(id, DISPATCH_PROPERTYPUT, a, nullptr); }
void Driver::put_r8(DISPID id, double v) { Args a; a.r8(v); invoke(id, DISPATCH_PROPERTYPUT, a, nullptr); }
void Driver::put_bool(DISPID id, bool v) { Args a; a.boolean(v); invoke(id, DISPATCH_PROPERTYPUT, a, nullptr); }
void Driver::put_text(DISPID id, const char* v) { Args a; a.text(v); invoke(id, DISPATCH_PROPERTYPUT, a, nullptr); }
// The list's reference ends with this call, so an object that keeps v must take its own.
void Driver::put_object(DISPID id, IDispatch* v) { Args a; a.object(v); invoke(id, DISPATCH_PROPERTYPUT, a, nullptr); }
void Driver::put_value(DISPID id, const VARIANT& v) { Args a; a.variant(v); invoke(id, DISPATCH_PROPERTYPUT, a, nullptr); }

VARIANT borrowed_bytes(SAFEARRAY& descriptor, const unsigned char* bytes, uint32_t count) {
  // Resets every field first, so a descriptor used before brings no old lock count or flags along.
  descriptor = SAFEARRAY{};
  descriptor.cDims = 1;
  descriptor.fFeatures = FADF_FIXEDSIZE | FADF_HAVEVARTYPE;
  descriptor.cbElements = 1;
  descriptor.vt = VT_UI1;
  // The cast is needed because pvData is not const; nothing here writes to the bytes.
  descriptor.pvData = const_cast<unsigned char*>(bytes);
  // With lower bound 0, a count of 3 gives the indices 0 to 2.
  descriptor.rgsabound[0].cElements = count;
  descriptor.rgsabound[0].lLbound = 0;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = &descriptor;
  return v;
}

}  // namespace zurav::automation
