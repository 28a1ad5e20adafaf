// The walk over an array of element objects that an object answers (the
// values of a predefined set, the print items and styles of a placed
// design): each element that is an object, in order.
#pragma once

#include "automation/driver.h"

namespace zurav::frame {

// Calls `visit(Driver&)` for every element of the array `value` holds that
// is a live object (an array of object handles, or of variants holding
// them), in index order; anything else (no array, another element type, a
// null element) is passed over. `clsid` names the elements' class.
template <class Visit>
void for_each_object(const VARIANT& value, const char* clsid, Visit&& visit) {
  VARIANT v;
  if ((value.vt & VT_BYREF) != 0 && (value.vt & VT_ARRAY) != 0 && value.pparray != nullptr) {
    v.vt = value.vt & ~VT_BYREF;
    v.parray = *value.pparray;
  } else {
    v = value;
  }
  if ((v.vt & VT_ARRAY) == 0 || v.parray == nullptr) return;
  const VARTYPE element = v.vt & ~VT_ARRAY;
  if (element != VT_DISPATCH && element != VT_VARIANT) return;
  int32_t low = 0, high = -1;
  if (FAILED(SafeArrayGetLBound(v.parray, 1, &low)) ||
      FAILED(SafeArrayGetUBound(v.parray, 1, &high))) {
    return;
  }
  for (int32_t i = low; i <= high; ++i) {
    automation::Ref item;
    if (element == VT_DISPATCH) {
      IDispatch* d = nullptr;
      if (FAILED(SafeArrayGetElement(v.parray, &i, &d))) continue;
      item = automation::Ref::adopt(d);
    } else {
      automation::Value slot;
      if (FAILED(SafeArrayGetElement(v.parray, &i, &slot))) continue;
      if (slot.get().vt == VT_DISPATCH) item = automation::Ref::share(slot.get().pdispVal);
    }
    if (!item) continue;
    automation::Driver driver(item.get(), clsid);
    visit(driver);
  }
}

}  // namespace zurav::frame
