// Automation dates against calendar parts and the year-month-day text of the
// document records.
#include "util/automation_date.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

using zurav::CalendarTime;

// One date in its two forms, the day number and its calendar parts. Each table entry drives three
// tests: number to parts, parts to number, and the trip through text. The fraction counts forward
// from midnight even when the number is negative: -1.25 is day -1 at 06:00, not a quarter of a day
// before it.
struct KnownDate {
  const char* name;
  double date;
  CalendarTime parts;
};

// Known pairs, among them the epoch, the days around it, the end of February
// 1900 (not a leap year), leap days and dates before the epoch with a time
// of day.
const KnownDate kKnownDates[] = {
    {"Epoch", 0.0, {1899, 12, 30, 0, 0, 0}},
    {"DayAfterEpoch", 1.0, {1899, 12, 31, 0, 0, 0}},
    {"FirstOf1900", 2.0, {1900, 1, 1, 0, 0, 0}},
    {"End of February 1900", 60.0, {1900, 2, 28, 0, 0, 0}},
    {"March 1900", 61.0, {1900, 3, 1, 0, 0, 0}},
    {"Noon", 2.5, {1900, 1, 1, 12, 0, 0}},
    {"Day 40161", 40161.0, {2009, 12, 14, 0, 0, 0}},
    {"Day 40161 at 18:00", 40161.75, {2009, 12, 14, 18, 0, 0}},
    {"LeapDay2000", 36585.0, {2000, 2, 29, 0, 0, 0}},
    {"LeapDay2024", 45351.0, {2024, 2, 29, 0, 0, 0}},
    {"Day before epoch", -1.0, {1899, 12, 29, 0, 0, 0}},
    {"Day before epoch at 06:00", -1.25, {1899, 12, 29, 6, 0, 0}},
    {"Two days before epoch at 18:00", -2.75, {1899, 12, 28, 18, 0, 0}},
    {"First of 1800 at noon", -36522.5, {1800, 1, 1, 12, 0, 0}},
    {"Seconds", 40161.0 + (13 * 3600 + 14 * 60 + 15) / 86400.0, {2009, 12, 14, 13, 14, 15}},
    {"First valid day", -657434.0, {100, 1, 1, 0, 0, 0}},
    {"Last valid day", 2958465.0, {9999, 12, 31, 0, 0, 0}},
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it
// the struct would be printed as raw bytes.
void PrintTo(const KnownDate& k, std::ostream* os) { *os << k.name << " (" << k.date << ")"; }

// Test names may hold only letters, digits and underscores, so the rest is dropped: "Day 40161 at
// 18:00" becomes "Day40161at1800". Entry names must still differ after that.
std::string readable(const testing::TestParamInfo<KnownDate>& info) {
  std::string name;
  for (const char* p = info.param.name; *p != '\0'; ++p) {
    // The cast matters: std::isalnum is undefined for a negative char.
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  }
  return name;
}

class KnownDates : public testing::TestWithParam<KnownDate> {};

TEST_P(KnownDates, DateGivesItsCalendarParts) {
  const KnownDate& k = GetParam();
  CalendarTime t;
  ASSERT_TRUE(zurav::date_to_calendar(k.date, t));
  EXPECT_EQ(t.year, k.parts.year);
  EXPECT_EQ(t.month, k.parts.month);
  EXPECT_EQ(t.day, k.parts.day);
  EXPECT_EQ(t.hour, k.parts.hour);
  EXPECT_EQ(t.minute, k.parts.minute);
  EXPECT_EQ(t.second, k.parts.second);
}

TEST_P(KnownDates, CalendarPartsGiveTheDate) {
  const KnownDate& k = GetParam();
  double date = 12345.0;
  ASSERT_TRUE(zurav::calendar_to_date(k.parts, date));
  // The tolerance is in days, 1e-9 being about 0.09 milliseconds. It is needed because a time such
  // as 13:14:15 has no exact binary fraction.
  EXPECT_NEAR(date, k.date, 1e-9);
}

TEST_P(KnownDates, TextNamesTheDayAndParsesBackToItsMidnight) {
  const KnownDate& k = GetParam();
  const std::string text = zurav::format_date_text(k.date);
  EXPECT_EQ(text, std::to_string(k.parts.year) + "-" + std::to_string(k.parts.month) + "-" +
                      std::to_string(k.parts.day));
  // Starts at a value that is no midnight, so a parse that wrote nothing would show.
  double midnight = 0.5;
  ASSERT_TRUE(zurav::parse_date_text(text.c_str(), midnight));
  // Truncation toward zero is right on both sides of the epoch: -2.75 belongs to day -2, where
  // floor would give -3.
  EXPECT_EQ(midnight, std::trunc(k.date));
}

INSTANTIATE_TEST_SUITE_P(Table, KnownDates, testing::ValuesIn(kKnownDates), readable);

TEST(AutomationDate, MidnightRoundTripsOverEveryDayOfARange) {
  // Every day from 1890 to 2110: the date comes back from its parts and its text.
  for (int day = -3650; day <= 76700; ++day) {
    CalendarTime t;
    ASSERT_TRUE(zurav::date_to_calendar(day, t)) << day;
    double back = 0;
    ASSERT_TRUE(zurav::calendar_to_date(t, back)) << day;
    // Exact equality is fair here, since whole day numbers of this size are exact in a double. The
    // range holds both 1900 and 2100, century years without a leap day.
    ASSERT_EQ(back, day);
    ASSERT_TRUE(zurav::parse_date_text(zurav::format_date_text(day).c_str(), back)) << day;
    ASSERT_EQ(back, day);
  }
}

// Needs no table of expected dates: each day is checked against the one before it, from 800 days
// before the epoch to 800 after.
TEST(AutomationDate, ConsecutiveDaysFollowTheCalendar) {
  CalendarTime prev;
  ASSERT_TRUE(zurav::date_to_calendar(-800, prev));
  for (int day = -799; day <= 800; ++day) {
    CalendarTime t;
    ASSERT_TRUE(zurav::date_to_calendar(day, t));
    const bool next_in_month = t.year == prev.year && t.month == prev.month && t.day == prev.day + 1;
    // The month may roll over within a year or into the next one: 31 December 1899 to 1 January
    // 1900 takes the second form.
    const bool first_of_month = t.day == 1 && ((t.year == prev.year && t.month == prev.month + 1) ||
                                               (t.year == prev.year + 1 && t.month == 1));
    ASSERT_TRUE(next_in_month || first_of_month) << day;
    prev = t;
  }
}

TEST(AutomationDate, TimeOfDayRoundTripsOnBothSidesOfTheEpoch) {
  for (int day : {-40000, -1, 0, 40161}) {
    // The step of 997 shares no factor with 60, so hours, minutes and seconds all vary. The second
    // value, 997, is 00:16:37.
    for (int second = 0; second < 86400; second += 997) {
      CalendarTime t;
      ASSERT_TRUE(zurav::date_to_calendar(day, t));
      t.hour = second / 3600;
      t.minute = second / 60 % 60;
      t.second = second % 60;
      double date = 0;
      ASSERT_TRUE(zurav::calendar_to_date(t, date));
      CalendarTime back;
      ASSERT_TRUE(zurav::date_to_calendar(date, back));
      EXPECT_EQ(back.day, t.day);
      // The seconds must come back exactly, although most of these fractions of a day are inexact
      // in a double.
      EXPECT_EQ(back.hour * 3600 + back.minute * 60 + back.second, second) << day;
    }
  }
}

TEST(AutomationDate, HalfASecondBeforeMidnightRoundsToTheNextDay) {
  CalendarTime t;
  // This is 23:59:59.6 on the 14th. Rounding gives 86400 seconds, which has to carry into the 15th
  // instead of showing as 24:00:00.
  ASSERT_TRUE(zurav::date_to_calendar(40161.0 + 86399.6 / 86400.0, t));
  EXPECT_EQ(t.day, 15);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.second, 0);
}

TEST(AutomationDate, DatesOutsideTheRangeAreRefusedAndFormatAsMinusOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The first two lie one day beyond the valid ends. 2958465.99999999 is still within the last
  // day, but rounds to the midnight that begins year 10000, so it is refused too.
  for (double date : {-657435.0, 2958466.0, 2958465.99999999, 1e300, -1e300, nan, inf, -inf}) {
    CalendarTime t;
    t.year = 7;
    EXPECT_FALSE(zurav::date_to_calendar(date, t)) << date;
    // A refused date must leave the caller's parts untouched.
    EXPECT_EQ(t.year, 7);
    EXPECT_EQ(zurav::format_date_text(date), "-1--1--1") << date;
  }
}

TEST(AutomationDate, ImpossibleCalendarPartsAreRefused) {
  // Each entry has one part out of range, judged by the calendar where needed: 1900 has no 29
  // February. Hour 24 and second 60 are not carried over but refused, and the year must lie from
  // 100 to 9999.
  const CalendarTime bad[] = {
      {2009, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2009, 13, 1, 0, 0, 0},
      {2009, 0, 1, 0, 0, 0},  {2009, 4, 31, 0, 0, 0}, {2009, 1, 0, 0, 0, 0},
      {2009, 1, 1, 24, 0, 0}, {2009, 1, 1, 0, 60, 0}, {2009, 1, 1, 0, 0, 60},
      {2009, 1, 1, -1, 0, 0}, {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0},
  };
  for (const CalendarTime& t : bad) {
    double date = 5.0;
    EXPECT_FALSE(zurav::calendar_to_date(t, date)) << t.year << "-" << t.month << "-" << t.day
                                                    << " " << t.hour << ":" << t.minute;
    EXPECT_EQ(date, 5.0);
  }
}

TEST(AutomationDate, TextParsesWithOrWithoutLeadingZeros) {
  double date = 0;
  ASSERT_TRUE(zurav::parse_date_text("2009-12-14", date));
  EXPECT_EQ(date, 40161.0);
  ASSERT_TRUE(zurav::parse_date_text("2009-03-07", date));
  double same = 0;
  ASSERT_TRUE(zurav::parse_date_text("2009-3-7", same));
  EXPECT_EQ(date, same);
  // The formatter writes no leading zeros, so "2009-03-07" does not come back letter for letter.
  EXPECT_EQ(zurav::format_date_text(date), "2009-3-7");
}

TEST(AutomationDate, MalformedTextIsRefused) {
  // Spaces, plus signs and trailing characters are not skipped, and "2009-2-30" fails on the
  // calendar, not the form. "-1--1--1" is what the formatter writes for a date out of range, so
  // that text never turns back into a date.
  for (const char* text : {"", "2009", "2009-12", "2009-12-", "-2009-12-14", "2009-12-14 ",
                           " 2009-12-14", "2009/12/14", "2009-12-14x", "2009--12-14",
                           "+2009-12-14", "2009-2-30", "-1--1--1", "9999999999-1-1",
                           "2009-12-14-1"}) {
    double date = 3.0;
    EXPECT_FALSE(zurav::parse_date_text(text, date)) << '"' << text << '"';
    EXPECT_EQ(date, 3.0);
  }
  double date = 3.0;
  EXPECT_FALSE(zurav::parse_date_text(nullptr, date));
  EXPECT_EQ(date, 3.0);
}

}  // namespace
