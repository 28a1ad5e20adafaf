// Argument checks of the company and person operations beyond the null check
// of every family (frame/arguments.h): a role they know. A rejected argument throws CDBCException
// with status CODE_BAD_ARGUMENT before any object of the control is made.
#pragma once

#include <cstdint>
#include <string>

#include "frame/arguments.h"
#include "frame/operation.h"

namespace zurav::parties {

// Throws (entity, 204, function, "unknown <kind> role N") unless 0 <= role <= 2.
inline void require_role(int32_t role, const char* entity, const char* function,
                         const char* kind) {
  if (role < 0 || role > 2) {
    const std::string message =
        std::string("unknown ") + kind + " role " + std::to_string(role) + " (expected 0, 1 or 2)";
    frame::throw_error(entity, frame::CODE_BAD_ARGUMENT, function, message.c_str());
  }
}

}  // namespace zurav::parties
