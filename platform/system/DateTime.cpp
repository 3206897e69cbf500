#include "DateTime.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
constexpr double kFirstDay = -693593.0; // 1 January 0001
constexpr double kLastDay = 2958465.0; // 31 December 9999
} // namespace

namespace DateTime {

TDateTime FromQDateTime(const QDateTime &value)
{
    const double days = static_cast<double>(kEpoch.daysTo(value.date()));
    const double fraction = value.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the fraction counts away from zero, as TDateTime does.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime ToQDateTime(TDateTime value)
{
    // Outside the years 1 to 9999 (and for NaN) there is no date to give.
    if (!(value >= kFirstDay && value < kLastDay + 1))
        return QDateTime();
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    qint64 ms = std::llround(fraction * kMsPerDay);
    qint64 days = static_cast<qint64>(whole);
    // A time that rounds up to midnight is the start of the next calendar
    // day, also before the epoch, where the day count runs backwards but the
    // time of day still runs forwards.
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ms -= static_cast<qint64>(kMsPerDay);
        ++days;
    }
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

TDateTime Now()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

} // namespace DateTime
