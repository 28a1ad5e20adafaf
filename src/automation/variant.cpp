// Variant values: clearing, copying and the conversions the control and the
// library need between numbers, booleans and strings.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zurav/automation.h"

IDispatch::~IDispatch() = default;

void VariantInit(VARIANT* value) {
  if (value == nullptr) return;
  value->vt = VT_EMPTY;
  value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
  value->dblVal = 0;
}

HRESULT VariantClear(VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  // A by-reference variant only points at storage that belongs to someone else, so nothing is
  // released and just the variant itself is reset.
  if ((value->vt & VT_BYREF) == 0) {
    if (value->vt & VT_ARRAY) {
      SafeArrayDestroy(value->parray);
    } else if (value->vt == VT_BSTR) {
      SysFreeString(value->bstrVal);
    } else if (value->vt == VT_DISPATCH) {
      if (value->pdispVal != nullptr) value->pdispVal->Release();
    }
  }
  VariantInit(value);
  return S_OK;
}

// Builds the full copy in a local before touching dest, so a failed allocation leaves dest as it
// was. A by-reference variant is copied as the same pointer, without duplicating what it refers
// to.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (dest == nullptr || src == nullptr) return E_POINTER;
  // Without this check, clearing dest would release the very value being copied.
  if (dest == src) return S_OK;
  VARIANT copy = *src;
  if ((src->vt & VT_BYREF) == 0) {
    if (src->vt & VT_ARRAY) {
      // The bitwise copy still names the source's array; it is reset so that the two variants
      // never share one.
      copy.parray = nullptr;
      if (src->parray != nullptr) {
        HRESULT hr = SafeArrayCopy(src->parray, &copy.parray);
        if (FAILED(hr)) return hr;
      }
    } else if (src->vt == VT_BSTR) {
      if (src->bstrVal != nullptr) {
        copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
        if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
      }
    } else if (src->vt == VT_DISPATCH) {
      if (src->pdispVal != nullptr) src->pdispVal->AddRef();
    }
  }
  // This comes after the AddRef above, so an object held by both variants does not lose its last
  // reference in between.
  VariantClear(dest);
  *dest = copy;
  return S_OK;
}

namespace {

// The value of a variant, following one level of reference, as a plain
// (non-reference) variant that shares the referenced storage's payload.
bool dereference(const VARIANT* src, VARIANT* out) {
  // The result borrows the source's string, object or array without a new reference, so it must
  // not be cleared.
  VariantInit(out);
  if ((src->vt & VT_BYREF) == 0) {
    *out = *src;
    return true;
  }
  if (src->byref == nullptr) return false;
  const VARTYPE base = src->vt & ~VT_BYREF;
  if (base & VT_ARRAY) {
    out->vt = base;
    out->parray = *src->pparray;
    return true;
  }
  switch (base) {
    case VT_UI1: out->bVal = *src->pbVal; break;
    case VT_I2: out->iVal = *src->piVal; break;
    case VT_I4: out->lVal = *src->plVal; break;
    case VT_R8: out->dblVal = *src->pdblVal; break;
    case VT_DATE: out->date = *src->pdate; break;
    case VT_BOOL: out->boolVal = *src->pboolVal; break;
    case VT_BSTR: out->bstrVal = *src->pbstrVal; break;
    case VT_DISPATCH: out->pdispVal = *src->ppdispVal; break;
    // The recursion also resolves a referenced variant that is itself a reference.
    case VT_VARIANT: return dereference(src->pvarVal, out);
    default: return false;
  }
  out->vt = base;
  return true;
}

bool as_double(const VARIANT& v, double* out) {
  switch (v.vt) {
    case VT_EMPTY: *out = 0; return true;
    case VT_UI1: *out = v.bVal; return true;
    case VT_I2: *out = v.iVal; return true;
    case VT_I4: *out = v.lVal; return true;
    case VT_R8: *out = v.dblVal; return true;
    case VT_DATE: *out = v.date; return true;
    // True counts as -1, the numeric value of VARIANT_TRUE, so a true boolean converts to the text
    // "-1".
    case VT_BOOL: *out = v.boolVal ? -1 : 0; return true;
    case VT_BSTR: {
      std::string ascii;
      for (uint32_t i = 0, n = SysStringLen(v.bstrVal); i < n; ++i) {
        // Text outside ASCII cannot be part of a number here, and the narrowing cast below would
        // mangle it.
        if (v.bstrVal[i] > 0x7f) return false;
        ascii.push_back(static_cast<char>(v.bstrVal[i]));
      }
      if (ascii.empty()) return false;
      char* end = nullptr;
      errno = 0;
      double d = std::strtod(ascii.c_str(), &end);
      // The whole text has to be one number in range: "12abc" stops at the a and is refused, and
      // "1e999" sets errno.
      if (errno != 0 || end == ascii.c_str() || *end != '\0') return false;
      *out = d;
      return true;
    }
    default: return false;
  }
}

// Rounds like the platform's conversions: to nearest, halves to even.
bool to_integer(double d, double lo, double hi, int64_t* out) {
  // A NaN would pass the range check below, since both comparisons are false, and converting it to
  // an integer is undefined.
  if (std::isnan(d)) return false;
  // Rounding comes before the range check, so for a byte 255.4 becomes 255 and fits, while 255.5
  // becomes 256 and overflows. 2.5 gives 2 and 3.5 gives 4.
  double r = std::nearbyint(d);
  if (r < lo || r > hi) return false;
  *out = static_cast<int64_t>(r);
  return true;
}

BSTR number_text(double d, bool integral) {
  std::string s;
  if (integral) {
    s = std::to_string(static_cast<long long>(d));
  } else {
    char buf[64];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
    std::snprintf(buf, sizeof buf, "%.15g", d);
    s = buf;
  }
  std::u16string w(s.begin(), s.end());
  return SysAllocStringLen(w.data(), static_cast<uint32_t>(w.size()));
}

}  // namespace

// Converts through a double unless the type already matches. The result is complete before dest is
// cleared, so dest may be the same variant as src, and a failure leaves it unchanged. The third
// argument is ignored.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, uint16_t, VARTYPE vt) {
  if (dest == nullptr || src == nullptr) return E_POINTER;
  VARIANT value;
  if (!dereference(src, &value)) return DISP_E_BADVARTYPE;
  VARIANT result;
  VariantInit(&result);
  if (value.vt == vt) {
    // The value is only borrowed from src, so the result needs a copy of its own.
    HRESULT hr = VariantCopy(&result, &value);
    if (FAILED(hr)) return hr;
  } else if (vt == VT_BSTR) {
    double d;
    if (!as_double(value, &d)) return DISP_E_TYPEMISMATCH;
    result.vt = VT_BSTR;
    // Doubles and dates keep their fraction; a date therefore becomes its serial number and not
    // calendar text.
    result.bstrVal = number_text(d, value.vt != VT_R8 && value.vt != VT_DATE);
    if (result.bstrVal == nullptr) return E_OUTOFMEMORY;
  } else {
    double d;
    if (!as_double(value, &d)) return DISP_E_TYPEMISMATCH;
    int64_t n = 0;
    switch (vt) {
      case VT_UI1:
        if (!to_integer(d, 0, 255, &n)) return DISP_E_OVERFLOW;
        result.bVal = static_cast<uint8_t>(n);
        break;
      case VT_I2:
        if (!to_integer(d, INT16_MIN, INT16_MAX, &n)) return DISP_E_OVERFLOW;
        result.iVal = static_cast<int16_t>(n);
        break;
      case VT_I4:
        if (!to_integer(d, INT32_MIN, INT32_MAX, &n)) return DISP_E_OVERFLOW;
        result.lVal = static_cast<int32_t>(n);
        break;
      case VT_R8: result.dblVal = d; break;
      case VT_DATE: result.date = d; break;
      case VT_BOOL: result.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
      default: return DISP_E_BADVARTYPE;
    }
    result.vt = vt;
  }
  VariantClear(dest);
  *dest = result;
  return S_OK;
}
