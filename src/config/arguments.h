// Argument checks of the site configuration operations. A rejected argument
// throws CDBCException with status CODE_BAD_ARGUMENT (204) before any object
// of the control is made.
#pragma once

#include <cstdint>

#include "frame/arguments.h"

namespace zurav::config {

// The null check of every family.
using frame::require;

// Throws ("UserFields", 204, function, "unknown user field type N (expected
// 1, 2 or 3)") unless the type is one of designs, layouts, projects.
void require_user_field_type(int32_t type, const char* function);

}  // namespace zurav::config
