/*
 * Checks DateTime's conversion between a double counting days since 30 December 1899 and a
 * QDateTime built from a date and a time. The whole part picks the day and the fraction the time
 * of day. A parameterized table runs each pair both ways, and single tests cover millisecond
 * rounding near midnight and values that have no date, which must give an invalid QDateTime.
 */
#include "DateTime.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct DateTimeCase
{
    double value;
    QDateTime local;
};

// Lets gtest name a failing parameter by its day count instead of dumping the struct's raw bytes.
void PrintTo(const DateTimeCase &c, std::ostream *os)
{
    *os << c.value;
}

// Time fields default to zero, so table rows give only the fields they need.
QDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}

} // namespace

class DateTimeTable : public ::testing::TestWithParam<DateTimeCase>
{
};

TEST_P(DateTimeTable, DaysSince30December1899BothWays)
{
    EXPECT_EQ(DateTime::ToQDateTime(GetParam().value), GetParam().local);
    // The reverse direction allows 1e-9 day (about 86 microseconds), since fractions such as
    // 1/7200 have no exact binary form.
    EXPECT_NEAR(DateTime::FromQDateTime(GetParam().local), GetParam().value, 1e-9);
}

// 1/1440 day is one minute and 1/7200 day is 12 seconds; -693593 and 2958465.5 are the first and
// last days the table reaches.
INSTANTIATE_TEST_SUITE_P(Table, DateTimeTable,
                         ::testing::Values(DateTimeCase{0.0, At(1899, 12, 30)},
                                           DateTimeCase{1.0 / 1440, At(1899, 12, 30, 0, 1)},
                                           DateTimeCase{1.0 / 7200, At(1899, 12, 30, 0, 0, 12)},
                                           DateTimeCase{45000.5, At(2023, 3, 15, 12)},
                                           // before the epoch the fraction still counts forward in the day
                                           DateTimeCase{-1.25, At(1899, 12, 29, 6)},
                                           DateTimeCase{-693593.0, At(1, 1, 1)},
                                           DateTimeCase{2958465.5, At(9999, 12, 31, 12)}));

TEST(DateTime, FractionsRoundToTheMillisecondAcrossMidnight)
{
    // 1e-12 day is about 86 nanoseconds, so rounding to the millisecond carries the time into
    // 00:00 of the next day.
    EXPECT_EQ(DateTime::ToQDateTime(1.0 - 1e-12), At(1899, 12, 31));
    // 0.4 ms past noon rounds down to exactly 12:00.
    EXPECT_EQ(DateTime::ToQDateTime(0.5 + 0.4 / 86400000.0), At(1899, 12, 30, 12));
    // Before the epoch the day still ends forwards: 29 December at almost
    // midnight becomes 30 December, not 28 December.
    EXPECT_EQ(DateTime::ToQDateTime(-1.99999999999), At(1899, 12, 30));
    // The whole part here is zero, so the time falls at the end of 30 December and rounds into 31
    // December.
    EXPECT_EQ(DateTime::ToQDateTime(-0.99999999999), At(1899, 12, 31));
}

TEST(DateTime, ValuesWithoutADateGiveAnInvalidDateTime)
{
    // NaN, the infinities and huge magnitudes have no date, and -693594 and 2958466 lie one day
    // past each end of the table's range.
    for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), 1e300, -1e300, -693594.0, 2958466.0})
        EXPECT_FALSE(DateTime::ToQDateTime(value).isValid()) << value;
}
