#include "date_text.h"

#include <charconv>
#include <cstdint>

namespace zurav::control {
namespace {

// Days from 1 January 1970 to the civil date (proleptic Gregorian calendar).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int days_in_month(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

// Reads an unsigned decimal number up to `stop` (or the end); advances `at`.
bool number(std::string_view text, std::size_t* at, char stop, int* out) {
  const char* first = text.data() + *at;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, *out);
  if (error != std::errc() || end == first || *first == '-' || *first == '+') return false;
  *at = static_cast<std::size_t>(end - text.data());
  if (stop == '\0') return *at == text.size();
  if (*at >= text.size() || text[*at] != stop) return false;
  ++*at;
  return true;
}

}  // namespace

bool automation_date_from_text(std::string_view text, double* date) {
  if (text.empty()) {
    *date = 0.0;
    return true;
  }
  std::size_t at = 0;
  int y = 0, m = 0, d = 0;
  if (!number(text, &at, '-', &y) || !number(text, &at, '-', &m) || !number(text, &at, '\0', &d)) {
    return false;
  }
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return false;
  *date = static_cast<double>(days_from_civil(y, m, d) - days_from_civil(1899, 12, 30));
  return true;
}

}  // namespace zurav::control
