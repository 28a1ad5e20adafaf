// Field tables of plain records, for the record functions that copy or
// compare field by field. Each entry names a field, the copy group or compare
// bit it belongs to, and its kind, deduced from the record's own type so that
// a table cannot disagree with the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "text/text.h"

namespace zurav::frame {

enum class CopyKind { Int, Int16, Float, Double, Text };

template <class F>
constexpr CopyKind copy_kind_of() {
  using T = std::remove_cv_t<std::remove_reference_t<F>>;
  if constexpr (std::is_same_v<T, int32_t>) {
    return CopyKind::Int;
  } else if constexpr (std::is_same_v<T, int16_t>) {
    return CopyKind::Int16;
  } else if constexpr (std::is_same_v<T, float>) {
    return CopyKind::Float;
  } else if constexpr (std::is_same_v<T, double>) {
    return CopyKind::Double;
  } else {
    static_assert(std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char>,
                  "a record field is an int32, an int16, a float, a double or a text");
    return CopyKind::Text;
  }
}

// One field of a record: the group (copy) or bit (compare) it belongs to.
struct RecordField {
  long bits;
  CopyKind kind;
  std::size_t offset;
  std::size_t size;
};

#define ZURAV_RECORD_FIELD(Rec, bits, member)                                               \
  ::zurav::frame::RecordField {                                                             \
    bits, ::zurav::frame::copy_kind_of<decltype(std::declval<Rec&>().member)>(),           \
        offsetof(Rec, member), sizeof(std::declval<Rec&>().member)                          \
  }

// The text of a field up to its terminator, or the whole field without one.
inline std::string_view field_text(const char* field, std::size_t size) {
  return std::string_view(field, strnlen(field, size));
}

template <std::size_t N>
std::string_view field_text(const char (&field)[N]) {
  return field_text(field, N);
}

// Copies a text field into one of the same width, as copy_field copies a
// text.
template <std::size_t N>
void copy_text_field(char (&dest)[N], const char (&src)[N]) {
  text::bounded_copy(dest, N, field_text(src));
}

// Copies one field. A text is copied up to its terminator; a source that fills
// its whole field without one is cut at a character boundary and terminated.
inline void copy_field(const RecordField& f, const void* src, void* dest) {
  const auto* from = static_cast<const unsigned char*>(src) + f.offset;
  auto* to = static_cast<unsigned char*>(dest) + f.offset;
  if (f.kind == CopyKind::Text) {
    text::bounded_copy(reinterpret_cast<char*>(to), f.size,
                       field_text(reinterpret_cast<const char*>(from), f.size));
  } else {
    std::memmove(to, from, f.size);
  }
}

// Copies the fields of `table` whose bits meet `selected`.
template <std::size_t N>
void copy_fields(const RecordField (&table)[N], const void* src, void* dest, long selected = ~0L) {
  for (const RecordField& f : table) {
    if ((f.bits & selected) != 0) copy_field(f, src, dest);
  }
}

}  // namespace zurav::frame
