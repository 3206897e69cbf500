#pragma once

#include <QDateTime>

// Days since 30 December 1899, the fraction being the time of day. Readings,
// chart points and file times are kept in this form.
using TDateTime = double;

namespace DateTime {

// Local wall-clock date and time to TDateTime and back.
TDateTime FromQDateTime(const QDateTime &value);
// An invalid QDateTime for values outside the years 1 to 9999.
QDateTime ToQDateTime(TDateTime value);
TDateTime Now();

} // namespace DateTime
