// Bounded copies into fixed-size record fields, white-space trimming and the
// check of a field before it is written to the control.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "text/code_page_internal.h"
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

void trimmed_copy_utf8(char* field, std::size_t capacity, std::string_view utf8) {
  if (field == nullptr || capacity == 0) return;
  // White space is ASCII, and no other character becomes a white-space byte
  // in a code page, so trimming the UTF-8 trims the converted text.
  const std::string_view text = trim(utf8);
  const internal::CodePageInfo& info = internal::current_code_page();
  // Only the first capacity bytes can reach the field: when they are ASCII
  // they are the converted bytes, and the cut falls among them.
  const std::size_t reach = text.size() < capacity ? text.size() : capacity;
  if (info.encoding == internal::Encoding::kUtf8 || internal::all_ascii(text.substr(0, reach))) {
    bounded_copy(field, capacity, text);
    return;
  }
  // iconv writes whole characters only, so stopping it at capacity - 1 bytes
  // is the cut of the bounded copy; the rest of the field is cleared as that
  // copy clears it.
  bool complete = false;
  const std::size_t kept = internal::encode_utf8(info, text, field, capacity - 1, &complete);
  if (complete) {
    field[kept] = '\0';
  } else {
    std::memset(field + kept, 0, capacity - kept);
  }
}

bool check_field(const char* field, std::size_t capacity, std::string* why) {
  const void* end = std::memchr(field, '\0', capacity);
  if (end == nullptr) {
    if (why != nullptr) *why = "has no terminator within its " + std::to_string(capacity) + " bytes";
    return false;
  }
  const std::string_view s(field, static_cast<std::size_t>(static_cast<const char*>(end) - field));
  const std::size_t bad = find_undecodable(s);
  if (bad == std::string_view::npos) return true;
  if (why != nullptr) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(s[bad]));
    *why = "does not decode in code page " + std::to_string(code_page()) + " (byte " + byte +
           " at offset " + std::to_string(bad) + ")";
  }
  return false;
}

}  // namespace zurav::text
