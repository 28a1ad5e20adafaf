// The invalid-argument error of the library's exported classes: an index or
// an argument outside what a member takes. Thrown as std::invalid_argument,
// distinct from CDBCException, which reports failures of the database.
#pragma once

#include <stdexcept>

namespace zurav::frame {

[[noreturn]] inline void throw_invalid_argument(const char* what) {
  throw std::invalid_argument(what);
}

}  // namespace zurav::frame
