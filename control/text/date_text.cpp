#include "text/date_text.h"

#include <string>

#include "util/automation_date.h"

namespace zurav::control {

bool automation_date_from_text(std::string_view text, double* date) {
  if (text.empty()) {
    *date = 0.0;
    return true;
  }
  // The text may hold anything, a NUL too: it is read from a copy.
  const std::string copy(text);
  if (copy.size() != std::char_traits<char>::length(copy.c_str())) return false;
  return parse_date_text(copy.c_str(), *date);
}

bool automation_date(int y, int m, int d, double* date) {
  CalendarTime day;
  day.year = y;
  day.month = m;
  day.day = d;
  return calendar_to_date(day, *date);
}

std::string text_from_automation_date(double date) {
  CalendarTime t;
  if (date == 0.0 || !date_to_calendar(date, t)) return {};
  return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day);
}

}  // namespace zurav::control
