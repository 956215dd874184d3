// The date builtins of the miscellaneous group. A date-time value is a real
// count of days since 30 December 1899 00:00 UTC; its fraction is the time
// of day. Values are made from whole seconds since 1970 plus half a second,
// so the way back truncates to the same second.
#pragma once

#include <cstdint>

// Day number of 1 January 1970.
constexpr double DATE_EPOCH_DAY = 25569.0;
// The instants the calendar conversions cover: 1970 to the end of 3000.
constexpr int64_t DATE_LAST_SECOND = 32535215999LL;

double Date_FromSeconds(int64_t seconds);
int64_t Date_ToSeconds(double value);
bool Date_IsLeapYear(int32_t year);
// year in full, month 1 to 12.
int32_t Date_DaysInMonth(int32_t year, int32_t month);

// Registers the 47 date builtins in their fixed order.
void InitDateFunctions();
