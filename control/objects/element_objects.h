// The element objects of the classes with attached lists
// (IPredUserFields.Values, the lists of IDesign): walking the objects of a
// put array (object_array.h finds the array), handing out a new array of new
// objects of one class, and reading an element's properties.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "objects/object.h"
#include "objects/object_array.h"

namespace zurav::control {

// Calls `each(object)` for every element of `array` in order that holds an
// object (null elements are passed over), with a reference the caller does
// not keep. The first failure of `each`, or an element that is not an
// object, ends the walk: DISP_E_TYPEMISMATCH or what `each` answered.
HRESULT each_object(SAFEARRAY* array, const std::function<HRESULT(IDispatch*)>& each);

// The values of the objects of a list argument, each read by `read(object,
// &value)`: all of them, or the first failure (a type mismatch for an
// argument that is not such a list). An empty or null argument is no value.
template <class Value, class Read>
HRESULT read_objects(const VARIANT& argument, Read read, std::vector<Value>* out) {
  SAFEARRAY* array = nullptr;
  if (HRESULT hr = object_array(argument, &array); FAILED(hr)) return hr;
  out->clear();
  if (array == nullptr) return S_OK;
  return each_object(array, [&](IDispatch* object) {
    Value value;
    const HRESULT got = read(object, &value);
    if (SUCCEEDED(got)) out->push_back(std::move(value));
    return got;
  });
}

// Hands `array` (of kind `vt`, VT_DISPATCH or VT_UI1) to the caller as
// VT_ARRAY | vt.
void result_array(Call& call, VARTYPE vt, SAFEARRAY* array);

// A new one-dimensional array (lower bound 0) of `count` new objects of
// class `def`, each filled by `fill(object, index)`; the array holds the one
// reference of each. Null when memory runs out (nothing half-made is left).
SAFEARRAY* new_object_array(const ClassDef& def, std::size_t count,
                            const std::function<void(Object&, std::size_t)>& fill);

// Reads a property of an element object through its members: an integer
// (anything that converts to I4), a text (VT_BSTR; VT_EMPTY is the empty
// text). DISP_E_TYPEMISMATCH otherwise.
HRESULT read_number(IDispatch* object, DISPID id, int64_t* out);
HRESULT read_text(IDispatch* object, DISPID id, std::string* out);

}  // namespace zurav::control
