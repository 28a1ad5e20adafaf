// Helpers of the record-function tests: filling a text field and covering a
// record with a pattern, so that an initialisation has to write every byte.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace zurav::frame::test {

// The text into the field, cut to its capacity and terminated.
inline void set_field(char* field, std::size_t capacity, const char* text) {
  std::strncpy(field, text, capacity - 1);
  field[capacity - 1] = '\0';
}

// The text into the field: every byte of the field zero first, then the
// text's bytes cut to the capacity, so the field ends terminated.
inline void set_text(char* field, std::size_t capacity, const std::string& text) {
  std::memset(field, 0, capacity);
  std::memcpy(field, text.data(), std::min(text.size(), capacity - 1));
}

template <typename T>
void scribble(T* rec) {
  std::memset(static_cast<void*>(rec), 0xA5, sizeof *rec);
}

}  // namespace zurav::frame::test

#define SET(field, text) ::zurav::frame::test::set_field(field, sizeof field, text)
