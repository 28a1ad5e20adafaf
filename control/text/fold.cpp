#include "text/fold.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cstdint>

#include "store/store.h"

namespace zurav::control {
namespace {

// The longest text ICU's int32_t lengths hold, with room for the growth of
// folding (one UTF-16 unit can fold to three).
constexpr std::size_t kMaxFoldBytes = 0x1fffffff;

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

bool fold_case_into(std::string_view utf8, std::string& out) {
  if (utf8.size() > kMaxFoldBytes) return false;
  if (is_ascii(utf8)) {
    // Full case folding of ASCII is A-Z to a-z.
    out.assign(utf8.data(), utf8.size());
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return true;
  }
  // Scratch buffers kept per thread: a migration folds every stored key.
  thread_local std::u16string wide;
  thread_local std::u16string folded;
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // UTF-16 never needs more code units than UTF-8 has bytes.
  wide.resize(utf8.size() + 1);
  u_strFromUTF8WithSub(wide.data(), static_cast<int32_t>(wide.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return false;

  folded.resize(static_cast<std::size_t>(length) + 16);
  status = U_ZERO_ERROR;
  int32_t folded_length =
      u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), wide.data(), length,
                    U_FOLD_CASE_DEFAULT, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    folded.resize(static_cast<std::size_t>(folded_length) + 1);
    status = U_ZERO_ERROR;
    folded_length = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()),
                                  wide.data(), length, U_FOLD_CASE_DEFAULT, &status);
  }
  if (U_FAILURE(status)) return false;

  // Each UTF-16 code unit becomes at most three UTF-8 bytes.
  out.resize(static_cast<std::size_t>(folded_length) * 3 + 1);
  status = U_ZERO_ERROR;
  int32_t out_length = 0;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &out_length, folded.data(),
              folded_length, &status);
  if (U_FAILURE(status)) return false;
  out.resize(static_cast<std::size_t>(out_length));
  return true;
}

namespace {

// The store folds inside SQL (SQLite's zv_fold) by this same function. It is
// handed over while the program or the control loads, so before any
// connection is opened, in every program that links the control's folding.
[[maybe_unused]] const bool handed_to_store = (store::set_text_fold(&fold_case_into), true);

}  // namespace

std::string fold_case(std::string_view utf8) {
  std::string out;
  if (!fold_case_into(utf8, out)) {
    throw store::StoreError(store::ErrorKind::Misuse, "the text cannot be case-folded");
  }
  return out;
}

}  // namespace zurav::control
