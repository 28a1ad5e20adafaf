// Helpers of the record-function tests: filling a text field and covering a
// record with a pattern, so that an initialisation has to write every byte.
#pragma once

#include <cstddef>
#include <cstring>

namespace zurav::frame::test {

// The text into the field, cut to its capacity and terminated.
inline void set_field(char* field, std::size_t capacity, const char* text) {
  std::strncpy(field, text, capacity - 1);
  field[capacity - 1] = '\0';
}

template <typename T>
void scribble(T* rec) {
  std::memset(static_cast<void*>(rec), 0xA5, sizeof *rec);
}

}  // namespace zurav::frame::test

#define SET(field, text) ::zurav::frame::test::set_field(field, sizeof field, text)
