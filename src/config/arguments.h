// Argument checks of the site configuration operations. A rejected argument
// throws CDBCException with status CODE_BAD_ARGUMENT (204) before any object
// of the control is made.
#pragma once

#include <cstdint>

#include "parties/arguments.h"

namespace zurav::config {

// Throws (entity, 204, function, "<what> is null") when `p` is null.
inline void require(const void* p, const char* entity, const char* function, const char* what) {
  parties::require_record(p, entity, function, what);
}

// Throws ("UserFields", 204, function, "unknown user field type N (expected
// 1, 2 or 3)") unless the type is one of designs, layouts, projects.
void require_user_field_type(int32_t type, const char* function);

}  // namespace zurav::config
