// Small text helpers every layer uses.
#pragma once

#include <string_view>

namespace zurav::util {

// Whether `text` begins with `prefix`.
constexpr bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace zurav::util
