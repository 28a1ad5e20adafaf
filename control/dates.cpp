// Automation dates <-> year-month-day text, by the proleptic Gregorian
// calendar (the civil-from-days algorithm, no table and no time zone).
#include "dates.h"

#include <cmath>
#include <cstdint>

namespace zurav::control {
namespace {

// Day 0 of the automation calendar is 1899-12-30, 25569 days before 1970-01-01.
constexpr int64_t kEpochShift = 25569;
// Days that a date text may name: years 100 to 9999, as the platform's dates do.
constexpr int64_t kFirstYear = 100;
constexpr int64_t kLastYear = 9999;

int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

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

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A run of 1 to 4 digits at text[*i].
bool number(std::string_view text, std::size_t* i, int64_t* value) {
  const std::size_t start = *i;
  *value = 0;
  while (*i < text.size() && *i - start < 4 && text[*i] >= '0' && text[*i] <= '9') {
    *value = *value * 10 + (text[*i] - '0');
    ++*i;
  }
  return *i > start;
}

}  // namespace

std::string date_text(double automation_date) {
  if (!std::isfinite(automation_date)) return {};
  // The day is the whole part; before day 0 the fraction still counts
  // forward from midnight, so the whole part is cut toward zero.
  const double whole = std::trunc(automation_date);
  int64_t y = 0, m = 0, d = 0;
  civil_from_days(static_cast<int64_t>(whole) - kEpochShift, &y, &m, &d);
  return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
}

std::optional<double> parse_date_text(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::size_t i = 0;
  int64_t y = 0, m = 0, d = 0;
  if (!number(text, &i, &y) || i >= text.size() || text[i++] != '-') return std::nullopt;
  if (!number(text, &i, &m) || i >= text.size() || text[i++] != '-') return std::nullopt;
  if (!number(text, &i, &d) || i != text.size()) return std::nullopt;
  if (y < kFirstYear || y > kLastYear || m < 1 || m > 12 || d < 1) return std::nullopt;
  // A day past the month's end (2009-2-30) is no date.
  int64_t yy = 0, mm = 0, dd = 0;
  const int64_t days = days_from_civil(y, m, d);
  civil_from_days(days, &yy, &mm, &dd);
  if (mm != m || dd != d) return std::nullopt;
  return static_cast<double>(days + kEpochShift);
}

}  // namespace zurav::control
