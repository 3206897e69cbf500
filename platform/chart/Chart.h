#pragma once

#include <QMargins>
#include <QPageLayout>
#include <QString>
#include <qcustomplot.h>

#include <memory>
#include <optional>
#include <vector>

class TChart;
class TDateTimeTicker;

// A fast line series: a plain connected line, nothing drawn at the points.
// Points are appended in ascending X order (times, or indexes); a point that
// is added joins the line at the chart's next repaint.
class TFastLineSeries
{
public:
    TFastLineSeries(TChart *chart, QCPGraph *graph);

    void AddXY(double x, double y);
    // A point whose X is its index in the series (0, 1, 2, ...).
    void Add(double y);
    void Clear();
    int Count() const;
    double XValue(int index) const;
    double YValue(int index) const;
    QColor Color() const;
    QCPGraph *Graph() const { return FGraph; }

private:
    TChart *FChart;
    QCPGraph *FGraph;
};

// An axis of a chart. It either keeps the range last set (SetMinMax) or,
// while automatic, fits the data of the chart's series at every repaint.
class TChartAxis
{
public:
    TChartAxis(TChart *chart, QCPAxis *axis);
    ~TChartAxis();

    // The range shown: the one last set, or while automatic the one that fits
    // the data now.
    double Minimum() const;
    double Maximum() const;
    // Shows exactly [min, max] from now on; automatic scaling goes off.
    void SetMinMax(double min, double max);
    bool Automatic() const { return FAutomatic; }
    void SetAutomatic(bool value);

    // Makes this a time axis: keys are TDateTime values, labelled with
    // DateTimeFormat at ticks Increment days apart.
    void SetDateTime(bool value);
    bool IsDateTime() const { return FTicker != nullptr; }
    double Increment() const;
    void SetIncrement(double days);
    QString DateTimeFormat() const;
    void SetDateTimeFormat(const QString &format);

    QCPAxis *Axis() const { return FAxis; }
    // Fits the data now when automatic (the chart does this before it paints).
    void ApplyAutomatic();
    // Keeps the labels of a time axis apart on an axis of this many pixels.
    void FitTicks(int pixels);

private:
    QCPRange CurrentRange() const;
    // The range of the data of the chart's series; none without data.
    std::optional<QCPRange> FittedRange() const;

    TChart *FChart;
    QCPAxis *FAxis;
    bool FAutomatic = true;
    QSharedPointer<TDateTimeTicker> FTicker;
};

// The chart of the instrument windows: a title row above one plot area with a
// bottom and a left axis, fast line series, a white back wall, no legend, a
// lowered bevel round the control, and printing one chart per job.
class TChart : public QCustomPlot
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)

public:
    explicit TChart(QWidget *parent = nullptr);
    ~TChart() override;

    QString Title() const;
    void SetTitle(const QString &text);

    TFastLineSeries *AddSeries(const QColor &color);
    TFastLineSeries *Series(int index) const { return FSeries.at(static_cast<size_t>(index)).get(); }
    int SeriesCount() const { return static_cast<int>(FSeries.size()); }

    TChartAxis &BottomAxis() { return *FBottomAxis; }
    TChartAxis &LeftAxis() { return *FLeftAxis; }

    // Printing: with PrintProportional the chart keeps its on-screen aspect
    // ratio inside the margins, otherwise it fills them. Margins are percent
    // of the page (left, top, right, bottom).
    bool PrintProportional() const { return FPrintProportional; }
    void SetPrintProportional(bool value) { FPrintProportional = value; }
    const QMargins &PrintMargins() const { return FPrintMargins; }
    void SetPrintMargins(const QMargins &percent) { FPrintMargins = percent; }
    // What became of a print.
    enum class TPrintResult { Printed, Cancelled, NoPageChosen };
    // Prints the chart now as one job of one page, in that orientation, every
    // point drawn: straight to the set-up's printer when one is available,
    // else through the print dialog, whose Cancel prints nothing and whose
    // choice of pages and copies applies to that page. The print server is
    // asked first (PrintServer), the windows working; a user who gives up
    // waiting prints nothing. A choice that leaves the page out prints
    // nothing either, for the caller to tell (TJobPages::NoPageChosen).
    // Throws Exception with the reason when the job fails.
    TPrintResult Print(QPageLayout::Orientation orientation);

    // Schedules a repaint after a change of data or ranges.
    void Changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BeforeReplot();
    bool Drawable() const;
    void ReplotWhenDrawable();

    QCPTextElement *FTitle = nullptr;
    std::unique_ptr<TChartAxis> FBottomAxis;
    std::unique_ptr<TChartAxis> FLeftAxis;
    std::vector<std::unique_ptr<TFastLineSeries>> FSeries;
    bool FPrintProportional = true;
    // A hidden chart is not replotted; its replot waits until it is shown.
    bool FReplotPending = false;
    bool FReplotQueued = false;
    QMargins FPrintMargins{15, 15, 15, 15};
};
