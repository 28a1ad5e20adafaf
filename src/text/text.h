// Text in the host's ANSI code page: the code-page setting, bounded copies that
// never split a multibyte character, the check of a record field before it is
// written, case-insensitive comparison and the conversions between the code
// page and UTF-16 and from UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zurav::text {

// Code pages the library supports. 65001 is UTF-8, the default.
constexpr int kUtf8 = 65001;
constexpr int kWestern = 1252;
constexpr int kJapanese = 932;
constexpr int kSimplifiedChinese = 936;
constexpr int kKorean = 949;
constexpr int kTraditionalChinese = 950;

// True when the library knows the code page.
bool is_supported_code_page(int code_page);

// The current code page (default UTF-8). set_code_page answers false and keeps
// the current one for an unknown value.
int code_page();
bool set_code_page(int code_page);

// Number of bytes of the character starting at s[0] in the current code page,
// never more than `available` and at least 1 when available > 0.
std::size_t char_length(const char* s, std::size_t available);

// The largest prefix length <= max_bytes of s[0..length) that ends on a
// character boundary of the current code page. Bytes that form no valid UTF-8
// sequence count one by one; a double-byte lead byte that ends the text without
// its trail byte is left out.
std::size_t cut_length(const char* s, std::size_t length, std::size_t max_bytes);

// The bounded copy of the error record: dest becomes empty; an empty or null
// source leaves it so; a source shorter than the field is copied whole with its
// terminator; a longer one keeps its first capacity - 1 bytes without splitting
// a character, and the field is terminated. capacity 0 writes nothing.
void bounded_copy(char* dest, std::size_t capacity, const char* src);
void bounded_copy(char* dest, std::size_t capacity, std::string_view src);

// The record rule for texts read from the control: leading and trailing white
// space removed, then the bounded copy.
void trimmed_copy(char* dest, std::size_t capacity, std::string_view src);

// Leading and trailing white space (space, tab, CR, LF, VT, FF) removed.
std::string_view trim(std::string_view s);

// Three-way comparison without regard to case (full Unicode case folding of the
// code page's characters). compare_trimmed_ci trims both sides first.
int compare_ci(std::string_view a, std::string_view b);
int compare_trimmed_ci(std::string_view a, std::string_view b);
inline bool equal_trimmed_ci(std::string_view a, std::string_view b) {
  return compare_trimmed_ci(a, b) == 0;
}

namespace detail {
// compare_ci without its ASCII shortcut: both texts always go through the
// conversion to UTF-16 and the Unicode case folding. Tests check that the
// shortcut answers the same.
int compare_ci_folded(std::string_view a, std::string_view b);
}  // namespace detail

// Conversion between the current code page and UTF-16. to_utf16 answers
// nothing when s does not decode: a byte sequence that is no character of the
// code page, or a character cut off at the end. Nothing is ever replaced by
// U+FFFD, so a text that converts comes back unchanged. from_utf16 writes '?'
// for a character the code page cannot represent (a lone surrogate included).
std::optional<std::u16string> to_utf16(std::string_view s);
std::string from_utf16(std::u16string_view s);
// UTF-8 (whatever the current code page) to UTF-16, invalid bytes as U+FFFD.
std::u16string utf8_to_utf16(std::string_view s);

// Offset of the first byte of s that does not decode in the current code
// page, or std::string_view::npos when the whole text decodes.
std::size_t find_undecodable(std::string_view s);

// UTF-8 into the current code page: '?' for a character the code page lacks
// and for each byte that starts no valid UTF-8 sequence. With code page 65001
// the bytes are taken as they are.
std::string from_utf8(std::string_view utf8);

// Whether a record text field of `capacity` bytes can be written to the
// control as it is: it holds a terminator within its capacity and its text
// decodes in the current code page. When not, *why (if given) says what is
// wrong, e.g. "has no terminator within its 50 bytes".
bool check_field(const char* field, std::size_t capacity, std::string* why);

// The record rule for a text delivered as UTF-8 (the control's row buffer):
// trimmed as trim() does, converted to the current code page as from_utf8
// does and copied by the bounded-copy rule, with the same result as
// trimmed_copy(field, capacity, from_utf8(utf8)). With code page 65001, or
// when the part that fits is ASCII, the bytes are copied without a converter
// or an allocation; other texts are converted straight into the field.
// `utf8` must not lie inside the field.
void trimmed_copy_utf8(char* field, std::size_t capacity, std::string_view utf8);

// Ordering functor for maps keyed by code-page text, case-insensitive.
struct CaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return compare_ci(a, b) < 0;
  }
};

}  // namespace zurav::text
