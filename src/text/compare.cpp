// Case-insensitive comparison: Unicode full case folding of the texts decoded
// from the code page, with a shortcut for the common all-ASCII case.
#include <unicode/stringoptions.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <string>

#include "text/code_page_internal.h"
#include "text/text.h"

namespace zurav::text {
namespace {

int sign(long long v) { return (v > 0) - (v < 0); }

unsigned char fold_ascii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

int32_t clamp_length(std::size_t n) {
  // Longer texts are compared on their first 2^31 - 1 units only.
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

}  // namespace

namespace detail {

int compare_ci_folded(std::string_view a, std::string_view b) {
  // Reused buffers: a comparison usually needs no allocation.
  thread_local std::u16string wide_a;
  thread_local std::u16string wide_b;
  internal::decode_for_compare(a, wide_a);
  internal::decode_for_compare(b, wide_b);
  UErrorCode status = U_ZERO_ERROR;
  // Code point order makes the order of UTF-8 texts agree with their byte
  // order where case plays no part.
  const int32_t result = u_strCaseCompare(
      wide_a.data(), clamp_length(wide_a.size()), wide_b.data(), clamp_length(wide_b.size()),
      U_FOLD_CASE_DEFAULT | U_COMPARE_CODE_POINT_ORDER, &status);
  if (U_FAILURE(status)) return sign(wide_a.compare(wide_b));
  return sign(result);
}

}  // namespace detail

int compare_ci(std::string_view a, std::string_view b) {
  // Among ASCII characters only A-Z fold (to a-z), and any other character
  // shows a byte >= 0x80 in every code page, so while both texts hold ASCII the
  // folded bytes decide. At the first other byte the rest of both texts goes
  // to the full comparison: the prefix before it is equal and ends on a
  // character boundary (no lead byte was seen).
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if ((ca | cb) & 0x80) return detail::compare_ci_folded(a.substr(i), b.substr(i));
    if (ca != cb) {
      const unsigned char fa = fold_ascii(ca);
      const unsigned char fb = fold_ascii(cb);
      if (fa != fb) return fa < fb ? -1 : 1;
    }
  }
  const std::string_view rest = a.size() > common ? a.substr(common) : b.substr(common);
  for (char c : rest) {
    if (static_cast<unsigned char>(c) & 0x80) {
      return detail::compare_ci_folded(a.substr(common), b.substr(common));
    }
  }
  return (a.size() > b.size()) - (a.size() < b.size());
}

int compare_trimmed_ci(std::string_view a, std::string_view b) {
  return compare_ci(trim(a), trim(b));
}

}  // namespace zurav::text
