#pragma once

#include <QDateTime>

// Days since 30 December 1899, the fraction being the time of day. Readings,
// chart points and file times are kept in this form.
using TDateTime = double;

namespace DateTime {

// Local wall-clock date and time to TDateTime and back.
TDateTime FromQDateTime(const QDateTime &value);
QDateTime ToQDateTime(TDateTime value);
TDateTime Now();

} // namespace DateTime
