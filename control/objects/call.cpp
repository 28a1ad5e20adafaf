// Reading the arguments of a call and writing its results and out
// arguments, for the generic Invoke and the classes' own code.
#include "objects/call.h"

#include <cstring>

#include "text/date_text.h"
#include "text/utf.h"

namespace zurav::control {

namespace {

// The value behind a by-reference variant of kind `vt` (or of VT_VARIANT).
VARIANT* out_target(const Call& call, uint32_t i, VARTYPE vt, HRESULT* hr) {
  if (i >= call.count()) {
    *hr = DISP_E_BADPARAMCOUNT;
    return nullptr;
  }
  VARIANT& a = call.params->rgvarg[i];
  if (a.vt == (VT_BYREF | vt) && a.byref != nullptr) return &a;
  if (a.vt == (VT_BYREF | VT_VARIANT) && a.pvarVal != nullptr) return a.pvarVal;
  *hr = DISP_E_TYPEMISMATCH;
  return nullptr;
}

// Writes an out argument of kind `vt`: through the reference, or into the
// VT_VARIANT it refers to (`store(target, by_reference)`).
template <class Store>
HRESULT write_out(const Call& call, uint32_t i, VARTYPE vt, Store&& store) {
  HRESULT hr = S_OK;
  VARIANT* target = out_target(call, i, vt, &hr);
  if (target == nullptr) return hr;
  const bool by_ref = target->vt == (VT_BYREF | vt);
  if (!by_ref) {
    VariantClear(target);
    target->vt = vt;
  }
  store(*target, by_ref);
  return S_OK;
}

}  // namespace

HRESULT coerce(const VARIANT& in, VARTYPE vt, VARIANT* out) {
  VariantInit(out);
  return VariantChangeType(out, &in, 0, vt);
}

// `text` as UTF-8 into `utf8`: a short ASCII text (keys, names) is copied
// as it is, without a conversion.
void assign_text(BSTR text, std::string* utf8) {
  const uint32_t length = text == nullptr ? 0 : SysStringLen(text);
  if (length <= 32) {
    char ascii[32];
    uint32_t i = 0;
    while (i < length && text[i] < 0x80) {
      ascii[i] = static_cast<char>(text[i]);
      ++i;
    }
    if (i == length) {
      utf8->assign(ascii, length);
      return;
    }
  }
  *utf8 = utf8_from_bstr(text);
}

// The value of argument i as the readers see it: VT_EMPTY and VT_NULL are
// no value (*none), a by-reference value of kind `vt` is the value it
// refers to (a null reference is a type mismatch), and a VT_VARIANT by
// reference is the variant it holds, looked at the same way when
// `into_variant`. Anything else is given back as it is.
const VARIANT* value_of(const VARIANT& a, VARTYPE vt, bool into_variant, bool* none, HRESULT* hr) {
  *none = false;
  *hr = S_OK;
  const VARIANT* v = &a;
  if (into_variant && a.vt == (VT_BYREF | VT_VARIANT)) {
    if (a.pvarVal == nullptr) {
      *hr = DISP_E_TYPEMISMATCH;
      return nullptr;
    }
    v = a.pvarVal;
  }
  if (v->vt == VT_EMPTY || v->vt == VT_NULL) {
    *none = true;
    return v;
  }
  if (v->vt == (VT_BYREF | vt) && v->byref == nullptr) {
    *hr = DISP_E_TYPEMISMATCH;
    return nullptr;
  }
  return v;
}

HRESULT arg_object(const Call& call, uint32_t i, IDispatch** out) {
  *out = nullptr;
  if (i >= call.count()) return S_OK;
  bool none = false;
  HRESULT hr = S_OK;
  const VARIANT* v = value_of(call.arg(i), VT_DISPATCH, true, &none, &hr);
  if (v == nullptr || none) return hr;
  if (v->vt == VT_DISPATCH) {
    *out = v->pdispVal;
    return S_OK;
  }
  // A dispatch by reference is taken as such, not inside a variant.
  if (v == &call.arg(i) && v->vt == (VT_BYREF | VT_DISPATCH)) {
    *out = *v->ppdispVal;
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

void set_result(Call& call, const VARIANT& value) {
  if (call.result == nullptr) {
    VARIANT copy = value;
    VariantClear(&copy);
    return;
  }
  VariantClear(call.result);
  *call.result = value;
}

// Sets every by-reference argument to zero / the empty text: what a member
// answered by the fault plan delivers.
void zero_out_arguments(Call& call) {
  for (uint32_t i = 0; i < call.count(); ++i) {
    VARIANT& a = call.params->rgvarg[i];
    if ((a.vt & VT_BYREF) == 0 || a.byref == nullptr) continue;
    switch (a.vt & ~VT_BYREF) {
      case VT_I2: *a.piVal = 0; break;
      case VT_I4: *a.plVal = 0; break;
      case VT_BOOL: *a.pboolVal = VARIANT_FALSE; break;
      case VT_R8: *a.pdblVal = 0; break;
      case VT_BSTR: *a.pbstrVal = nullptr; break;
      case VT_VARIANT: VariantClear(a.pvarVal); break;
      default: break;
    }
  }
}

// --- Arguments and results ------------------------------------------------------

HRESULT arg_i2(const Call& call, uint32_t i, int16_t* out) {
  if (i >= call.count()) return DISP_E_BADPARAMCOUNT;
  VARIANT v;
  const HRESULT hr = coerce(call.arg(i), VT_I2, &v);
  if (FAILED(hr)) return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
  *out = v.iVal;
  return S_OK;
}

HRESULT arg_i4(const Call& call, uint32_t i, int32_t* out) {
  if (i >= call.count()) return DISP_E_BADPARAMCOUNT;
  // The kind most calls pass needs no conversion.
  const VARIANT& a = call.arg(i);
  if (a.vt == VT_I4) {
    *out = a.lVal;
    return S_OK;
  }
  if (a.vt == (VT_BYREF | VT_I4) && a.plVal != nullptr) {
    *out = *a.plVal;
    return S_OK;
  }
  VARIANT v;
  const HRESULT hr = coerce(call.arg(i), VT_I4, &v);
  if (FAILED(hr)) return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
  *out = v.lVal;
  return S_OK;
}

HRESULT arg_text(const Call& call, uint32_t i, std::string* utf8) {
  utf8->clear();
  if (i >= call.count()) return S_OK;
  bool none = false;
  HRESULT hr = S_OK;
  const VARIANT* v = value_of(call.arg(i), VT_BSTR, false, &none, &hr);
  if (v == nullptr || none) return hr;
  if (v->vt == VT_BSTR || v->vt == (VT_BYREF | VT_BSTR)) {
    assign_text(v->vt == VT_BSTR ? v->bstrVal : *v->pbstrVal, utf8);
    return S_OK;
  }
  VARIANT text;
  if (FAILED(coerce(*v, VT_BSTR, &text))) return DISP_E_TYPEMISMATCH;
  *utf8 = utf8_from_bstr(text.bstrVal);
  VariantClear(&text);
  return S_OK;
}

bool arg_decodes(const Call& call, uint32_t i) {
  if (i >= call.count()) return true;
  bool none = false;
  HRESULT hr = S_OK;
  const VARIANT* v = value_of(call.arg(i), VT_BSTR, false, &none, &hr);
  if (v == nullptr || none) return true;
  if (v->vt == VT_BSTR) return bstr_decodes(v->bstrVal);
  if (v->vt == (VT_BYREF | VT_BSTR)) return bstr_decodes(*v->pbstrVal);
  return true;
}

HRESULT arg_r8(const Call& call, uint32_t i, double* out) {
  *out = 0.0;
  if (i >= call.count()) return DISP_E_BADPARAMCOUNT;
  VARIANT v;
  const HRESULT hr = coerce(call.arg(i), VT_R8, &v);
  if (SUCCEEDED(hr)) *out = v.dblVal;
  return hr;
}

HRESULT arg_date(const Call& call, uint32_t i, double* out, bool* is_date, std::string* text) {
  *out = 0.0;
  *is_date = true;
  text->clear();
  if (i >= call.count()) return DISP_E_BADPARAMCOUNT;
  const VARIANT& a = call.arg(i);
  const VARIANT& inner = a.vt == (VT_BYREF | VT_VARIANT) && a.pvarVal != nullptr ? *a.pvarVal : a;
  if ((inner.vt & VT_TYPEMASK) != VT_BSTR) {
    VARIANT v;
    const HRESULT hr = coerce(inner, VT_DATE, &v);
    if (SUCCEEDED(hr)) *out = v.date;
    return hr;
  }
  const HRESULT hr = arg_text(call, i, text);
  if (FAILED(hr)) return hr;
  *is_date = automation_date_from_text(*text, out);
  if (!*is_date) *out = 0.0;
  return S_OK;
}

HRESULT arg_bytes(const Call& call, uint32_t i, const uint8_t** data, std::size_t* size) {
  *data = nullptr;
  *size = 0;
  if (i >= call.count()) return DISP_E_BADPARAMCOUNT;
  const VARIANT& value = call.arg(i);
  const VARIANT& v =
      value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal != nullptr ? *value.pvarVal : value;
  if (v.vt == VT_EMPTY) return S_OK;
  SAFEARRAY* array = nullptr;
  if (v.vt == (VT_ARRAY | VT_UI1)) array = v.parray;
  if (v.vt == (VT_BYREF | VT_ARRAY | VT_UI1) && v.pparray != nullptr) array = *v.pparray;
  if (array == nullptr || array->cDims != 1 || array->cbElements != 1) return DISP_E_TYPEMISMATCH;
  *data = static_cast<const uint8_t*>(array->pvData);
  *size = array->rgsabound[0].cElements;
  return *size == 0 || *data != nullptr ? S_OK : DISP_E_TYPEMISMATCH;
}

HRESULT out_i4(const Call& call, uint32_t i, int32_t value) {
  return write_out(call, i, VT_I4,
                   [&](VARIANT& t, bool by_ref) { (by_ref ? *t.plVal : t.lVal) = value; });
}

HRESULT out_bool(const Call& call, uint32_t i, bool value) {
  const VARIANT_BOOL b = value ? VARIANT_TRUE : VARIANT_FALSE;
  return write_out(call, i, VT_BOOL,
                   [&](VARIANT& t, bool by_ref) { (by_ref ? *t.pboolVal : t.boolVal) = b; });
}

HRESULT out_text(const Call& call, uint32_t i, const std::string& utf8) {
  HRESULT hr = S_OK;
  VARIANT* target = out_target(call, i, VT_BSTR, &hr);
  if (target == nullptr) return hr;
  BSTR text = bstr_from_utf8(utf8);
  if (text == nullptr) return E_OUTOFMEMORY;
  if (target->vt == (VT_BYREF | VT_BSTR)) {
    // An out argument: whatever the caller's variable held is not ours to free.
    *target->pbstrVal = text;
  } else {
    VariantClear(target);
    target->vt = VT_BSTR;
    target->bstrVal = text;
  }
  return S_OK;
}

HRESULT out_i2(const Call& call, uint32_t i, int16_t value) {
  return write_out(call, i, VT_I2,
                   [&](VARIANT& t, bool by_ref) { (by_ref ? *t.piVal : t.iVal) = value; });
}

HRESULT out_r8(const Call& call, uint32_t i, double value) {
  return write_out(call, i, VT_R8,
                   [&](VARIANT& t, bool by_ref) { (by_ref ? *t.pdblVal : t.dblVal) = value; });
}

HRESULT out_date(const Call& call, uint32_t i, double automation_date, const std::string& text) {
  if (i >= call.count()) return DISP_E_BADPARAMCOUNT;
  VARIANT& a = call.params->rgvarg[i];
  if (a.vt == (VT_BYREF | VT_DATE) && a.pdate != nullptr) {
    *a.pdate = automation_date;
    return S_OK;
  }
  if (a.vt == (VT_BYREF | VT_R8)) return out_r8(call, i, automation_date);
  return out_text(call, i, text);
}

HRESULT out_bytes(const Call& call, uint32_t i, const std::vector<uint8_t>& bytes) {
  if (i >= call.count()) return DISP_E_BADPARAMCOUNT;
  VARIANT& a = call.params->rgvarg[i];
  const bool in_variant = a.vt == (VT_BYREF | VT_VARIANT) && a.pvarVal != nullptr;
  const bool in_array = a.vt == (VT_BYREF | VT_ARRAY | VT_UI1) && a.pparray != nullptr;
  if (!in_variant && !in_array) return DISP_E_TYPEMISMATCH;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<uint32_t>(bytes.size()));
  if (array == nullptr) return E_OUTOFMEMORY;
  if (!bytes.empty()) {
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
      SafeArrayDestroy(array);
      return E_OUTOFMEMORY;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
  }
  if (in_array) {
    // An out argument: whatever array the caller's variable held is not ours to free.
    *a.pparray = array;
    return S_OK;
  }
  VariantClear(a.pvarVal);
  a.pvarVal->vt = VT_ARRAY | VT_UI1;
  a.pvarVal->parray = array;
  return S_OK;
}

bool by_reference(const Call& call, uint32_t i) {
  return i < call.count() && (call.arg(i).vt & VT_BYREF) != 0 && call.arg(i).byref != nullptr;
}

void result_i2(Call& call, int16_t value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = value;
  set_result(call, v);
}

void result_i4(Call& call, int32_t value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  set_result(call, v);
}

void result_text(Call& call, const std::string& utf8) {
  if (call.result == nullptr) return;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = bstr_from_utf8(utf8);
  set_result(call, v);
}

void result_object(Call& call, IDispatch* object) {
  VARIANT v;
  VariantInit(&v);
  if (object != nullptr) {
    v.vt = VT_DISPATCH;
    v.pdispVal = object;
  }
  set_result(call, v);
}

}  // namespace zurav::control
