#include "util/automation_date.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace zurav {
namespace {

constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;
constexpr int64_t kSecondsPerDay = 86400;
// Days from 1 January 1970 to the automation epoch, 30 December 1899.
constexpr int64_t kEpochOffset = -25569;

// Days since 1 January 1970 of a proleptic Gregorian date.
int64_t days_from_civil(int64_t y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap_year(y) ? 29 : kDays[m - 1];
}

// The first and last automation days of the valid range.
const int64_t kMinDay = days_from_civil(kMinYear, 1, 1) - kEpochOffset;
const int64_t kMaxDay = days_from_civil(kMaxYear, 12, 31) - kEpochOffset;

// Reads the decimal digits at `p` (at most nine of them); false when there
// are none or too many.
bool read_number(const char*& p, int& value) {
  int digits = 0;
  int v = 0;
  while (*p >= '0' && *p <= '9') {
    if (++digits > 9) return false;
    v = v * 10 + (*p - '0');
    ++p;
  }
  value = v;
  return digits > 0;
}

}  // namespace

bool date_to_calendar(double date, CalendarTime& out) {
  if (!std::isfinite(date)) return false;
  // The whole part names the day, counting back before the epoch; the
  // fraction is the time of day whatever the sign.
  const double whole = std::trunc(date);
  if (whole < static_cast<double>(kMinDay) || whole > static_cast<double>(kMaxDay)) return false;
  int64_t day = static_cast<int64_t>(whole);
  int64_t seconds = std::llround(std::fabs(date - whole) * kSecondsPerDay);
  if (seconds >= kSecondsPerDay) {  // rounded up to the next midnight
    seconds -= kSecondsPerDay;
    ++day;
    if (day > kMaxDay) return false;
  }
  CalendarTime t;
  civil_from_days(day + kEpochOffset, t.year, t.month, t.day);
  t.hour = static_cast<int>(seconds / 3600);
  t.minute = static_cast<int>(seconds / 60 % 60);
  t.second = static_cast<int>(seconds % 60);
  out = t;
  return true;
}

bool calendar_to_date(const CalendarTime& p, double& out) {
  if (p.year < kMinYear || p.year > kMaxYear || p.month < 1 || p.month > 12 || p.day < 1 ||
      p.day > days_in_month(p.year, p.month) || p.hour < 0 || p.hour > 23 || p.minute < 0 ||
      p.minute > 59 || p.second < 0 || p.second > 59) {
    return false;
  }
  const int64_t day = days_from_civil(p.year, p.month, p.day) - kEpochOffset;
  const double time =
      static_cast<double>(p.hour * 3600 + p.minute * 60 + p.second) / kSecondsPerDay;
  out = day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
  return true;
}

std::string format_date_text(double date) {
  CalendarTime t;
  if (!date_to_calendar(date, t)) t.year = t.month = t.day = -1;
  char text[40];
  std::snprintf(text, sizeof text, "%d-%d-%d", t.year, t.month, t.day);
  return text;
}

bool parse_date_text(const char* text, double& out) {
  if (text == nullptr) return false;
  const char* p = text;
  CalendarTime t;
  if (!read_number(p, t.year) || *p++ != '-' || !read_number(p, t.month) || *p++ != '-' ||
      !read_number(p, t.day) || *p != '\0') {
    return false;
  }
  return calendar_to_date(t, out);
}

}  // namespace zurav
