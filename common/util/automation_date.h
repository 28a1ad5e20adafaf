// Automation dates: a double counting days since 30 December 1899, whose
// fraction is the time of day. Before that day the whole part counts back and
// the fraction still counts forward from midnight: -1.25 is 29 December 1899,
// 06:00. Dates are valid from 1 January 100 to 31 December 9999.
//
// Document records keep dates as year-month-day text ("%d-%d-%d", no leading
// zeros, e.g. "2009-3-7"); the functions below convert between the two.
#pragma once

#include <string>

namespace zurav {

struct CalendarTime {
  int year = 0;
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
};

// The calendar parts of `date`, rounded to the nearest second. False (and
// `out` untouched) when the date is not a number or lies outside the valid
// range.
bool date_to_calendar(double date, CalendarTime& out);

// The automation date of `parts`. False (and `out` untouched) when a part is
// out of its range (month 13, 30 February, hour 24) or the year lies outside
// 100..9999.
bool calendar_to_date(const CalendarTime& parts, double& out);

// "year-month-day" of `date`; each part is -1 when the date cannot be
// converted ("-1--1--1").
std::string format_date_text(double date);

// The date at midnight of a "year-month-day" text: three decimal numbers
// separated by '-', nothing before or after them. False (and `out`
// untouched) for a null or malformed text and for a day that does not exist.
bool parse_date_text(const char* text, double& out);

}  // namespace zurav
