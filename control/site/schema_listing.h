// The schema of a live store as `zurav schema` prints it.
#pragma once

#include <string>

#include "store/store.h"

namespace zurav::control {

// The store's schema version, then each table with its columns and their
// types as the store names them, tables in name order.
std::string schema_listing(store::Connection& connection);

}  // namespace zurav::control
