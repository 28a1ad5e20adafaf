// The null check every family's operations make of a pointer argument. A
// rejected argument throws CDBCException with status CODE_BAD_ARGUMENT (204)
// before any object of the control is made.
#pragma once

#include <string>

#include "frame/operation.h"

namespace zurav::frame {

// Throws (entity, 204, function, "<what> is null") when `p` is null.
inline void require(const void* p, const char* entity, const char* function, const char* what) {
  if (p == nullptr) {
    const std::string message = std::string(what) + " is null";
    throw_error(entity, CODE_BAD_ARGUMENT, function, message.c_str());
  }
}

}  // namespace zurav::frame
