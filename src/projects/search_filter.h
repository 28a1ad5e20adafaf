// The search filter's use of safe arrays, replaceable by tests so that the
// failures of creating and filling the array can be shown.
#pragma once

#include <cstdint>

#include "zurav/automation.h"

namespace zurav::projects {

struct FilterArrayFunctions {
  SAFEARRAY* (*create)(VARTYPE vt, int32_t lowerBound, uint32_t count);
  HRESULT (*put)(SAFEARRAY* array, const int32_t* index, const void* value);
};

namespace testing {
// Replaces the functions the filter creates and fills its array with;
// restore_array_functions puts SafeArrayCreateVector and SafeArrayPutElement
// back.
void set_array_functions(const FilterArrayFunctions& functions);
void restore_array_functions();
}  // namespace testing

}  // namespace zurav::projects
