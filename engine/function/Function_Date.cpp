/*
 * Gives scripts their date functions, all over one kind of value: a real count of days whose
 * fraction is the time. Arguments are turned into broken-down fields or whole seconds, worked on
 * with the C library's calendar, and turned back by Date_FromSeconds. Creating a date and reading
 * its parts go through local time, while the increments go through UTC. A created or incremented
 * instant outside 1970 to 3000 becomes second -1, which the text functions show as invalid.
 * InitDateFunctions ties the handlers to their script names.
 */
#include "function/Function_Date.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "function/Function_Math_Internal.h"

using namespace math_detail;

#define DATE_BUILTIN(name) \
    void name(Value* result, [[maybe_unused]] Instance* self, [[maybe_unused]] Instance* other, \
              [[maybe_unused]] int32_t argc, [[maybe_unused]] Value* args)

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr int32_t kTextSize = 1024;

bool InRange(int64_t t) { return t >= 0 && t <= DATE_LAST_SECOND; }

// Broken-down fields read as local time or as UTC; -1 outside the range.
int64_t LocalFieldsToSeconds(std::tm* fields) {
    // Lets mktime work out whether daylight saving applies; the zero of an empty tm would claim
    // standard time.
    fields->tm_isdst = -1;
    // mktime also carries fields past their limits, so 30 February 2024 becomes 1 March instead of
    // failing.
    int64_t t = std::mktime(fields);
    return InRange(t) ? t : -1;
}

int64_t UtcFieldsToSeconds(std::tm* fields) {
    int64_t t = timegm(fields);
    return InRange(t) ? t : -1;
}

std::tm LocalFields(int64_t seconds) {
    std::tm fields{};
    std::time_t t = static_cast<std::time_t>(seconds);
    // When the conversion fails the fields are all zero, which the getters read as year 1900,
    // month 1, day 0.
    if (localtime_r(&t, &fields) == nullptr) fields = std::tm{};
    return fields;
}

std::tm UtcFields(int64_t seconds) {
    std::tm fields{};
    std::time_t t = static_cast<std::time_t>(seconds);
    if (gmtime_r(&t, &fields) == nullptr) fields = std::tm{};
    return fields;
}

std::tm LocalFieldsOf(double value) { return LocalFields(Date_ToSeconds(value)); }

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

double ArgReal(int32_t argc, const Value* args, int32_t i) { return Arg(argc, args, i).real; }

// ((D + d - 1) * 24 + h) * 3600 + n * 60 + s for local fields.
int64_t SecondOfYear(const std::tm& f, int32_t day) {
    // Adds up the months already finished, since tm_mon counts from 0. For 1 March 2024 at 01:00,
    // tm_mon is 2, the loop adds 31 + 29 = 60, and the result is (60 * 24 + 1) * 3600 = 5187600.
    int64_t daysBefore = 0;
    for (int32_t m = 1; m <= f.tm_mon; ++m) daysBefore += Date_DaysInMonth(f.tm_year + 1900, m);
    return ((daysBefore + day - 1) * 24 + f.tm_hour) * 3600 + f.tm_min * 60 + f.tm_sec;
}

int32_t Compare(double a, double b) { return a > b ? 1 : (a < b ? -1 : 0); }

// trunc cuts toward zero, so a value before day 0 keeps its sign: -1.25 gives -0.25.
double TimeOf(double v) { return v - std::trunc(v); }

// Adds amount to the field, as the library would normalise it; false when
// the sum leaves the field's type.
bool AddField(int* field, int64_t amount) {
    // Summed in 64 bits so the limits can be tested before narrowing; a field that would not fit
    // is left as it was.
    int64_t sum = static_cast<int64_t>(*field) + amount;
    if (sum < INT32_MIN || sum > INT32_MAX) return false;
    *field = static_cast<int>(sum);
    return true;
}

enum class Unit { Year, Month, Day, Hour, Minute, Second };

// Moves one field of the value by amount and lets timegm carry the rest. 31 January 2023 plus one
// month becomes 31 February, which timegm turns into 3 March. Working in UTC keeps a local clock
// change out of the sum: an added day is 86400 seconds.
void Increment(Value* result, int32_t argc, const Value* args, Unit unit, int64_t amount) {
    std::tm f = UtcFields(Date_ToSeconds(ArgReal(argc, args, 0)));
    int* field = nullptr;
    switch (unit) {
    case Unit::Year: field = &f.tm_year; break;
    case Unit::Month: field = &f.tm_mon; break;
    case Unit::Day: field = &f.tm_mday; break;
    case Unit::Hour: field = &f.tm_hour; break;
    case Unit::Minute: field = &f.tm_min; break;
    case Unit::Second: field = &f.tm_sec; break;
    }
    // A sum that does not fit and a date outside the range both end as -1, which Date_FromSeconds
    // turns into a value half a second before 1970.
    int64_t t = AddField(field, amount) ? UtcFieldsToSeconds(&f) : -1;
    SetReal(result, Date_FromSeconds(t));
}

// "invalid time" for an instant the calendar conversions do not cover.
void SetDateText(Value* result, double value, const char* format) {
    // The range is tested before the conversion, so the -1 of a failed create or increment shows
    // as text and not as a date in 1969.
    int64_t t = Date_ToSeconds(value);
    if (!InRange(t)) {
        SetText(result, "invalid time");
        return;
    }
    std::tm f = LocalFields(t);
    char text[kTextSize];
    size_t n = std::strftime(text, sizeof text, format, &f);
    SetText(result, text, n);
}

// Every argument a number equal to its truncated value.
bool AllWhole(int32_t argc, const Value* args, int32_t count) {
    // The exact count comes first, so the loop and the callers' later reads of args stay within
    // what was passed.
    if (argc != count) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!args[i].IsReal() || args[i].real != std::trunc(args[i].real)) return false;
    }
    return true;
}

// The callers have already required whole numbers. Years from 0 up pass, so a date can be valid
// here and still lie outside what the create functions can represent.
bool ValidDay(double year, double month, double day) {
    if (year < 0 || month < 1 || month > 12 || day < 1) return false;
    // Leap years repeat every 400 years, which keeps any whole year in range.
    int32_t cycleYear = static_cast<int32_t>(std::fmod(year, 400.0));
    // For 29 February 2100 the cycle year is 100, February has 28 days and the day is refused.
    return day <= Date_DaysInMonth(cycleYear, static_cast<int32_t>(month));
}

// Seconds stop at 59, so a leap second is refused. A fraction such as 22.5 would pass as an hour,
// which is why AllWhole runs first.
bool ValidTime(double hour, double minute, double second) {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

DATE_BUILTIN(F_DateCurrentDatetime) { SetReal(result, Date_FromSeconds(Now())); }

DATE_BUILTIN(F_DateCreateDatetime) {
    std::tm f{};
    int32_t year = RoundArg(ArgReal(argc, args, 0));
    // tm_year counts from 1900. An earlier year is held at 1900, which also keeps the subtraction
    // from overflowing; it lies before 1970, so the result is -1 unless the other fields carry it
    // forward.
    f.tm_year = year < 1900 ? 0 : year - 1900;
    f.tm_mon = TruncArg(ArgReal(argc, args, 1));
    f.tm_mday = TruncArg(ArgReal(argc, args, 2));
    f.tm_hour = TruncArg(ArgReal(argc, args, 3));
    f.tm_min = TruncArg(ArgReal(argc, args, 4));
    f.tm_sec = TruncArg(ArgReal(argc, args, 5));
    bool fits = AddField(&f.tm_mon, -1);
    SetReal(result, Date_FromSeconds(fits ? LocalFieldsToSeconds(&f) : -1));
}

DATE_BUILTIN(F_DateCreateDate) {
    std::tm f{};
    // All three parts are rounded here, and the time fields stay 0, so the result is local
    // midnight at the start of that day.
    f.tm_year = RoundArg(ArgReal(argc, args, 0));
    f.tm_mon = RoundArg(ArgReal(argc, args, 1));
    f.tm_mday = RoundArg(ArgReal(argc, args, 2));
    bool fits = AddField(&f.tm_year, -1900) && AddField(&f.tm_mon, -1);
    SetReal(result, Date_FromSeconds(fits ? LocalFieldsToSeconds(&f) : -1));
}

// A time of day on its own: the fraction of a day, with the same half second
// as a full value, so it compares equal to the time part of one.
DATE_BUILTIN(F_DateCreateTime) {
    // Widened before multiplying so a large hour count does not overflow. Nothing wraps at 24
    // hours: 25, 0, 0 gives 90000 seconds, a little more than one day.
    int64_t seconds = static_cast<int64_t>(RoundArg(ArgReal(argc, args, 0))) * 3600 +
                      static_cast<int64_t>(RoundArg(ArgReal(argc, args, 1))) * 60 +
                      RoundArg(ArgReal(argc, args, 2));
    SetReal(result, (static_cast<double>(seconds) + 0.5) / kSecondsPerDay);
}

DATE_BUILTIN(F_DateValidDatetime) {
    bool ok = AllWhole(argc, args, 6) && ValidDay(args[0].real, args[1].real, args[2].real) &&
              ValidTime(args[3].real, args[4].real, args[5].real);
    SetReal(result, ok ? 1.0 : 0.0);
}

DATE_BUILTIN(F_DateValidDate) {
    bool ok = AllWhole(argc, args, 3) && ValidDay(args[0].real, args[1].real, args[2].real);
    SetReal(result, ok ? 1.0 : 0.0);
}

DATE_BUILTIN(F_DateValidTime) {
    bool ok = AllWhole(argc, args, 3) && ValidTime(args[0].real, args[1].real, args[2].real);
    SetReal(result, ok ? 1.0 : 0.0);
}

DATE_BUILTIN(F_DateIncYear) { Increment(result, argc, args, Unit::Year, RoundArg(ArgReal(argc, args, 1))); }
DATE_BUILTIN(F_DateIncMonth) { Increment(result, argc, args, Unit::Month, RoundArg(ArgReal(argc, args, 1))); }
DATE_BUILTIN(F_DateIncWeek) {
    // Weeks go in as days, and the factor is widened first because seven times a large int
    // overflows 32 bits.
    Increment(result, argc, args, Unit::Day, 7 * static_cast<int64_t>(RoundArg(ArgReal(argc, args, 1))));
}
DATE_BUILTIN(F_DateIncDay) { Increment(result, argc, args, Unit::Day, TruncArg(ArgReal(argc, args, 1))); }
DATE_BUILTIN(F_DateIncHour) { Increment(result, argc, args, Unit::Hour, TruncArg(ArgReal(argc, args, 1))); }
DATE_BUILTIN(F_DateIncMinute) { Increment(result, argc, args, Unit::Minute, TruncArg(ArgReal(argc, args, 1))); }
DATE_BUILTIN(F_DateIncSecond) { Increment(result, argc, args, Unit::Second, TruncArg(ArgReal(argc, args, 1))); }

DATE_BUILTIN(F_DateGetYear) { SetReal(result, LocalFieldsOf(ArgReal(argc, args, 0)).tm_year + 1900.0); }
DATE_BUILTIN(F_DateGetMonth) { SetReal(result, LocalFieldsOf(ArgReal(argc, args, 0)).tm_mon + 1.0); }
// Whole weeks since 1 January, counted from 0: 8 January has tm_yday 7 and gives 1, and 31
// December gives 52.
DATE_BUILTIN(F_DateGetWeek) { SetReal(result, LocalFieldsOf(ArgReal(argc, args, 0)).tm_yday / 7); }
DATE_BUILTIN(F_DateGetDay) { SetReal(result, LocalFieldsOf(ArgReal(argc, args, 0)).tm_mday); }
DATE_BUILTIN(F_DateGetHour) { SetReal(result, LocalFieldsOf(ArgReal(argc, args, 0)).tm_hour); }
DATE_BUILTIN(F_DateGetMinute) { SetReal(result, LocalFieldsOf(ArgReal(argc, args, 0)).tm_min); }
DATE_BUILTIN(F_DateGetSecond) { SetReal(result, LocalFieldsOf(ArgReal(argc, args, 0)).tm_sec); }
DATE_BUILTIN(F_DateGetWeekday) { SetReal(result, LocalFieldsOf(ArgReal(argc, args, 0)).tm_wday); }

DATE_BUILTIN(F_DateGetDayOfYear) {
    std::tm f = LocalFieldsOf(ArgReal(argc, args, 0));
    // One day more is passed in so the count starts at 1: on 1 January the seconds fall between
    // 86400 and 172799, and the division gives 1.
    SetReal(result, static_cast<double>(SecondOfYear(f, f.tm_mday + 1) / 86400));
}
DATE_BUILTIN(F_DateGetHourOfYear) {
    std::tm f = LocalFieldsOf(ArgReal(argc, args, 0));
    SetReal(result, static_cast<double>(SecondOfYear(f, f.tm_mday) / 3600));
}
DATE_BUILTIN(F_DateGetMinuteOfYear) {
    std::tm f = LocalFieldsOf(ArgReal(argc, args, 0));
    SetReal(result, static_cast<double>(SecondOfYear(f, f.tm_mday) / 60));
}
DATE_BUILTIN(F_DateGetSecondOfYear) {
    std::tm f = LocalFieldsOf(ArgReal(argc, args, 0));
    SetReal(result, static_cast<double>(SecondOfYear(f, f.tm_mday)));
}

// The distance in days without a sign, so the order of the two dates does not matter. The span
// functions only rescale it and keep the fraction.
double Span(int32_t argc, const Value* args) { return std::fabs(ArgReal(argc, args, 0) - ArgReal(argc, args, 1)); }

DATE_BUILTIN(F_DateYearSpan) { SetReal(result, Span(argc, args) / 365.25); }
DATE_BUILTIN(F_DateMonthSpan) { SetReal(result, Span(argc, args) / 30.4375); }
DATE_BUILTIN(F_DateWeekSpan) { SetReal(result, Span(argc, args) / 7.0); }
DATE_BUILTIN(F_DateDaySpan) { SetReal(result, Span(argc, args)); }
DATE_BUILTIN(F_DateHourSpan) { SetReal(result, Span(argc, args) * 24.0); }
DATE_BUILTIN(F_DateMinuteSpan) { SetReal(result, Span(argc, args) * 1440.0); }
DATE_BUILTIN(F_DateSecondSpan) { SetReal(result, Span(argc, args) * 86400.0); }

DATE_BUILTIN(F_DateCompareDatetime) { SetReal(result, Compare(ArgReal(argc, args, 0), ArgReal(argc, args, 1))); }
DATE_BUILTIN(F_DateCompareDate) {
    SetReal(result, Compare(std::trunc(ArgReal(argc, args, 0)), std::trunc(ArgReal(argc, args, 1))));
}
DATE_BUILTIN(F_DateCompareTime) {
    SetReal(result, Compare(TimeOf(ArgReal(argc, args, 0)), TimeOf(ArgReal(argc, args, 1))));
}
DATE_BUILTIN(F_DateDateOf) { SetReal(result, std::trunc(ArgReal(argc, args, 0))); }
DATE_BUILTIN(F_DateTimeOf) { SetReal(result, TimeOf(ArgReal(argc, args, 0))); }

DATE_BUILTIN(F_DateDatetimeString) { SetDateText(result, ArgReal(argc, args, 0), "%m/%d/%y %H:%M:%S"); }
DATE_BUILTIN(F_DateDateString) { SetDateText(result, ArgReal(argc, args, 0), "%m/%d/%y"); }
DATE_BUILTIN(F_DateTimeString) { SetDateText(result, ArgReal(argc, args, 0), "%H:%M:%S"); }

DATE_BUILTIN(F_DateDaysInMonth) {
    std::tm f = LocalFieldsOf(ArgReal(argc, args, 0));
    SetReal(result, Date_DaysInMonth(f.tm_year + 1900, f.tm_mon + 1));
}
DATE_BUILTIN(F_DateDaysInYear) {
    SetReal(result, Date_IsLeapYear(LocalFieldsOf(ArgReal(argc, args, 0)).tm_year + 1900) ? 366.0 : 365.0);
}
DATE_BUILTIN(F_DateLeapYear) {
    SetReal(result, Date_IsLeapYear(LocalFieldsOf(ArgReal(argc, args, 0)).tm_year + 1900) ? 1.0 : 0.0);
}
DATE_BUILTIN(F_DateIsToday) {
    std::tm f = LocalFieldsOf(ArgReal(argc, args, 0));
    std::tm now = LocalFields(Now());
    // Asks for the same local calendar day, not for less than 24 hours between the two.
    bool today = f.tm_year == now.tm_year && f.tm_mon == now.tm_mon && f.tm_yday == now.tm_yday;
    SetReal(result, today ? 1.0 : 0.0);
}

} // namespace

// The half second puts the value in the middle of its second, so a small rounding error in the
// division does not push Date_ToSeconds into a neighbouring one. Second 0 gives 25569 + 0.5 /
// 86400.
double Date_FromSeconds(int64_t seconds) { return DATE_EPOCH_DAY + (static_cast<double>(seconds) + 0.5) / kSecondsPerDay; }

// Rounded down, so an instant before 1970 comes back as the second it was
// made from, as later ones do.
int64_t Date_ToSeconds(double value) { return TruncInt64(std::floor((value - DATE_EPOCH_DAY) * kSecondsPerDay)); }

// 2024 and 2000 pass, while 1900 fails: it divides by 100 but not by 400.
bool Date_IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t Date_DaysInMonth(int32_t year, int32_t month) {
    static const int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && Date_IsLeapYear(year) ? 29 : kLengths[month - 1];
}

void InitDateFunctions() {
    // Each entry gives the script name, the handler and the argument count. The order is meant to
    // stay fixed, so entries should not be moved around.
    Code_Function_Add("date_current_datetime", F_DateCurrentDatetime, 0);
    // date_current_date and date_current_time share the handler above, so they return the full
    // date-time; date_date_of and date_time_of cut out a part.
    Code_Function_Add("date_current_date", F_DateCurrentDatetime, 0);
    Code_Function_Add("date_current_time", F_DateCurrentDatetime, 0);
    Code_Function_Add("date_create_datetime", F_DateCreateDatetime, 6);
    Code_Function_Add("date_create_date", F_DateCreateDate, 3);
    Code_Function_Add("date_create_time", F_DateCreateTime, 3);
    Code_Function_Add("date_valid_datetime", F_DateValidDatetime, 6);
    Code_Function_Add("date_valid_date", F_DateValidDate, 3);
    Code_Function_Add("date_valid_time", F_DateValidTime, 3);
    Code_Function_Add("date_inc_year", F_DateIncYear, 2);
    Code_Function_Add("date_inc_month", F_DateIncMonth, 2);
    Code_Function_Add("date_inc_week", F_DateIncWeek, 2);
    Code_Function_Add("date_inc_day", F_DateIncDay, 2);
    Code_Function_Add("date_inc_hour", F_DateIncHour, 2);
    Code_Function_Add("date_inc_minute", F_DateIncMinute, 2);
    Code_Function_Add("date_inc_second", F_DateIncSecond, 2);
    Code_Function_Add("date_get_year", F_DateGetYear, 1);
    Code_Function_Add("date_get_month", F_DateGetMonth, 1);
    Code_Function_Add("date_get_week", F_DateGetWeek, 1);
    Code_Function_Add("date_get_day", F_DateGetDay, 1);
    Code_Function_Add("date_get_hour", F_DateGetHour, 1);
    Code_Function_Add("date_get_minute", F_DateGetMinute, 1);
    Code_Function_Add("date_get_second", F_DateGetSecond, 1);
    Code_Function_Add("date_get_weekday", F_DateGetWeekday, 1);
    Code_Function_Add("date_get_day_of_year", F_DateGetDayOfYear, 1);
    Code_Function_Add("date_get_hour_of_year", F_DateGetHourOfYear, 1);
    Code_Function_Add("date_get_minute_of_year", F_DateGetMinuteOfYear, 1);
    Code_Function_Add("date_get_second_of_year", F_DateGetSecondOfYear, 1);
    Code_Function_Add("date_year_span", F_DateYearSpan, 2);
    Code_Function_Add("date_month_span", F_DateMonthSpan, 2);
    Code_Function_Add("date_week_span", F_DateWeekSpan, 2);
    Code_Function_Add("date_day_span", F_DateDaySpan, 2);
    Code_Function_Add("date_hour_span", F_DateHourSpan, 2);
    Code_Function_Add("date_minute_span", F_DateMinuteSpan, 2);
    Code_Function_Add("date_second_span", F_DateSecondSpan, 2);
    Code_Function_Add("date_compare_datetime", F_DateCompareDatetime, 2);
    Code_Function_Add("date_compare_date", F_DateCompareDate, 2);
    Code_Function_Add("date_compare_time", F_DateCompareTime, 2);
    Code_Function_Add("date_date_of", F_DateDateOf, 1);
    Code_Function_Add("date_time_of", F_DateTimeOf, 1);
    Code_Function_Add("date_datetime_string", F_DateDatetimeString, 1);
    Code_Function_Add("date_date_string", F_DateDateString, 1);
    Code_Function_Add("date_time_string", F_DateTimeString, 1);
    Code_Function_Add("date_days_in_month", F_DateDaysInMonth, 1);
    Code_Function_Add("date_days_in_year", F_DateDaysInYear, 1);
    Code_Function_Add("date_leap_year", F_DateLeapYear, 1);
    Code_Function_Add("date_is_today", F_DateIsToday, 1);
}
