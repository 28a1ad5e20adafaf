// The resource's own code shared by its files (resource.cpp,
// resource_verify.cpp).
#pragma once

#include "objects/object.h"

namespace zurav::control {

// Opens the result of the resource with `id` (with its server's texts);
// false when it is not stored.
bool load_resource(Object& self, store::Connection& connection, int64_t id);

// VerifyResource(path, flag, known, out id): the id of the resource that
// holds `path` (resource_paths.h); 0 when none does, -1 when it could not be
// looked up (ErrorText says why). A nonzero flag considers only active
// resources. `known` (empty, or the library's array of raw resource
// records) is matched first: a record found there is answered from its
// bytes, without a store lookup. A found resource is the object's current
// row, as after a select.
HRESULT verify_resource(Object& self, Call& call);

}  // namespace zurav::control
