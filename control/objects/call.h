// One call of Invoke as a member's code sees it, with the readers of its
// arguments and the writers of its results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/class_def.h"
#include "zurav/automation.h"

namespace zurav::control {

// One call of Invoke, as a member's code sees it.
struct Call {
  uint16_t flags;
  DISPPARAMS* params;
  VARIANT* result;
  const Member* member;

  uint32_t count() const { return params->cArgs; }
  const VARIANT& arg(uint32_t i) const { return params->rgvarg[i]; }
};

// Argument readers: S_OK, or DISP_E_TYPEMISMATCH / DISP_E_OVERFLOW for an
// argument of the wrong kind. A missing, empty or null text argument is the
// empty text.
HRESULT arg_i2(const Call& call, uint32_t i, int16_t* out);
HRESULT arg_i4(const Call& call, uint32_t i, int32_t* out);
HRESULT arg_text(const Call& call, uint32_t i, std::string* utf8);
// Whether a text argument decodes: false when it holds half of a UTF-16
// surrogate pair (any other argument decodes).
bool arg_decodes(const Call& call, uint32_t i);
// A number as VT_R8 (the automation failure of the conversion as it is).
HRESULT arg_r8(const Call& call, uint32_t i, double* out);
// An automation date, or a date text year-month-day ("2009-3-7"; empty: no
// date, 0.0). A text that is not a date sets *is_date false and *text to it.
HRESULT arg_date(const Call& call, uint32_t i, double* out, bool* is_date, std::string* text);
// A one-dimensional array of bytes (VT_ARRAY | VT_UI1, by value, by
// reference or in a VT_VARIANT by reference); VT_EMPTY is no bytes. The
// bytes stay the caller's.
HRESULT arg_bytes(const Call& call, uint32_t i, const uint8_t** data, std::size_t* size);
// Out arguments: by-reference variants of the kind, or of VT_VARIANT.
HRESULT out_i4(const Call& call, uint32_t i, int32_t value);
HRESULT out_bool(const Call& call, uint32_t i, bool value);
HRESULT out_text(const Call& call, uint32_t i, const std::string& utf8);
HRESULT out_i2(const Call& call, uint32_t i, int16_t value);
HRESULT out_r8(const Call& call, uint32_t i, double value);
// A date out argument: by reference to a BSTR it receives `text` (the
// year-month-day text), to a VT_DATE or VT_R8 the automation date; a
// VT_VARIANT receives the text.
HRESULT out_date(const Call& call, uint32_t i, double automation_date, const std::string& text);
// A variant out argument receiving a one-dimensional array of bytes
// (VT_ARRAY | VT_UI1, lower bound 0).
HRESULT out_bytes(const Call& call, uint32_t i, const std::vector<uint8_t>& bytes);
// Whether argument i is passed by reference (a value the member may write back).
bool by_reference(const Call& call, uint32_t i);
// Whether argument i is passed as omitted (VT_ERROR holding
// DISP_E_PARAMNOTFOUND), the automation form of an optional argument left out.
inline bool omitted(const Call& call, uint32_t i) {
  return i < call.count() && call.arg(i).vt == VT_ERROR && call.arg(i).scode == DISP_E_PARAMNOTFOUND;
}
// Results (ignored when the caller passed no result variant).
void result_i2(Call& call, int16_t value);
void result_i4(Call& call, int32_t value);
void result_text(Call& call, const std::string& utf8);
// Hands `object`'s reference (or VT_EMPTY for null) to the caller.
void result_object(Call& call, IDispatch* object);

// Converts `in` to kind `vt` (VariantChangeType); `out` is initialised first.
HRESULT coerce(const VARIANT& in, VARTYPE vt, VARIANT* out);
// The object in an object argument: VT_DISPATCH (or by reference); an
// empty, null or missing value is no object.
HRESULT arg_object(const Call& call, uint32_t i, IDispatch** out);
// Hands `value` to the caller's result variant (or clears it when there is none).
void set_result(Call& call, const VARIANT& value);
// Sets every by-reference argument to zero / the empty text.
void zero_out_arguments(Call& call);

}  // namespace zurav::control
