// The Values property of IPredUserFields: the values of a set as a safe
// array of IPredUserFieldValue objects (pred_values.cpp).
#pragma once

#include <string>
#include <vector>

#include "objects/object.h"

namespace zurav::control {

// One value of a predefined set, as a value object carries it.
struct PredValue {
  int64_t id = 0;
  std::string text;
};

// The values put in Values since the last Reset, or null when none were put.
const std::vector<PredValue>* kept_values(Object& self);

// Status 4 with a clear text when a value is too long for its property or
// holds a NUL character; 0 otherwise.
int16_t check_values(Object& self, const std::vector<PredValue>& values);

// Values: a put keeps the values of the array's objects (null elements are
// skipped; an element that is not an object with ID and Value is a type
// mismatch); a get answers a new array of new value objects, one per value
// put, else per stored value of the current set, in order.
HRESULT set_values(Object& self, Call& call);

}  // namespace zurav::control
