/*
 * Runs the date builtins by name through the function table and checks their results in a fixed
 * time zone. A date is a real counting days, with 25569 at the start of 1970 and the time of day
 * as the fraction. Values made from whole seconds carry an extra half second, which the expected
 * numbers below include. The fixture sets the zone and fills the table before each test and undoes
 * both afterwards. Most tests build a date with Make and pass it on to the builtin being checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "function/MathTestSupport.h"
#include "function/Function_Date.h"

namespace {

using mathtest::Real;
using mathtest::Text;

// Date builtins under TZ=UTC, found through the table they register in.
class DateTest : public mathtest::MathFixture {
protected:
    // The old zone is copied into a string because setenv may invalidate the pointer getenv
    // returned, and hadTz tells an unset variable from an empty one.
    void SetUp() override {
        MathFixture::SetUp();
        const char* tz = std::getenv("TZ");
        hadTz = tz != nullptr;
        if (hadTz) savedTz = tz;
        setenv("TZ", "UTC", 1);
        // Makes the C library pick up the changed TZ before any conversion runs.
        tzset();
        // The table is emptied first so that the date rows start at index 0, which the
        // registration test relies on.
        Code_Function_Free();
        InitDateFunctions();
    }
    // Puts the zone back, or unsets it, so that later tests in the same process see the
    // environment they started with.
    void TearDown() override {
        Code_Function_Free();
        if (hadTz) setenv("TZ", savedTz.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        MathFixture::TearDown();
    }
    // A name that is not registered fails the expectation here, which names it in the output.
    static BuiltinHandler H(const char* name) {
        int32_t id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        BuiltinFunction* row = Code_Function_Get(id);
        return row != nullptr ? row->handler : nullptr;
    }
    double R(const char* name, std::initializer_list<Value> args) { return CallReal(H(name), args); }
    std::string S(const char* name, std::initializer_list<Value> args) { return CallText(H(name), args); }
    // Passes all six fields, as the builtin's row expects; leaving out the time gives midnight.
    double Make(double y, double mo, double d, double h = 0, double mi = 0, double s = 0) {
        return R("date_create_datetime", {Real(y), Real(mo), Real(d), Real(h), Real(mi), Real(s)});
    }

    bool hadTz = false;
    std::string savedTz;
};

// The value for second -1, the failure result of mktime: 25569 + (-1 + 0.5) / 86400. Tests compare
// against it to recognise a date that could not be converted.
constexpr double kInvalid = 25569.0 - 0.5 / 86400.0;

// Pins both names and positions, so inserting or moving a row fails here.
TEST_F(DateTest, RegistersTheFortySevenInOrder) {
    const char* kNames[] = {
        "date_current_datetime", "date_current_date", "date_current_time", "date_create_datetime",
        "date_create_date", "date_create_time", "date_valid_datetime", "date_valid_date", "date_valid_time",
        "date_inc_year", "date_inc_month", "date_inc_week", "date_inc_day", "date_inc_hour", "date_inc_minute",
        "date_inc_second", "date_get_year", "date_get_month", "date_get_week", "date_get_day", "date_get_hour",
        "date_get_minute", "date_get_second", "date_get_weekday", "date_get_day_of_year",
        "date_get_hour_of_year", "date_get_minute_of_year", "date_get_second_of_year", "date_year_span",
        "date_month_span", "date_week_span", "date_day_span", "date_hour_span", "date_minute_span",
        "date_second_span", "date_compare_datetime", "date_compare_date", "date_compare_time", "date_date_of",
        "date_time_of", "date_datetime_string", "date_date_string", "date_time_string", "date_days_in_month",
        "date_days_in_year", "date_leap_year", "date_is_today"};
    ASSERT_EQ(Code_Function_Count, 47);
    for (int32_t i = 0; i < 47; ++i) EXPECT_STREQ(Code_Function_Rows[i].name, kNames[i]) << i;
    // Spot checks of the argument counts: row 3 is date_create_datetime with its six fields, row
    // 46 date_is_today with one date.
    EXPECT_EQ(Code_Function_Rows[3].argCount, 6);
    EXPECT_EQ(Code_Function_Rows[46].argCount, 1);
}

TEST_F(DateTest, MakesAndTakesApartALocalDateTime) {
    double v = Make(2013, 12, 25, 18, 30, 5);
    // 25 December 2013 is day 41633, that is 16064 days after 25569. The time 18:30:05 is 66605
    // seconds, and the half second makes it 66605.5 / 86400.
    EXPECT_DOUBLE_EQ(v, 41633.0 + (18 * 3600 + 30 * 60 + 5 + 0.5) / 86400.0);
    EXPECT_EQ(R("date_get_year", {Real(v)}), 2013);
    EXPECT_EQ(R("date_get_month", {Real(v)}), 12);
    EXPECT_EQ(R("date_get_day", {Real(v)}), 25);
    EXPECT_EQ(R("date_get_hour", {Real(v)}), 18);
    EXPECT_EQ(R("date_get_minute", {Real(v)}), 30);
    EXPECT_EQ(R("date_get_second", {Real(v)}), 5);
    // Weekdays count from Sunday as 0.
    EXPECT_EQ(R("date_get_weekday", {Real(v)}), 3); // a Wednesday
    EXPECT_EQ(S("date_datetime_string", {Real(v)}), "12/25/13 18:30:05");
    EXPECT_EQ(S("date_date_string", {Real(v)}), "12/25/13");
    EXPECT_EQ(S("date_time_string", {Real(v)}), "18:30:05");
    // The date part is a whole number without the half second, which stays in the time part
    // checked next.
    EXPECT_EQ(R("date_date_of", {Real(v)}), 41633.0);
    EXPECT_DOUBLE_EQ(R("date_time_of", {Real(v)}), v - 41633.0);
    EXPECT_DOUBLE_EQ(R("date_create_date", {Real(2013), Real(12), Real(25)}), 41633.0 + 0.5 / 86400.0);
}

TEST_F(DateTest, FieldsAreRoundedTruncatedOrRefused) {
    // Month 2.9 truncates to February; a year before 1970 cannot be converted.
    EXPECT_EQ(R("date_get_month", {Real(Make(2013, 2.9, 1))}), 2);
    EXPECT_DOUBLE_EQ(Make(1899.5, 1, 1), kInvalid);
    EXPECT_DOUBLE_EQ(Make(1965, 6, 1), kInvalid);
    // The upper end is refused as well, with the same value.
    EXPECT_DOUBLE_EQ(Make(3001, 1, 1), kInvalid);
    // Overflowing fields normalise: the 32nd of January.
    EXPECT_EQ(R("date_get_month", {Real(Make(2013, 1, 32))}), 2);
    // The string builtins give this text for the failure value and for numbers far outside the
    // range, on either side.
    EXPECT_EQ(S("date_datetime_string", {Real(kInvalid)}), "invalid time");
    EXPECT_EQ(S("date_date_string", {Real(1e9)}), "invalid time");
    EXPECT_EQ(S("date_time_string", {Real(-5)}), "invalid time");
}

TEST_F(DateTest, NearTheEpochTheValueStaysIn1970) {
    // Fractions such as 1/86400 have no exact binary form, so the round trip must return the same
    // whole second in spite of rounding.
    for (int64_t t : {-1, 0, 1, 3, 8, 9}) {
        double v = Date_FromSeconds(t);
        EXPECT_EQ(Date_ToSeconds(v), t);
        EXPECT_EQ(R("date_get_year", {Real(v)}), t < 0 ? 1969 : 1970) << t;
        // Adding 60 keeps the remainder positive: second -1 is 23:59:59 on the last day of 1969
        // and gives 59.
        EXPECT_EQ(R("date_get_second", {Real(v)}), (t + 60) % 60) << t;
    }
}

TEST_F(DateTest, CreateTimeGivesATimeOfDay) {
    double t = R("date_create_time", {Real(18), Real(30), Real(5.4)});
    EXPECT_NE(t, kInvalid);
    // Subtracting the 41633 days costs low-order bits, hence a tolerance; 1e-9 of a day is under a
    // tenth of a millisecond.
    EXPECT_NEAR(R("date_time_of", {Real(Make(2013, 12, 25, 18, 30, 5))}), t, 1e-9);
    EXPECT_EQ(R("date_get_hour", {Real(t)}), 18);
    EXPECT_EQ(R("date_get_minute", {Real(t)}), 30);
    EXPECT_EQ(R("date_get_second", {Real(t)}), 5);
    // A time of day is a bare fraction below 1, with no day in it, and the hour, minute and second
    // getters still read it.
    EXPECT_EQ(R("date_date_of", {Real(t)}), 0);
}

// Covers the leap rule (2000 has a 29 February, 1900 does not), each field's upper limit, and a
// wrong argument count. February 28.5 is already past the month's 28 days, and the year 1e12 is a
// multiple of 400, so its 29 February is valid.
TEST_F(DateTest, ValidityChecks) {
    struct Case {
        const char* name;
        std::vector<double> args;
        double expected;
    } cases[] = {
        {"date_valid_date", {2000, 2, 29}, 1},        {"date_valid_date", {1900, 2, 29}, 0},
        {"date_valid_date", {2013, 2, 28.5}, 0},      {"date_valid_date", {-1, 1, 1}, 0},
        {"date_valid_date", {2013, 13, 1}, 0},        {"date_valid_date", {2013, 4, 31}, 0},
        {"date_valid_date", {1e12, 2, 29}, 1},        {"date_valid_time", {24, 0, 0}, 0},
        {"date_valid_time", {23, 59, 59}, 1},         {"date_valid_time", {0, 60, 0}, 0},
        {"date_valid_datetime", {2013, 12, 25, 18, 30, 5}, 1},
        {"date_valid_datetime", {2013, 12, 25, 18, 30, 60}, 0},
        {"date_valid_date", {2013, 12}, 0},
    };
    for (const Case& c : cases) {
        std::vector<Value> args;
        for (double a : c.args) args.push_back(Real(a));
        // The handler is called directly because the number of arguments varies per case, while
        // Call takes a fixed list. Reals own no block, so nothing has to be released.
        H(c.name)(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
        EXPECT_EQ(result.real, c.expected) << c.name << " " << c.args[0] << " " << c.args[1];
    }
    // A text that looks like a number is not converted; the answer is 0.
    EXPECT_EQ(R("date_valid_time", {Text("1"), Real(0), Real(0)}), 0);
}

TEST_F(DateTest, IncrementsWorkOnCalendarFields) {
    double jan31 = Make(2013, 1, 31, 12);
    auto day = [&](double v) { return R("date_get_day", {Real(v)}); };
    // Days are truncated towards zero: 2.7 adds 2 and -2.7 takes away 2, so 31 January becomes 2
    // February or 29 January.
    EXPECT_EQ(day(R("date_inc_day", {Real(jan31), Real(2.7)})), 2);  // 2 February
    EXPECT_EQ(day(R("date_inc_day", {Real(jan31), Real(-2.7)})), 29);
    // Weeks are rounded with halves going to the even number, so 2.5 and 1.5 both add 2 weeks, or
    // 14 days.
    EXPECT_DOUBLE_EQ(R("date_inc_week", {Real(jan31), Real(2.5)}), jan31 + 14);
    EXPECT_DOUBLE_EQ(R("date_inc_week", {Real(jan31), Real(1.5)}), jan31 + 14);
    // One month on is 31 February, which normalises to 3 March because February 2013 has 28 days.
    double plusMonth = R("date_inc_month", {Real(jan31), Real(1)});
    EXPECT_EQ(R("date_get_month", {Real(plusMonth)}), 3);
    EXPECT_EQ(day(plusMonth), 3);
    // Years round too: 1.5 becomes 2, giving 2015.
    EXPECT_EQ(R("date_get_year", {Real(R("date_inc_year", {Real(jan31), Real(1.5)}))}), 2015);
    EXPECT_DOUBLE_EQ(R("date_inc_hour", {Real(jan31), Real(13)}), Make(2013, 2, 1, 1));
    EXPECT_DOUBLE_EQ(R("date_inc_minute", {Real(jan31), Real(-61)}), Make(2013, 1, 31, 10, 59));
    EXPECT_DOUBLE_EQ(R("date_inc_second", {Real(jan31), Real(3600)}), Make(2013, 1, 31, 13));
    // Beyond the convertible range, and beyond what a field can hold.
    EXPECT_DOUBLE_EQ(R("date_inc_year", {Real(jan31), Real(2000)}), kInvalid);
    // 3e9 does not fit a 32-bit field and is held at 2147483647, the same as passing that number
    // as the seconds.
    EXPECT_DOUBLE_EQ(R("date_inc_second", {Real(jan31), Real(3e9)}), Make(2013, 1, 31, 12, 0, 2147483647.0));
}

// Days of the year count from 1, while weeks, hours, minutes and seconds count from 0. 1:00 on 2
// January is thus hour 25, and the week changes on 8 January.
TEST_F(DateTest, PlacesInTheYear) {
    EXPECT_EQ(R("date_get_day_of_year", {Real(Make(2013, 1, 1))}), 1);
    EXPECT_EQ(R("date_get_day_of_year", {Real(Make(2012, 12, 31))}), 366);
    EXPECT_EQ(R("date_get_hour_of_year", {Real(Make(2013, 1, 2, 1))}), 25);
    EXPECT_EQ(R("date_get_minute_of_year", {Real(Make(2013, 1, 2, 1, 2))}), 25 * 60 + 2);
    EXPECT_EQ(R("date_get_second_of_year", {Real(Make(2013, 2, 1, 0, 0, 7))}), 31 * 86400 + 7);
    EXPECT_EQ(R("date_get_week", {Real(Make(2013, 1, 7))}), 0);
    EXPECT_EQ(R("date_get_week", {Real(Make(2013, 1, 8))}), 1);
    double feb2012 = Make(2012, 2, 10);
    EXPECT_EQ(R("date_days_in_month", {Real(feb2012)}), 29);
    EXPECT_EQ(R("date_days_in_year", {Real(feb2012)}), 366);
    EXPECT_EQ(R("date_leap_year", {Real(feb2012)}), 1);
    // 2100 is divisible by 100 but not by 400, so it has 365 days; 2000 is a leap year.
    EXPECT_EQ(R("date_days_in_year", {Real(Make(2100, 1, 1))}), 365);
    EXPECT_EQ(R("date_leap_year", {Real(Make(2000, 1, 1))}), 1);
}

TEST_F(DateTest, SpansAndComparisons) {
    // Only the fractions are compared, so .25 is earlier than .75 although its day is later.
    EXPECT_EQ(R("date_compare_time", {Real(41000.25), Real(40000.75)}), -1);
    EXPECT_EQ(R("date_compare_date", {Real(41000.9), Real(41000.1)}), 0);
    // Only whole days are compared: these moments are 0.2 of a day apart but fall on different
    // days.
    EXPECT_EQ(R("date_compare_date", {Real(41001.1), Real(41000.9)}), 1);
    EXPECT_EQ(R("date_compare_datetime", {Real(1), Real(2)}), -1);
    EXPECT_EQ(R("date_compare_datetime", {Real(2), Real(2)}), 0);
    // Spans use mean lengths, 365.25 days for a year and a twelfth of that, 30.4375, for a month.
    // They are positive whichever date comes first.
    EXPECT_DOUBLE_EQ(R("date_month_span", {Real(100), Real(130.4375)}), 1);
    EXPECT_DOUBLE_EQ(R("date_year_span", {Real(365.25), Real(0)}), 1);
    EXPECT_DOUBLE_EQ(R("date_week_span", {Real(0), Real(14)}), 2);
    EXPECT_DOUBLE_EQ(R("date_day_span", {Real(3), Real(1.5)}), 1.5);
    EXPECT_DOUBLE_EQ(R("date_hour_span", {Real(0), Real(0.5)}), 12);
    EXPECT_DOUBLE_EQ(R("date_minute_span", {Real(0), Real(1)}), 1440);
    EXPECT_DOUBLE_EQ(R("date_second_span", {Real(0), Real(1)}), 86400);
}

TEST_F(DateTest, TheCurrentTime) {
    int64_t before = static_cast<int64_t>(std::time(nullptr));
    double all[3] = {R("date_current_datetime", {}), R("date_current_date", {}), R("date_current_time", {})};
    int64_t after = static_cast<int64_t>(std::time(nullptr));
    // The clock may tick between the calls, so each value only has to lie between the two
    // readings. All three builtins give the full moment, the date and time ones included.
    for (double v : all) {
        int64_t t = Date_ToSeconds(v);
        EXPECT_TRUE(t >= before && t <= after);
        EXPECT_DOUBLE_EQ(v, Date_FromSeconds(t)); // the half second: a fraction even at midnight
    }
    EXPECT_EQ(R("date_is_today", {Real(all[0])}), 1);
    EXPECT_EQ(R("date_is_today", {Real(all[0] - 1)}), 0);
    // 366 days back can be the same day and month of the previous year, when a 29 February lies
    // between, so the year has to be compared as well.
    EXPECT_EQ(R("date_is_today", {Real(all[0] - 366)}), 0);
}

} // namespace
