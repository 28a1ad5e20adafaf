// Bounded copies into fixed-size record fields and white-space trimming.
#include <cstdint>
#include <cstring>

#include "text/text.h"

namespace zurav::text {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

void bounded_copy(char* dest, std::size_t capacity, std::string_view src) {
  if (dest == nullptr || capacity == 0) return;
  if (src.empty()) {
    dest[0] = '\0';
    return;
  }
  // The lengths are worked out before dest is written, and the bytes are
  // moved, so that the source may lie inside the field.
  if (src.size() + 1 <= capacity) {
    std::memmove(dest, src.data(), src.size());
    dest[src.size()] = '\0';
    return;
  }
  const std::size_t kept = cut_length(src.data(), src.size(), capacity - 1);
  std::memmove(dest, src.data(), kept);
  // The bytes from the cut to the end of the field (at most three, the part
  // of a character that did not fit) are cleared, the last byte included.
  std::memset(dest + kept, 0, capacity - kept);
}

void bounded_copy(char* dest, std::size_t capacity, const char* src) {
  if (src == nullptr) {
    bounded_copy(dest, capacity, std::string_view());
    return;
  }
  // Past the field only the next few bytes matter for the cut (a character is
  // at most four bytes), so the source is measured no further.
  const std::size_t bound = capacity <= SIZE_MAX - 4 ? capacity + 4 : SIZE_MAX;
  bounded_copy(dest, capacity, std::string_view(src, strnlen(src, bound)));
}

std::string_view trim(std::string_view s) {
  // Trail bytes of the double-byte code pages are never below 0x40, so a
  // white-space byte is always a character of its own.
  std::size_t begin = 0;
  std::size_t end = s.size();
  while (begin < end && is_space(s[begin])) ++begin;
  while (end > begin && is_space(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

void trimmed_copy(char* dest, std::size_t capacity, std::string_view src) {
  bounded_copy(dest, capacity, trim(src));
}

}  // namespace zurav::text
