// Length-prefixed UTF-16 strings: a 32-bit byte count stands before the first
// character, and the text is NUL-terminated.
#include <cstdlib>
#include <cstring>

#include "zurav/automation.h"

namespace {

// Counts UTF-16 units up to the first zero, so a surrogate pair counts as two.
uint32_t text_length(const OLECHAR* text) {
  uint32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length) {
  // Keeps the byte count, the 4-byte prefix and the 2-byte terminator together within 32 bits.
  if (length > (UINT32_MAX - 8) / sizeof(OLECHAR)) return nullptr;
  const std::size_t bytes = sizeof(uint32_t) + (std::size_t(length) + 1) * sizeof(OLECHAR);
  auto* block = static_cast<unsigned char*>(std::malloc(bytes));
  if (block == nullptr) return nullptr;
  // The terminator is not counted: 5 characters are stored as 10, which SysStringLen halves again.
  const uint32_t byte_count = length * sizeof(OLECHAR);
  std::memcpy(block, &byte_count, sizeof byte_count);
  auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(uint32_t));
  // A null text with a length gives a zeroed string for the caller to fill.
  if (text != nullptr) {
    std::memcpy(chars, text, length * sizeof(OLECHAR));
  } else {
    std::memset(chars, 0, length * sizeof(OLECHAR));
  }
  chars[length] = 0;
  return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  return SysAllocStringLen(text, text_length(text));
}

void SysFreeString(BSTR text) {
  if (text == nullptr) return;
  // The allocation starts at the prefix, 4 bytes before the characters, so free needs that
  // address.
  std::free(reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t));
}

uint32_t SysStringLen(BSTR text) {
  if (text == nullptr) return 0;
  uint32_t byte_count;
  std::memcpy(&byte_count, reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t),
              sizeof byte_count);
  return byte_count / sizeof(OLECHAR);
}
