#include "Chart.h"

#include <utility>

#include "ChartPrinting.h"
#include "DateTimeTicker.h"
#include "DialogProvider.h"
#include "Exception.h"
#include "JobPages.h"
#include "PrintJob.h"
#include "PrintServer.h"
#include "PrintSetup.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QScopeGuard>
#include <QTimer>
#include <qdrawutil.h>

#include <cmath>

namespace {
// Room a "hh:mm:ss" label needs on a time axis.
constexpr int kPixelsPerTimeLabel = 64;
} // namespace

// ---- TFastLineSeries -------------------------------------------------------

TFastLineSeries::TFastLineSeries(TChart *chart, QCPGraph *graph) : FChart(chart), FGraph(graph) { }

void TFastLineSeries::AddXY(double x, double y)
{
    FGraph->addData(x, y);
    FChart->Changed();
}

void TFastLineSeries::Add(double y)
{
    AddXY(Count(), y);
}

void TFastLineSeries::Clear()
{
    FGraph->data()->clear();
    FChart->Changed();
}

int TFastLineSeries::Count() const
{
    return FGraph->dataCount();
}

double TFastLineSeries::XValue(int index) const
{
    return FGraph->data()->at(index)->key;
}

double TFastLineSeries::YValue(int index) const
{
    return FGraph->data()->at(index)->value;
}

QColor TFastLineSeries::Color() const
{
    return FGraph->pen().color();
}

// ---- TChartAxis ------------------------------------------------------------

TChartAxis::TChartAxis(TChart *chart, QCPAxis *axis) : FChart(chart), FAxis(axis) { }

TChartAxis::~TChartAxis() = default;

double TChartAxis::Minimum() const
{
    return CurrentRange().lower;
}

double TChartAxis::Maximum() const
{
    return CurrentRange().upper;
}

QCPRange TChartAxis::CurrentRange() const
{
    // An automatic axis fits the data when the chart paints; a chart that has
    // not painted since its last points (hidden, or no event loop yet) tells
    // the range it is about to show.
    if (FAutomatic) {
        if (const std::optional<QCPRange> fitted = FittedRange())
            return *fitted;
    }
    return FAxis->range();
}

void TChartAxis::SetMinMax(double min, double max)
{
    FAutomatic = false;
    // QCustomPlot orders the ends itself; a range of nothing is kept as it is.
    FAxis->setRange(QCPRange(min, max));
    FChart->Changed();
}

void TChartAxis::SetAutomatic(bool value)
{
    FAutomatic = value;
    FChart->Changed();
}

void TChartAxis::SetDateTime(bool value)
{
    if (value == IsDateTime())
        return;
    if (value) {
        FTicker = QSharedPointer<TDateTimeTicker>::create();
        FAxis->setTicker(FTicker);
    } else {
        FTicker.reset();
        FAxis->setTicker(QSharedPointer<QCPAxisTicker>::create());
    }
    FChart->Changed();
}

double TChartAxis::Increment() const
{
    return FTicker ? FTicker->Increment() : 0.0;
}

void TChartAxis::SetIncrement(double days)
{
    if (FTicker)
        FTicker->SetIncrement(days);
    FChart->Changed();
}

QString TChartAxis::DateTimeFormat() const
{
    return FTicker ? FTicker->Format() : QString();
}

void TChartAxis::SetDateTimeFormat(const QString &format)
{
    if (FTicker)
        FTicker->SetFormat(format);
    FChart->Changed();
}

std::optional<QCPRange> TChartAxis::FittedRange() const
{
    const bool keys = FAxis->orientation() == Qt::Horizontal;
    std::optional<QCPRange> fitted;
    for (int i = 0; i < FChart->graphCount(); ++i) {
        QCPGraph *graph = FChart->graph(i);
        bool found = false;
        const QCPRange range = keys ? graph->getKeyRange(found) : graph->getValueRange(found);
        if (!found)
            continue;
        fitted = fitted ? QCPRange(std::min(fitted->lower, range.lower), std::max(fitted->upper, range.upper))
                        : range;
    }
    // A single value still gets a visible range around it.
    if (fitted && fitted->size() == 0) {
        const double half = IsDateTime() ? 1.0 / 1440 : (fitted->lower == 0 ? 1.0 : std::fabs(fitted->lower));
        fitted = QCPRange(fitted->lower - half, fitted->upper + half);
    }
    return fitted;
}

void TChartAxis::ApplyAutomatic()
{
    if (!FAutomatic)
        return;
    if (const std::optional<QCPRange> fitted = FittedRange())
        FAxis->setRange(*fitted);
}

void TChartAxis::FitTicks(int pixels)
{
    if (FTicker)
        FTicker->SetMaxTicks(std::max(1, pixels / kPixelsPerTimeLabel));
}

// ---- TChart ----------------------------------------------------------------

TChart::TChart(QWidget *parent) : QCustomPlot(parent)
{
    // Paint buffers of no size cannot be drawn into; a chart laid out to no
    // height keeps one pixel.
    setMinimumSize(1, 1);
    setAutoFillBackground(true);
    setBackground(palette().brush(QPalette::Window));
    axisRect()->setBackground(Qt::white);
    legend->setVisible(false);
    plotLayout()->insertRow(0);
    FTitle = new QCPTextElement(this, QString(), QFont(font().family(), 9, QFont::Bold));
    plotLayout()->addElement(0, 0, FTitle);
    FBottomAxis = std::make_unique<TChartAxis>(this, xAxis);
    FLeftAxis = std::make_unique<TChartAxis>(this, yAxis);
    connect(this, &QCustomPlot::beforeReplot, this, &TChart::BeforeReplot);
}

TChart::~TChart() = default;

QString TChart::Title() const
{
    return FTitle->text();
}

void TChart::SetTitle(const QString &text)
{
    FTitle->setText(text);
    Changed();
}

TFastLineSeries *TChart::AddSeries(const QColor &color)
{
    QCPGraph *graph = addGraph(xAxis, yAxis);
    graph->setPen(QPen(color));
    graph->setLineStyle(QCPGraph::lsLine);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    FSeries.push_back(std::make_unique<TFastLineSeries>(this, graph));
    return FSeries.back().get();
}

void TChart::Changed()
{
    // Many changes in one pass of the event loop make one replot.
    if (std::exchange(FReplotQueued, true))
        return;
    QTimer::singleShot(0, this, [this] {
        FReplotQueued = false;
        ReplotWhenDrawable();
    });
}

bool TChart::Drawable() const
{
    return isVisible();
}

void TChart::ReplotWhenDrawable()
{
    FReplotPending = !Drawable();
    if (!FReplotPending)
        replot();
}

void TChart::showEvent(QShowEvent *event)
{
    QCustomPlot::showEvent(event);
    if (FReplotPending)
        ReplotWhenDrawable();
}

void TChart::BeforeReplot()
{
    FBottomAxis->ApplyAutomatic();
    FLeftAxis->ApplyAutomatic();
    FBottomAxis->FitTicks(axisRect()->width() > 0 ? axisRect()->width() : width());
}

void TChart::paintEvent(QPaintEvent *event)
{
    QCustomPlot::paintEvent(event);
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), true, 1);
}

TChart::TPrintResult TChart::Print(QPageLayout::Orientation orientation)
{
    const QString title = Title().simplified();
    // Whether the set-up's queue can be had, before any printer is made.
    const PrintServer::TCommand command;
    if (PrintServer::Ask(window(), PrintSetup::Need()) == PrintServer::TAnswer::Cancelled)
        return TPrintResult::Cancelled;
    std::unique_ptr<QPrinter> printer = ChartPrinting::CreatePrinter(orientation);
    printer->setDocName(title);
    if (!ChartPrinting::PrinterAvailable()) {
        // Without a printer the chart can still go to a PDF file, one per
        // chart, named after it.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(ChartPrinting::ProposedFileName(title));
        if (!DialogProvider::Current().PrintDialog(window(), *printer, 1, title))
            return TPrintResult::Cancelled;
    }

    const QRect sheet = printer->pageLayout().fullRectPixels(printer->resolution());
    const QRect printable = printer->pageLayout().paintRectPixels(printer->resolution());
    QRect target(sheet.left() + sheet.width() * FPrintMargins.left() / 100,
                 sheet.top() + sheet.height() * FPrintMargins.top() / 100,
                 sheet.width() * (100 - FPrintMargins.left() - FPrintMargins.right()) / 100,
                 sheet.height() * (100 - FPrintMargins.top() - FPrintMargins.bottom()) / 100);
    if (FPrintProportional && width() > 0 && height() > 0) {
        const QSize fitted = size().scaled(target.size(), Qt::KeepAspectRatio);
        target = QRect(target.topLeft(), fitted);
    }
    // The painter's origin is the printable area, not the sheet.
    target.translate(-printable.topLeft());

    // The chart is the document's one page: the print dialog's page range,
    // odd or even pages and copies choose its sheets as they do a grid's.
    const TJobPages pages(*printer, 1);
    if (pages.Count() == 0)
        return TPrintResult::NoPageChosen;

    // A hidden chart may not have applied its axis rules to the newest points.
    BeforeReplot();
    // Every point reaches the paper, not a screen's sample of them.
    std::vector<bool> sampling;
    for (int i = 0; i < graphCount(); ++i) {
        sampling.push_back(graph(i)->adaptiveSampling());
        graph(i)->setAdaptiveSampling(false);
    }
    const auto restoreSampling = qScopeGuard([this, &sampling] {
        for (int i = 0; i < graphCount(); ++i)
            graph(i)->setAdaptiveSampling(sampling[static_cast<size_t>(i)]);
    });

    const PrintJob::TOutcome outcome = PrintJob::Run(
            *printer, 1, pages.Count(),
            [this, target](QPainter &painter, int) {
                // The plot paints with a painter of its own; its vector
                // drawing is recorded and played onto the page, so that text
                // stays text.
                QPicture picture;
                QCPPainter recorder(&picture);
                recorder.setMode(QCPPainter::pmVectorized);
                recorder.setMode(QCPPainter::pmNoCaching);
                toPainter(&recorder, std::max(1, target.width()), std::max(1, target.height()));
                recorder.end();
                painter.translate(target.topLeft());
                painter.drawPicture(0, 0, picture);
            },
            window(), title);
    if (!outcome.Error.isEmpty())
        throw Exception(outcome.Error);
    return outcome.Printed ? TPrintResult::Printed : TPrintResult::Cancelled;
}
