/*
 * Pure arithmetic for the chart axes: the top of a value axis from a running maximum, and time
 * ranges in TDateTime day fractions that start at a series, scroll one minute at a time and stay
 * within its first and last points.
 */
#include "uChartRules.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace uChartRules {

int ValueAxisMax(double maximum)
{
    // (M + 5) / 5 * 5 in extended precision, then the nearest whole number
    // with halves to even (the default rounding mode).
    const long double top = (static_cast<long double>(maximum) + 5) / 5 * 5;
    // nearbyint follows the current rounding mode: maximum 2.5 gives 7.5, which rounds to 8, and
    // 0.5 gives 5.5, which rounds to 6.
    const long double rounded = std::nearbyint(top);
    // A NaN maximum gives 0; an infinite one is caught by the clamps below.
    if (std::isnan(rounded))
        return 0;
    if (rounded >= static_cast<long double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= static_cast<long double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

TRange MinuteFrom(TDateTime time)
{
    return {time, time + kOneMinute};
}

TRange ScrollLeft(const TRange &range, TDateTime firstPoint)
{
    if (!(firstPoint < range.Min))
        return range;
    const TRange moved{range.Min - kOneMinute, range.Max - kOneMinute};
    // The move would pass the first point, so the range is pinned to start at it, keeping its
    // width.
    if (firstPoint > moved.Min)
        return {firstPoint, firstPoint + range.Width()};
    return moved;
}

TRange ScrollRight(const TRange &range, TDateTime lastPoint)
{
    if (!(lastPoint > range.Max))
        return range;
    const TRange moved{range.Min + kOneMinute, range.Max + kOneMinute};
    // The move would pass the last point, so the range is pinned to end at it, keeping its width.
    if (lastPoint < moved.Max)
        return {lastPoint - range.Width(), lastPoint};
    return moved;
}

TRange EndingAt(const TRange &range, TDateTime time)
{
    return {time - range.Width(), time};
}

} // namespace uChartRules
