// Reading arrays of objects out of automation arguments.
#include "objects/object_array.h"

namespace zurav::control {

HRESULT object_array(const VARIANT& a, SAFEARRAY** out) {
  *out = nullptr;
  const VARIANT* value = &a;
  // One level of variant reference is followed. With a null pvarVal the argument itself stays
  // selected and is refused below, because pparray shares the union and is null too.
  if (a.vt == (VT_BYREF | VT_VARIANT) && a.pvarVal != nullptr) value = a.pvarVal;
  VARTYPE vt = value->vt;
  SAFEARRAY* array = nullptr;
  if ((vt & VT_BYREF) != 0) {
    if (value->pparray == nullptr) return DISP_E_TYPEMISMATCH;
    array = *value->pparray;
    vt = static_cast<VARTYPE>(vt & ~VT_BYREF);
  } else {
    array = value->parray;
  }
  if (vt == VT_EMPTY || vt == VT_NULL) return S_OK;
  if (vt != (VT_ARRAY | VT_DISPATCH) && vt != (VT_ARRAY | VT_VARIANT)) return DISP_E_TYPEMISMATCH;
  if (array == nullptr) return S_OK;
  if (array->cDims != 1) return DISP_E_TYPEMISMATCH;
  *out = array;
  return S_OK;
}

HRESULT array_object(SAFEARRAY* array, int32_t i, IDispatch** object) {
  *object = nullptr;
  // SafeArrayGetElement hands out its own reference to the object, so nothing is added here.
  if (array->vt == VT_DISPATCH) return SafeArrayGetElement(array, &i, object);
  VARIANT element;
  VariantInit(&element);
  HRESULT hr = SafeArrayGetElement(array, &i, &element);
  if (FAILED(hr)) return hr;
  if (element.vt == VT_DISPATCH) {
    *object = element.pdispVal;
    // The reference now belongs to the caller. Emptying the local variant without releasing keeps
    // the VariantClear below from dropping that reference.
    VariantInit(&element);
  } else if (element.vt != VT_EMPTY && element.vt != VT_NULL) {
    hr = DISP_E_TYPEMISMATCH;
  }
  VariantClear(&element);
  return hr;
}

}  // namespace zurav::control
