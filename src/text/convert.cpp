// Conversion between the code page and UTF-16, and from UTF-8 to the code
// page, through iconv, with one cached set of descriptors per code page.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "text/code_page_internal.h"
#include "text/text.h"

namespace zurav::text {
namespace internal {
namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr const char* kUtf16 = "UTF-16BE";
#else
constexpr const char* kUtf16 = "UTF-16LE";
#endif

const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

struct Converters {
  int code_page = 0;
  iconv_t decode = kClosed;     // code page -> UTF-16
  iconv_t encode = kClosed;     // UTF-16 -> code page
  iconv_t from_utf8 = kClosed;  // UTF-8 -> code page
};

// iconv descriptors carry conversion state and must not be used by two
// threads at once; the cache hands them out under its lock.
class ConverterCache {
 public:
  ConverterCache() = default;
  ConverterCache(const ConverterCache&) = delete;
  ConverterCache& operator=(const ConverterCache&) = delete;

  ~ConverterCache() {
    for (Converters& c : slots_) close(c);
  }

  std::mutex& mutex() { return mutex_; }

  // The descriptors of the code page, opened on first use; nullptr when the
  // system has no converter for it. The caller holds mutex().
  const Converters* get(const CodePageInfo& info) {
    Converters* free_slot = nullptr;
    for (Converters& c : slots_) {
      if (c.code_page == info.code_page) return &c;
      if (c.code_page == 0 && free_slot == nullptr) free_slot = &c;
    }
    if (free_slot == nullptr) return nullptr;
    Converters opened;
    for (const char* name : info.iconv_names) {
      if (name == nullptr) break;
      opened.decode = iconv_open(kUtf16, name);
      if (opened.decode == kClosed) continue;
      opened.encode = iconv_open(name, kUtf16);
      if (opened.encode != kClosed) opened.from_utf8 = iconv_open(name, "UTF-8");
      if (opened.from_utf8 != kClosed) break;
      close(opened);
    }
    if (opened.from_utf8 == kClosed) return nullptr;
    opened.code_page = info.code_page;
    *free_slot = opened;
    return free_slot;
  }

 private:
  static void close(Converters& c) {
    if (c.decode != kClosed) iconv_close(c.decode);
    if (c.encode != kClosed) iconv_close(c.encode);
    if (c.from_utf8 != kClosed) iconv_close(c.from_utf8);
    c = Converters();
  }

  std::mutex mutex_;
  Converters slots_[6];  // one per supported code page
};

ConverterCache& cache() {
  static ConverterCache instance;
  return instance;
}

// What decode does with bytes that do not decode: stop (and report where), or
// escape them for the comparison.
enum class Undecodable { kFail, kEscape };

// Bytes taken together as one undecodable character at s: a lead byte with a
// byte that could be its trail in a double-byte code page, else one byte.
std::size_t undecodable_length(const CodePageInfo& info, const unsigned char* s,
                               std::size_t available) {
  if (info.encoding == Encoding::kDoubleByte && available >= 2 && is_lead_byte(info, s[0]) &&
      s[1] >= 0x40 && s[1] != 0x7F && s[1] != 0xFF) {
    return 2;
  }
  return 1;
}

void put_escaped(const unsigned char* s, std::size_t n, std::u16string& out,
                 std::size_t& produced) {
  for (std::size_t i = 0; i < n; ++i) out[produced++] = static_cast<char16_t>(0xDC00 + s[i]);
}

// Decodes s into out. With kFail the first byte that does not decode ends the
// conversion: the answer is false and *bad_offset (if given) is its offset.
// With kEscape every text decodes.
bool decode(const CodePageInfo& info, std::string_view s, Undecodable mode, std::u16string& out,
            std::size_t* bad_offset) {
  out.clear();
  if (s.empty()) return true;
  // Every byte yields at most one UTF-16 unit (a four-byte UTF-8 sequence two),
  // so one unit per byte is room enough; E2BIG grows it anyway.
  out.resize(s.size() + 2);
  std::size_t produced = 0;
  auto fail_at = [&](std::size_t offset) {
    if (bad_offset != nullptr) *bad_offset = offset;
    out.clear();
    return false;
  };

  std::lock_guard<std::mutex> lock(cache().mutex());
  const Converters* cv = cache().get(info);
  if (cv == nullptr) {
    // No converter: only ASCII can be decoded safely.
    for (std::size_t i = 0; i < s.size(); ++i) {
      const auto b = static_cast<unsigned char>(s[i]);
      if (b < 0x80) {
        out[produced++] = b;
      } else if (mode == Undecodable::kFail) {
        return fail_at(i);
      } else {
        put_escaped(&b, 1, out, produced);
      }
    }
    out.resize(produced);
    return true;
  }

  iconv(cv->decode, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(s.data());
  std::size_t in_left = s.size();
  while (in_left > 0) {
    if (out.size() < produced + in_left + 2) out.resize(produced + in_left + 2);
    char* out_ptr = reinterpret_cast<char*>(&out[produced]);
    std::size_t out_left = (out.size() - produced) * sizeof(char16_t);
    char* const out_begin = out_ptr;
    const std::size_t result = iconv(cv->decode, &in, &in_left, &out_ptr, &out_left);
    const int error = errno;
    produced += static_cast<std::size_t>(out_ptr - out_begin) / sizeof(char16_t);
    if (result != kFailed) break;
    if (error == E2BIG) {
      out.resize(out.size() + in_left + 8);
      continue;
    }
    // EILSEQ (no such character) or EINVAL (a character cut off at the end).
    if (mode == Undecodable::kFail) return fail_at(static_cast<std::size_t>(in - s.data()));
    const auto* bad = reinterpret_cast<const unsigned char*>(in);
    const std::size_t n = undecodable_length(info, bad, in_left);
    if (out.size() < produced + n) out.resize(produced + in_left + 2);
    put_escaped(bad, n, out, produced);
    in += n;
    in_left -= n;
  }
  out.resize(produced);
  return true;
}

}  // namespace

std::size_t encode_utf8(const CodePageInfo& info, std::string_view utf8, char* out,
                        std::size_t room, bool* complete) {
  std::size_t produced = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  std::lock_guard<std::mutex> lock(cache().mutex());
  const Converters* cv = cache().get(info);
  if (cv == nullptr) {
    // No converter: ASCII passes, every other character becomes '?'.
    std::size_t pos = 0;
    while (pos < utf8.size() && produced < room) {
      out[produced++] = bytes[pos] < 0x80 ? static_cast<char>(bytes[pos]) : '?';
      pos += utf8_sequence_length(bytes + pos, utf8.size() - pos);
    }
    *complete = pos == utf8.size();
    return produced;
  }

  iconv(cv->from_utf8, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out_ptr = out;
  std::size_t out_left = room;
  while (in_left > 0) {
    const std::size_t result = iconv(cv->from_utf8, &in, &in_left, &out_ptr, &out_left);
    if (result != kFailed) break;
    // E2BIG: the next character does not fit (iconv writes none of it).
    if (errno == E2BIG || out_left == 0) break;
    // EILSEQ or EINVAL: a character the code page lacks, or bytes that are
    // no UTF-8 character; a well-formed character is skipped whole.
    const std::size_t n =
        utf8_sequence_length(reinterpret_cast<const unsigned char*>(in), in_left);
    *out_ptr++ = '?';
    --out_left;
    in += n;
    in_left -= n;
  }
  *complete = in_left == 0;
  return room - out_left;
}

namespace {

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

bool converters_available(const CodePageInfo& info) {
  std::lock_guard<std::mutex> lock(cache().mutex());
  return cache().get(info) != nullptr;
}

void decode_for_compare(std::string_view s, std::u16string& out) {
  decode(current_code_page(), s, Undecodable::kEscape, out, nullptr);
}

}  // namespace internal

using internal::CodePageInfo;
using internal::Encoding;

// ASCII is the same in every supported code page, so a text of ASCII alone
// is converted unit by unit, without a converter.
using internal::all_ascii;
namespace {
bool all_ascii(std::u16string_view s) {
  for (char16_t u : s) {
    if (u >= 0x80) return false;
  }
  return true;
}
}  // namespace

std::optional<std::u16string> to_utf16(std::string_view s) {
  std::u16string out;
  if (all_ascii(s)) {
    out.assign(s.begin(), s.end());
    return out;
  }
  if (!internal::decode(internal::current_code_page(), s, internal::Undecodable::kFail, out,
                        nullptr)) {
    return std::nullopt;
  }
  return out;
}

std::size_t find_undecodable(std::string_view s) {
  if (all_ascii(s)) return std::string_view::npos;
  std::u16string scratch;
  std::size_t bad = 0;
  if (internal::decode(internal::current_code_page(), s, internal::Undecodable::kFail, scratch,
                       &bad)) {
    return std::string_view::npos;
  }
  return bad;
}

std::string from_utf8(std::string_view utf8) {
  const CodePageInfo& info = internal::current_code_page();
  if (info.encoding == Encoding::kUtf8 || all_ascii(utf8)) return std::string(utf8);
  // No UTF-8 character needs more bytes in a supported code page than in
  // UTF-8, and '?' stands for at least one byte; the loop only guards that.
  std::string out(utf8.size() + 4, '\0');
  for (;;) {
    bool complete = false;
    const std::size_t produced = internal::encode_utf8(info, utf8, &out[0], out.size(), &complete);
    if (complete) {
      out.resize(produced);
      return out;
    }
    out.resize(out.size() * 2);
  }
}

std::u16string utf8_to_utf16(std::string_view s) {
  std::u16string out;
  if (all_ascii(s)) {
    out.assign(s.begin(), s.end());
    return out;
  }
  // The control's texts are UTF-8 it wrote itself; a text that still does
  // not decode gives what decoded before the fault.
  internal::decode(*internal::find_code_page(kUtf8), s, internal::Undecodable::kFail, out,
                   nullptr);
  return out;
}

std::string from_utf16(std::u16string_view s) {
  std::string out;
  if (s.empty()) return out;
  if (all_ascii(s)) {
    out.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<char>(s[i]);
    return out;
  }
  // A UTF-16 unit needs at most three bytes in any supported code page.
  out.resize(s.size() * 3 + 4);
  std::size_t produced = 0;

  const internal::CodePageInfo& info = internal::current_code_page();
  std::lock_guard<std::mutex> lock(internal::cache().mutex());
  const internal::Converters* cv = internal::cache().get(info);
  if (cv == nullptr) {
    for (char16_t u : s) out[produced++] = u < 0x80 ? static_cast<char>(u) : '?';
    out.resize(produced);
    return out;
  }

  iconv(cv->encode, nullptr, nullptr, nullptr, nullptr);
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(s.data()));
  std::size_t in_left = s.size() * sizeof(char16_t);
  while (in_left > 0) {
    char* out_ptr = &out[produced];
    std::size_t out_left = out.size() - produced;
    char* const out_begin = out_ptr;
    const std::size_t result = iconv(cv->encode, &in, &in_left, &out_ptr, &out_left);
    const int error = errno;
    produced += static_cast<std::size_t>(out_ptr - out_begin);
    if (result != internal::kFailed) break;
    if (error == E2BIG) {
      out.resize(out.size() + in_left * 2 + 8);
      continue;
    }
    // A character the code page lacks, or a lone surrogate: one '?' for the
    // character (a surrogate pair is one character).
    char16_t units[2] = {0, 0};
    std::memcpy(units, in, in_left >= 4 ? 4 : 2);
    const std::size_t n =
        (in_left >= 4 && internal::is_high_surrogate(units[0]) &&
         internal::is_low_surrogate(units[1]))
            ? 4
            : 2;
    if (out.size() < produced + 1) out.resize(produced + in_left * 2 + 8);
    out[produced++] = '?';
    in += n;
    in_left -= n;
  }
  out.resize(produced);
  return out;
}

}  // namespace zurav::text
