// Arrays of objects handed to the control in a variant: the Values of a
// predefined set, the conditions of a search filter (object_array.cpp).
#pragma once

#include <cstdint>

#include "zurav/automation.h"

namespace zurav::control {

// The array of an argument holding objects or variants of objects, directly
// or by reference (also inside a VT_BYREF | VT_VARIANT). Null with S_OK for
// an empty or null argument or a null array; DISP_E_TYPEMISMATCH for any
// other kind of value or an array of more than one dimension.
HRESULT object_array(const VARIANT& argument, SAFEARRAY** out);

// The object of element `i`: a new reference in `*object` (null for a null
// element); DISP_E_TYPEMISMATCH for a variant element that holds no object.
HRESULT array_object(SAFEARRAY* array, int32_t i, IDispatch** object);

}  // namespace zurav::control
