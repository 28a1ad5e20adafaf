// The control's store schema: one ordered list of migrations.
#pragma once

#include <vector>

#include "store/schema.h"

namespace zurav::control {

const std::vector<store::Migration>& migrations();

}  // namespace zurav::control
