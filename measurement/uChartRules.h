#pragma once

#include "DateTime.h"

// The rules the instrument windows apply to their chart axes, apart from the
// charts themselves.
namespace uChartRules {

// One minute and twelve seconds as TDateTime spans.
constexpr double kOneMinute = 1.0 / 1440;
constexpr double kTwelveSeconds = 1.0 / 7200;

struct TRange
{
    double Min = 0;
    double Max = 0;
    double Width() const { return Max - Min; }
    bool operator==(const TRange &other) const { return Min == other.Min && Max == other.Max; }
};

// The top of a value axis for a running maximum M: M + 5 to the nearest
// whole number, a half going to the even neighbour (0 -> 5, 0.5 -> 6,
// 2.5 -> 8, 22.4 -> 27). Held as a 32-bit whole number, so a maximum beyond
// that range gives the largest such number instead of overflowing.
int ValueAxisMax(double maximum);

// The first minute of a series that starts at `time`.
TRange MinuteFrom(TDateTime time);

// A time range scrolled one minute towards the first point, never starting
// before it; unchanged when it already starts at or before it.
TRange ScrollLeft(const TRange &range, TDateTime firstPoint);
// A time range scrolled one minute towards the last point, never ending after
// it; unchanged when the last point lies inside it.
TRange ScrollRight(const TRange &range, TDateTime lastPoint);
// The range moved to end at `time`, keeping its width.
TRange EndingAt(const TRange &range, TDateTime time);

} // namespace uChartRules
