// Argument checks of the site configuration operations.
#include "config/arguments.h"

#include <string>

namespace zurav::config {

void require_user_field_type(int32_t type, const char* function) {
  if (type >= 1 && type <= 3) return;
  const std::string message =
      "unknown user field type " + std::to_string(type) + " (expected 1, 2 or 3)";
  frame::throw_error("UserFields", frame::CODE_BAD_ARGUMENT, function, message.c_str());
}

}  // namespace zurav::config
