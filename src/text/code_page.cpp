// The code-page setting and the character boundaries of each code page.
#include <atomic>

#include "text/code_page_internal.h"
#include "text/text.h"

namespace zurav::text {
namespace internal {
namespace {

// Empty second lead range: low > high.
constexpr CodePageInfo kCodePages[] = {
    {kUtf8, Encoding::kUtf8, 1, 0, 1, 0, {"UTF-8", nullptr}},
    {kWestern, Encoding::kSingleByte, 1, 0, 1, 0, {"WINDOWS-1252", "CP1252"}},
    {kJapanese, Encoding::kDoubleByte, 0x81, 0x9F, 0xE0, 0xFC, {"CP932", "WINDOWS-31J"}},
    {kSimplifiedChinese, Encoding::kDoubleByte, 0x81, 0xFE, 1, 0, {"CP936", "GBK"}},
    {kKorean, Encoding::kDoubleByte, 0x81, 0xFE, 1, 0, {"CP949", "UHC"}},
    {kTraditionalChinese, Encoding::kDoubleByte, 0x81, 0xFE, 1, 0, {"CP950", "BIG5"}},
};

// The host sets the code page from one thread; the atomic only keeps a reader
// on another thread well defined.
std::atomic<const CodePageInfo*> g_current{&kCodePages[0]};

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

const CodePageInfo* find_code_page(int code_page) {
  for (const CodePageInfo& info : kCodePages) {
    if (info.code_page == code_page) return &info;
  }
  return nullptr;
}

const CodePageInfo& current_code_page() {
  return *g_current.load(std::memory_order_relaxed);
}

std::size_t utf8_sequence_length(const unsigned char* s, std::size_t available) {
  const unsigned char b0 = s[0];
  if (b0 < 0x80) return 1;
  // The second byte's range depends on the lead (no overlong forms, no
  // surrogates, nothing past U+10FFFF); the other trail bytes are 80..BF.
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  if (available < length) return 1;
  if (s[1] < low || s[1] > high) return 1;
  for (std::size_t i = 2; i < length; ++i) {
    if (!is_continuation(s[i])) return 1;
  }
  return length;
}

}  // namespace internal

using internal::CodePageInfo;
using internal::Encoding;

bool is_supported_code_page(int code_page) {
  return internal::find_code_page(code_page) != nullptr;
}

int code_page() { return internal::current_code_page().code_page; }

bool set_code_page(int code_page) {
  const CodePageInfo* info = internal::find_code_page(code_page);
  // A code page whose converters the system lacks could not convert or
  // compare; refuse it rather than fail later.
  if (info == nullptr || !internal::converters_available(*info)) return false;
  internal::g_current.store(info, std::memory_order_relaxed);
  return true;
}

std::size_t char_length(const char* s, std::size_t available) {
  if (available == 0) return 0;
  const CodePageInfo& info = internal::current_code_page();
  const auto* bytes = reinterpret_cast<const unsigned char*>(s);
  switch (info.encoding) {
    case Encoding::kUtf8:
      return internal::utf8_sequence_length(bytes, available);
    case Encoding::kDoubleByte:
      return (available >= 2 && internal::is_lead_byte(info, bytes[0])) ? 2 : 1;
    case Encoding::kSingleByte:
      break;
  }
  return 1;
}

std::size_t cut_length(const char* s, std::size_t length, std::size_t max_bytes) {
  const CodePageInfo& info = internal::current_code_page();
  const auto* bytes = reinterpret_cast<const unsigned char*>(s);
  switch (info.encoding) {
    case Encoding::kSingleByte:
      return length < max_bytes ? length : max_bytes;

    case Encoding::kUtf8: {
      if (max_bytes >= length) return length;
      // Every byte that is not a continuation byte starts a unit (a sequence
      // or a stray byte), so only the nearest such byte within the three
      // before the cut can start a sequence that crosses it.
      std::size_t back = max_bytes < 3 ? max_bytes : 3;
      for (std::size_t k = 1; k <= back; ++k) {
        const std::size_t pos = max_bytes - k;
        if ((bytes[pos] & 0xC0) == 0x80) continue;
        const std::size_t unit = internal::utf8_sequence_length(bytes + pos, length - pos);
        return pos + unit > max_bytes ? pos : max_bytes;
      }
      return max_bytes;
    }

    case Encoding::kDoubleByte: {
      // A trail byte may look like a lead byte, so boundaries are only known
      // by walking from the start.
      const std::size_t limit = length < max_bytes ? length : max_bytes;
      std::size_t pos = 0;
      while (pos < limit) {
        const bool lead = internal::is_lead_byte(info, bytes[pos]);
        if (lead && pos + 1 == length) break;  // lead byte without its trail byte
        const std::size_t unit = lead ? 2 : 1;
        if (pos + unit > max_bytes) break;
        pos += unit;
      }
      return pos;
    }
  }
  return 0;
}

}  // namespace zurav::text
