// Dates of documents: the records carry them as year-month-day texts
// ("2009-3-7"), the store as automation dates (days since 30 December 1899).
#pragma once

#include <string>
#include <string_view>

namespace zurav::control {

// The automation date of midnight of the day the text "Y-M-D" names (digits,
// leading zeros allowed, a real calendar day of a year 100 to 9999); the
// empty text is 0.0, no date. False for anything else.
bool automation_date_from_text(std::string_view text, double* date);

// The text "Y-M-D" (no leading zeros) of the day of an automation date; the
// empty text for 0.0 (no date) and for a value that is no date.
std::string text_from_automation_date(double date);

// The automation date of midnight of day `d` of month `m` of year `y`
// (proleptic Gregorian calendar, years 100 to 9999); false when there is no
// such day.
bool automation_date(int y, int m, int d, double* date);

}  // namespace zurav::control
