#include "Chart.h"
#include "ChartPrinting.h"
#include "DateTimeTicker.h"

#include "PdfFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr double kMinute = 1.0 / 1440;
constexpr double kTwelveSeconds = 1.0 / 7200;
// 1 March 2024, 10:00:00
constexpr double kTen = 45352.0 + 10.0 / 24;

TEST(Chart, AutomaticAxesFitTheDataUntilARangeIsSet)
{
    TChart chart;
    chart.resize(400, 200);
    TFastLineSeries *series = chart.AddSeries(Qt::red);
    series->Add(3);
    series->Add(-2);
    series->Add(7);
    chart.replot();
    EXPECT_DOUBLE_EQ(chart.BottomAxis().Minimum(), 0);
    EXPECT_DOUBLE_EQ(chart.BottomAxis().Maximum(), 2);
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Minimum(), -2);
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), 7);

    chart.BottomAxis().SetMinMax(10, 20);
    series->Add(9);
    chart.replot();
    EXPECT_FALSE(chart.BottomAxis().Automatic());
    EXPECT_DOUBLE_EQ(chart.BottomAxis().Minimum(), 10);
    EXPECT_DOUBLE_EQ(chart.BottomAxis().Maximum(), 20);
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), 9);

    chart.BottomAxis().SetAutomatic(true);
    chart.replot();
    EXPECT_DOUBLE_EQ(chart.BottomAxis().Maximum(), 3);

    series->Clear();
    EXPECT_EQ(series->Count(), 0);
}

// The windows read an automatic axis to scroll from it, also while the chart
// is hidden or has not painted its newest points yet.
TEST(Chart, AutomaticAxisTellsTheRangeOfItsPointsBeforeItPaints)
{
    TChart chart;
    TFastLineSeries *series = chart.AddSeries(Qt::red);
    for (int i = 0; i < 61; ++i)
        series->Add(i % 4);
    EXPECT_DOUBLE_EQ(chart.BottomAxis().Minimum(), 0);
    EXPECT_DOUBLE_EQ(chart.BottomAxis().Maximum(), 60);
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), 3);
}

// Qt tells of a paint into a buffer of no size with a warning; a chart laid
// out to no height, or hidden while points come in, must not try.
TEST(Chart, ChartWithoutAnAreaOrHiddenDrawsNothingUntilItIsShown)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
                if (type == QtWarningMsg)
                    warnings.append(text);
            });
    QWidget window;
    window.resize(300, 200);
    auto *chart = new TChart(&window);
    chart->setGeometry(0, 0, 300, 0);
    TFastLineSeries *series = chart->AddSeries(Qt::red);
    window.show();
    QCoreApplication::processEvents();
    chart->hide();
    series->Add(4);
    series->Add(8);
    QCoreApplication::processEvents();
    chart->setGeometry(0, 0, 300, 200);
    chart->show();
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(u'\n'));
    EXPECT_DOUBLE_EQ(chart->LeftAxis().Maximum(), 8);
}

TEST(Chart, TimeAxisLabelsEveryTwelveSecondsAsHoursMinutesSeconds)
{
    TDateTimeTicker ticker;
    ticker.SetIncrement(kTwelveSeconds);
    ticker.SetMaxTicks(10);
    EXPECT_DOUBLE_EQ(ticker.StepFor(QCPRange(kTen, kTen + kMinute)), kTwelveSeconds);
    EXPECT_EQ(ticker.Label(kTen + 3 * kTwelveSeconds), QStringLiteral("10:00:36"));

    TChart chart;
    chart.resize(600, 200);
    chart.BottomAxis().SetDateTime(true);
    chart.BottomAxis().SetIncrement(kTwelveSeconds);
    chart.BottomAxis().SetMinMax(kTen, kTen + kMinute);
    chart.replot();
    const QVector<QString> labels = chart.xAxis->tickVectorLabels();
    ASSERT_GE(labels.size(), 5);
    EXPECT_TRUE(labels.contains(QStringLiteral("10:00:12")));
    EXPECT_TRUE(labels.contains(QStringLiteral("10:00:48")));

    // A whole day on the same axis: the step grows so that labels stay apart.
    chart.BottomAxis().SetMinMax(kTen, kTen + 1);
    chart.replot();
    EXPECT_LE(chart.xAxis->tickVector().size(), 12);
}

TEST(Chart, PrintsOneLandscapePagePerJobWithEveryPoint)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("chart.pdf"));
    const auto previous = ChartPrinting::SetPrinterFactory([file] {
        auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return printer;
    });
    TChart chart;
    chart.resize(500, 200);
    chart.SetTitle(QStringLiteral("VEL  (Unit:m/s)"));
    TFastLineSeries *series = chart.AddSeries(Qt::red);
    for (int i = 0; i < 1000; ++i)
        series->Add(i % 7);
    chart.SetPrintProportional(false);
    chart.SetPrintMargins(QMargins(5, 4, 4, 5));
    chart.Print(QPageLayout::Landscape);
    ChartPrinting::SetPrinterFactory(previous);

    EXPECT_TRUE(series->Graph()->adaptiveSampling());
    const TPdfFile pdf(file);
    EXPECT_EQ(pdf.PageCount(), 1);
    EXPECT_TRUE(pdf.Landscape());
}

} // namespace
