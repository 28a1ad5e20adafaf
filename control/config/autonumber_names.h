// The names autonumber rules give (autonumber.cpp): IAutoNumber's name
// generation and the main control's GetAutoNumFile share them.
#pragma once

#include <cstdint>
#include <string>

#include "store/store.h"

namespace zurav::control {

// The name the rule (resource, file type) gives next: its prefix, the
// counter's next value zero-padded to the rule's length, and its suffix.
// With `advance` the counter moves on (in one transaction, so that two
// seats never get the same number); without it the name is only shown.
// Answers 0 with `*name` set, else a status with `*why`: 11 when there is
// no such rule, 4 when its counter is not stored or has reached its
// highest value.
int16_t autonumber_name(store::Connection& connection, int64_t resource, int64_t file_type,
                        bool advance, std::string* name, std::string* why);

}  // namespace zurav::control
