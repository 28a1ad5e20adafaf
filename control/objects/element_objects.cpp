// Walking the objects of a put array, handing out new arrays of new objects,
// and reading the properties of element objects through their members.
#include "objects/element_objects.h"

#include <new>

#include "objects/object_array.h"
#include "text/utf.h"

namespace zurav::control {

HRESULT each_object(SAFEARRAY* array, const std::function<HRESULT(IDispatch*)>& each) {
  const int32_t low = array->rgsabound[0].lLbound;
  const int32_t count = static_cast<int32_t>(array->rgsabound[0].cElements);
  for (int32_t i = low; i < low + count; ++i) {
    IDispatch* object = nullptr;
    if (FAILED(array_object(array, i, &object))) return DISP_E_TYPEMISMATCH;
    if (object == nullptr) continue;
    HRESULT hr = S_OK;
    try {
      hr = each(object);
    } catch (...) {
      object->Release();
      throw;
    }
    object->Release();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

SAFEARRAY* new_object_array(const ClassDef& def, std::size_t count,
                            const std::function<void(Object&, std::size_t)>& fill) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<uint32_t>(count));
  if (array == nullptr) return nullptr;
  try {
    for (std::size_t i = 0; i < count; ++i) {
      Object* object = make_object(def);
      HRESULT hr = S_OK;
      try {
        fill(*object, i);
        const int32_t index = static_cast<int32_t>(i);
        hr = SafeArrayPutElement(array, &index, static_cast<IDispatch*>(object));
      } catch (...) {
        object->Release();
        throw;
      }
      object->Release();  // the array holds its own reference
      if (FAILED(hr)) {
        SafeArrayDestroy(array);
        return nullptr;
      }
    }
  } catch (const std::bad_alloc&) {
    // Nothing half-made is handed out: the array releases the objects it holds.
    SafeArrayDestroy(array);
    return nullptr;
  }
  return array;
}

void result_array(Call& call, VARTYPE vt, SAFEARRAY* array) {
  VARIANT answer;
  VariantInit(&answer);
  answer.vt = static_cast<VARTYPE>(VT_ARRAY | vt);
  answer.parray = array;
  set_result(call, answer);
}

HRESULT read_number(IDispatch* object, DISPID id, int64_t* out) {
  DISPPARAMS none{nullptr, 0};
  VARIANT got;
  VariantInit(&got);
  HRESULT hr = object->Invoke(id, DISPATCH_PROPERTYGET, &none, &got);
  if (SUCCEEDED(hr)) {
    VARIANT number;
    hr = coerce(got, VT_I4, &number);
    if (SUCCEEDED(hr)) *out = number.lVal;
  }
  VariantClear(&got);
  return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
}

HRESULT read_text(IDispatch* object, DISPID id, std::string* out) {
  DISPPARAMS none{nullptr, 0};
  VARIANT got;
  VariantInit(&got);
  HRESULT hr = object->Invoke(id, DISPATCH_PROPERTYGET, &none, &got);
  if (SUCCEEDED(hr) && got.vt == VT_BSTR) {
    *out = utf8_from_bstr(got.bstrVal);
  } else if (SUCCEEDED(hr) && got.vt == VT_EMPTY) {
    out->clear();
  } else if (SUCCEEDED(hr)) {
    hr = DISP_E_TYPEMISMATCH;
  }
  VariantClear(&got);
  return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
}

}  // namespace zurav::control
