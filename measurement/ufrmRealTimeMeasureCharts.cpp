// The live window's time charts: their initial state, the rules every
// reading applies to them, scrolling, zoom, printing and clearing.
#include "ufrmRealTimeMeasure.h"

#include "Chart.h"
#include "DialogProvider.h"
#include "FormFactory.h"
#include "LEDFontNum.h"
#include "uChartPrint.h"
#include "uChartRules.h"
#include "uPublic.h"
#include "ufrmDataView.h"

#include <initializer_list>

namespace {

using uChartRules::TRange;

// The bottom axis holds time, so this range is the chart's visible time window.
TRange TimeRange(TChart *chart)
{
    return {chart->BottomAxis().Minimum(), chart->BottomAxis().Maximum()};
}

void SetTimeRange(TChart *chart, const TRange &range)
{
    chart->BottomAxis().SetMinMax(range.Min, range.Max);
}

// The minute from `time`, ticks every twelve seconds.
void SetMinuteFrom(TChart *chart, TDateTime time)
{
    SetTimeRange(chart, uChartRules::MinuteFrom(time));
    chart->BottomAxis().SetIncrement(uChartRules::kTwelveSeconds);
}

} // namespace

// Runs at form creation. It hides the flow chart, creates and shows the data view, sets the
// display to zero and starts every time axis at the minute from now. The value axes start at fixed
// ranges (0 to 5, -15 to 35, 0 to 100) until readings widen them.
void TfrmRealTimeMeasure::InitCharts()
{
    Chart3->hide();
    GetDataView()->show();
    LEDFontNum1->SetText(QStringLiteral("0.0"));
    CentreLEDFontNum1();
    FTime = FClock();
    for (TChart *chart : {Chart1, Chart2, Chart3}) {
        chart->BottomAxis().SetDateTime(true);
        SetMinuteFrom(chart, FTime);
    }
    for (TChart *chart : {Chart1, Chart2, Chart3})
        chart->BottomAxis().SetDateTimeFormat(QStringLiteral("hh:mm:ss"));
    Chart1->LeftAxis().SetMinMax(0, 5);
    Chart2->LeftAxis().SetMinMax(-15, 35);
    Chart3->LeftAxis().SetMinMax(0, 100);
    for (TChart *chart : {Chart1, Chart2, Chart3})
        chart->BottomAxis().SetAutomatic(true);
}

// Start calls this right after taking FTime, so all three charts restart at that minute.
void TfrmRealTimeMeasure::ResetTimeAxes()
{
    for (TChart *chart : {Chart1, Chart2, Chart3})
        SetMinuteFrom(chart, FTime);
}

// The caller fixes the lower bound (0, or -15 for temperature), and uChartRules::ValueAxisMax
// derives the upper bound from the largest value seen.
void TfrmRealTimeMeasure::ApplyValueAxis(TChart *chart, double lower, double maximum)
{
    chart->LeftAxis().SetMinMax(lower, uChartRules::ValueAxisMax(maximum));
}

void TfrmRealTimeMeasure::ApplyFirstPointWindow(TChart *chart, TDateTime firstPoint)
{
    SetTimeRange(chart, uChartRules::MinuteFrom(firstPoint));
}

// Charts scroll only when the latest point lies beyond their right edge. Speed and temperature get
// a point from the same reading, so they move together on FMaxTime; the flow chart follows
// FMaxTime3.
void TfrmRealTimeMeasure::AutoMoveCharts()
{
    const TRange range1 = TimeRange(Chart1);
    const TRange range2 = TimeRange(Chart2);
    const TRange range3 = TimeRange(Chart3);
    if (FMaxTime > range1.Max || FMaxTime > range2.Max) {
        SetTimeRange(Chart1, uChartRules::EndingAt(range1, FMaxTime));
        SetTimeRange(Chart2, uChartRules::EndingAt(range2, FMaxTime));
    }
    if (FMaxTime3 > range3.Max)
        SetTimeRange(Chart3, uChartRules::EndingAt(range3, FMaxTime3));
}

void TfrmRealTimeMeasure::actMoveLeftExecute(QObject *)
{
    // Each chart pair is passed the time of its own first point together with its current window.
    for (TChart *chart : {Chart1, Chart2})
        SetTimeRange(chart, uChartRules::ScrollLeft(TimeRange(chart), FMinTime));
    SetTimeRange(Chart3, uChartRules::ScrollLeft(TimeRange(Chart3), FMinTime3));
}

void TfrmRealTimeMeasure::actMoveRightExecute(QObject *)
{
    for (TChart *chart : {Chart1, Chart2})
        SetTimeRange(chart, uChartRules::ScrollRight(TimeRange(chart), FMaxTime));
    SetTimeRange(Chart3, uChartRules::ScrollRight(TimeRange(Chart3), FMaxTime3));
}

// Zooming spans a chart from its first point to its last point, but only when it has more than 60
// points; with 60 or fewer, the window stays as it is.
void TfrmRealTimeMeasure::actZoomAllExecute(QObject *)
{
    constexpr int kZoomFrom = 60;
    if (Series1->Count() > kZoomFrom) {
        SetTimeRange(Chart1, {FMinTime, FMaxTime});
        SetTimeRange(Chart2, {FMinTime, FMaxTime});
    }
    if (Series3->Count() > kZoomFrom)
        SetTimeRange(Chart3, {FMinTime3, FMaxTime3});
}

void TfrmRealTimeMeasure::actPrintChartExecute(QObject *)
{
    // Printing runs the events (while the print server is asked, between
    // the charts, while a job prints): freeing the window meanwhile waits
    // until the charts are done.
    const FormFactory::THandlingScope printing(this);
    // Temperature first; every chart is a job of its own.
    uChartPrint::PrintCharts({Chart2, Chart1, Chart3});
}

void TfrmRealTimeMeasure::actClearExecute(QObject *)
{
    TfrmDataView *view = DataViewIfAny();
    // With no data view there are no rows, and the chart series are left as they are.
    if (!view)
        return;
    view->ClearData();
    Series1->Clear();
    Series2->Clear();
    Series3->Clear();
}
