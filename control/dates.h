// Automation dates (days since 30 December 1899, the fraction the time of
// day) and the year-month-day text the document records carry ("%d-%d-%d",
// no leading zeros, e.g. 2009-3-7). The store keeps automation dates; the
// main control's document members speak the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zurav::control {

// The day of an automation date as year-month-day text.
std::string date_text(double automation_date);

// The automation date (midnight) of a year-month-day text; none when the
// text is not such a date. Blanks around the text are ignored.
std::optional<double> parse_date_text(std::string_view text);

}  // namespace zurav::control
