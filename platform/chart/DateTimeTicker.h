#pragma once

#include <qcustomplot.h>

// Ticks of a time axis whose keys are TDateTime values (days since 30
// December 1899). The step is the increment in days, doubled or stretched
// (1, 2, 5, 10, ...) only as far as needed to keep at most MaxTicks labels on
// the axis, so a day-long range does not draw thousands of overlapping
// labels; an increment of 0 lets the ticker choose. Labels use a date-time
// format such as "hh:mm:ss".
class TDateTimeTicker : public QCPAxisTicker
{
public:
    double Increment() const { return FIncrement; }
    void SetIncrement(double days) { FIncrement = days; }
    const QString &Format() const { return FFormat; }
    void SetFormat(const QString &format) { FFormat = format; }
    int MaxTicks() const { return FMaxTicks; }
    void SetMaxTicks(int count) { FMaxTicks = count < 1 ? 1 : count; }

    // The step the axis uses for the range, in days.
    double StepFor(const QCPRange &range) { return getTickStep(range); }
    // The label of a tick.
    QString Label(double tick) const;

protected:
    double getTickStep(const QCPRange &range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision) override;

private:
    double FIncrement = 0;
    QString FFormat = QStringLiteral("hh:mm:ss");
    int FMaxTicks = 10;
};
