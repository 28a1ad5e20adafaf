#include "date_text.h"

#include <charconv>
#include <cmath>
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

// The civil date of a count of days from 1 January 1970.
void civil_from_days(int64_t z, int64_t* y, int64_t* m, int64_t* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp + (mp < 10 ? 3 : -9);
  *y = yoe + era * 400 + (*m <= 2 ? 1 : 0);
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
  return y >= 100 && y <= 9999 && automation_date(y, m, d, date);
}

bool automation_date(int y, int m, int d, double* date) {
  if (m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return false;
  *date = static_cast<double>(days_from_civil(y, m, d) - days_from_civil(1899, 12, 30));
  return true;
}

std::string text_from_automation_date(double date) {
  // Years 100 to 9999 lie within about 3.6 million days of day 0.
  if (date == 0.0 || !std::isfinite(date) || std::fabs(date) > 3.0e6) return {};
  // The day is the whole part: before day 0 the fraction still counts
  // forward from midnight, so the whole part is cut toward zero.
  int64_t y = 0, m = 0, d = 0;
  civil_from_days(static_cast<int64_t>(std::trunc(date)) + days_from_civil(1899, 12, 30), &y, &m,
                  &d);
  return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
}

}  // namespace zurav::control
