/*
 * Gives the time axis its steps and labels: no sub-ticks are drawn, and each label is the tick's
 * date-time in Format, or empty where that date-time is not valid.
 */
#include "DateTimeTicker.h"

#include "DateTime.h"

double TDateTimeTicker::getTickStep(const QCPRange &range)
{
    if (FIncrement <= 0)
        return QCPAxisTicker::getTickStep(range);
    // 1, 2, 5, 10, 20, 50, ... times the increment.
    static constexpr double kFactors[] = {2.0, 2.5, 2.0};
    double step = FIncrement;
    // An increment of one second over a one-day range, which would be 86400 steps against 10
    // allowed, grows to 10000 seconds, which is 8.64 steps.
    for (int i = 0; range.size() / step > FMaxTicks && i < 64; ++i)
        step *= kFactors[i % 3];
    return step;
}

int TDateTimeTicker::getSubTickCount(double)
{
    return 0;
}

QString TDateTimeTicker::Label(double tick) const
{
    const QDateTime value = DateTime::ToQDateTime(tick);
    return value.isValid() ? value.toString(FFormat) : QString();
}

QString TDateTimeTicker::getTickLabel(double tick, const QLocale &, QChar, int)
{
    return Label(tick);
}
