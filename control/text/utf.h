// UTF-16 (automation strings) <-> UTF-8 (the store's text). Unpaired
// surrogates and malformed UTF-8 become U+FFFD, so every text converts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "zurav/automation.h"

namespace zurav::control {

std::string utf8_from_utf16(const char16_t* text, std::size_t length);
std::u16string utf16_from_utf8(std::string_view text);

// A BSTR's text as UTF-8; the null BSTR is the empty text.
std::string utf8_from_bstr(BSTR text);
// A new BSTR holding the text (an empty text gives an empty, non-null BSTR).
BSTR bstr_from_utf8(std::string_view text);

// Appends code point `c` (at most U+10FFFF) encoded as UTF-8.
void append_utf8(std::string& out, char32_t c);
// Decodes the code point at text[*i] (*i < text.size()) and advances *i past
// it; a malformed sequence (overlong, a surrogate, beyond U+10FFFF, cut
// short) gives U+FFFD for its first byte.
char32_t decode_utf8(std::string_view text, std::size_t* i);

// Characters (code points) of a UTF-8 text.
std::size_t utf8_length(std::string_view text);

// Whether a BSTR decodes: every surrogate is one of a pair (the null BSTR
// decodes, as the empty text).
bool bstr_decodes(BSTR text);

// The first `characters` code points of a well-formed UTF-8 text (all of it
// when it is shorter): a cut never splits a character.
std::string_view utf8_prefix(std::string_view text, std::size_t characters);

// Why `text`, the value of `what`, cannot be stored in a field of
// `capacity` (terminator included; 0 = unbounded): "<what> holds a NUL
// character, which cannot be stored" or "<what> is longer than N characters
// (L)". Empty when it can. Every text the control stores is checked by it.
std::string text_problem(std::string_view what, std::string_view text, int capacity);

}  // namespace zurav::control
