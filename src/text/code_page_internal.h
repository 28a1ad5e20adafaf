// Internal pieces of the text module shared by its source files: the table of
// code pages, the byte classes of their character encodings, the decoding
// used by the comparison and the conversion from UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zurav::text::internal {

// How a code page encodes its characters.
enum class Encoding { kUtf8, kSingleByte, kDoubleByte };

struct CodePageInfo {
  int code_page;
  Encoding encoding;
  unsigned char lead_low1, lead_high1;  // lead byte ranges of a double-byte page
  unsigned char lead_low2, lead_high2;  // (the second range empty when low > high)
  const char* iconv_names[2];           // names tried in order, nullptr unused
};

// The entry of a supported code page, nullptr for an unknown one.
const CodePageInfo* find_code_page(int code_page);

// The entry of the current code page (never null).
const CodePageInfo& current_code_page();

inline bool is_lead_byte(const CodePageInfo& info, unsigned char b) {
  return (b >= info.lead_low1 && b <= info.lead_high1) ||
         (b >= info.lead_low2 && b <= info.lead_high2);
}

// Length of the well-formed UTF-8 sequence at s[0], or 1 when the bytes there
// do not start one within `available` bytes. available must be > 0.
std::size_t utf8_sequence_length(const unsigned char* s, std::size_t available);

// Makes sure both converters of the code page can be opened.
bool converters_available(const CodePageInfo& info);

// True when every byte of s is ASCII, which is the same in every supported
// code page.
inline bool all_ascii(std::string_view s) {
  // Eight bytes at a time: the high bits of all of them are or-ed together.
  const char* p = s.data();
  std::size_t n = s.size();
  std::uint64_t high = 0;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    high |= word;
  }
  for (; n > 0; ++p, --n) high |= static_cast<unsigned char>(*p);
  return (high & 0x8080808080808080ULL) == 0;
}

// UTF-8 into out[0..room) in the code page of `info`, whole characters only,
// '?' for a character the code page lacks and for each byte that starts no
// valid UTF-8 sequence. Answers the bytes written; *complete tells whether all
// of utf8 fitted. For the code pages other than 65001.
std::size_t encode_utf8(const CodePageInfo& info, std::string_view utf8, char* out,
                        std::size_t room, bool* complete);

// Decodes s from the current code page for comparison: like to_utf16, except
// that every byte that does not decode becomes the lone surrogate U+DC00 + byte,
// so that distinct undecodable texts stay distinct. Reuses `out`.
void decode_for_compare(std::string_view s, std::u16string& out);

}  // namespace zurav::text::internal
