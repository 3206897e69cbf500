#include "Chart.h"
#include "ChartPrinting.h"
#include "DateTimeTicker.h"
#include "Exception.h"
#include "PrintSetup.h"
#include "ScriptedDialogProvider.h"

#include "PdfFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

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

// Scripted dialogs that also keep the PDF file each print dialog proposed,
// and make the user's choice of pages and copies on the printer of a dialog
// that prints.
class TProposingDialogs : public TScriptedDialogProvider
{
public:
    bool PrintDialog(QWidget *parent, QPrinter &printer, int pages, const QString &title) override
    {
        Proposed.append(printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString());
        const bool printing = TScriptedDialogProvider::PrintDialog(parent, printer, pages, title);
        if (printing && Choose)
            Choose(printer);
        return printing;
    }

    QStringList Proposed;
    std::function<void(QPrinter &)> Choose;
};

// Printing starts from the process's printer set-up, here PDF output into a
// folder of the test's own, and answers the print dialog from a script.
class ChartPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        auto dialogs = std::make_unique<TProposingDialogs>();
        FDialogs = dialogs.get();
        FPreviousDialogs = DialogProvider::Install(std::move(dialogs));
        PrintSetup::Reset();
        QPrinter &setup = PrintSetup::Printer();
        setup.setOutputFormat(QPrinter::PdfFormat);
        setup.setOutputFileName(FilePath(QStringLiteral("setup.pdf")));
        FChart.resize(500, 200);
        FChart.SetTitle(QStringLiteral("VEL  (Unit:m/s)"));
        FSeries = FChart.AddSeries(Qt::red);
        for (int i = 0; i < 1000; ++i)
            FSeries->Add(i % 7);
        FChart.SetPrintProportional(false);
        FChart.SetPrintMargins(QMargins(5, 4, 4, 5));
    }

    void TearDown() override
    {
        ChartPrinting::SetAvailability(nullptr);
        PrintSetup::Reset();
        DialogProvider::Install(std::move(FPreviousDialogs));
    }

    QString FilePath(const QString &name) const { return FDir.filePath(name); }

    QTemporaryDir FDir;
    TProposingDialogs *FDialogs = nullptr; // owned by the dialog provider registry
    std::unique_ptr<IDialogProvider> FPreviousDialogs;
    TChart FChart;
    TFastLineSeries *FSeries = nullptr;
};

TEST_F(ChartPrint, WithoutAPrinterThePrintDialogOffersAPdfFileNamedAfterTheChart)
{
    FDialogs->AnswerPrintToFile(FilePath(QStringLiteral("velocity.pdf")));
    FChart.Print(QPageLayout::Landscape);

    ASSERT_EQ(FDialogs->Questions().size(), 1);
    EXPECT_EQ(FDialogs->LastQuestion().kind, TScriptedDialogProvider::TKind::PrintDialog);
    EXPECT_EQ(FDialogs->LastQuestion().caption, QStringLiteral("VEL (Unit:m/s)"));
    EXPECT_EQ(FDialogs->LastQuestion().flags, 1);
    EXPECT_EQ(FDialogs->Proposed, QStringList{FilePath(QStringLiteral("VEL.pdf"))});
    const TPdfFile pdf(FilePath(QStringLiteral("velocity.pdf")));
    EXPECT_EQ(pdf.PageCount(), 1);
    EXPECT_TRUE(pdf.Landscape());
    EXPECT_TRUE(FSeries->Graph()->adaptiveSampling());
    EXPECT_FALSE(QFileInfo::exists(FilePath(QStringLiteral("setup.pdf"))));
}

TEST_F(ChartPrint, CancelledPrintDialogPrintsNothing)
{
    EXPECT_EQ(FChart.Print(QPageLayout::Landscape), TChart::TPrintResult::Cancelled);
    EXPECT_EQ(FDialogs->Questions().size(), 1);
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(FSeries->Graph()->adaptiveSampling());
}

TEST_F(ChartPrint, FailedJobTellsWhyAndLeavesNoFile)
{
    const QString missing = FilePath(QStringLiteral("missing/velocity.pdf"));
    FDialogs->AnswerPrintToFile(missing);
    try {
        FChart.Print(QPageLayout::Landscape);
        ADD_FAILURE() << "no error";
    } catch (const Exception &error) {
        EXPECT_TRUE(error.Message().contains(missing)) << error.Message().toStdString();
    }
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(FSeries->Graph()->adaptiveSampling());
}

// The print dialog's page range and copies apply to the chart's one page as
// they do to a grid's pages: copies the PDF file does not make itself are
// pages of their own, and a choice that leaves out page 1 writes no file and
// says so, for the caller to tell the user, as it is not a failure.
TEST_F(ChartPrint, PrintDialogChoosesThePageAndItsCopies)
{
    using TPrintResult = TChart::TPrintResult;
    const auto pages = [](const char *ranges) {
        return [ranges](QPrinter &printer) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setPageRanges(QPageRanges::fromString(QLatin1String(ranges)));
        };
    };
    const struct
    {
        const char *what;
        std::function<void(QPrinter &)> choose;
        int sheets; // 0: nothing printed
    } cases[] = {
            {"pages 2-3", pages("2-3"), 0},
            {"page 1 of 1-3", pages("1-3"), 1},
            {"two copies", [](QPrinter &printer) { printer.setCopyCount(2); }, 2},
    };
    const QString file = FilePath(QStringLiteral("velocity.pdf"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FDialogs->Choose = c.choose;
        FDialogs->AnswerPrintToFile(file);
        std::optional<TPrintResult> result;
        QString error;
        try {
            result = FChart.Print(QPageLayout::Landscape);
        } catch (const Exception &failure) {
            error = failure.Message();
        }
        EXPECT_EQ(error, QString()) << qPrintable(error);
        if (c.sheets == 0) {
            EXPECT_EQ(result, TPrintResult::NoPageChosen);
            EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        } else {
            EXPECT_EQ(result, TPrintResult::Printed);
            EXPECT_EQ(TPdfFile(file).PageCount(), c.sheets);
            QFile::remove(file);
        }
        EXPECT_TRUE(FSeries->Graph()->adaptiveSampling());
    }
}

// With a printer, the job goes straight to the set-up's printer (here its PDF
// file) on the set-up's paper, and always across the sheet.
TEST_F(ChartPrint, PrinterGetsTheSetUpPaperAndTheChartStaysLandscape)
{
    ChartPrinting::SetAvailability([] { return true; });
    struct TCase
    {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
    };
    for (const TCase &c :
         {TCase{QPageSize::A5, QPageLayout::Portrait}, TCase{QPageSize::A5, QPageLayout::Landscape},
          TCase{QPageSize::Letter, QPageLayout::Portrait}}) {
        SCOPED_TRACE(QPageSize::name(c.paper).toStdString() +
                     (c.orientation == QPageLayout::Portrait ? " portrait" : " landscape"));
        QPrinter &setup = PrintSetup::Printer();
        setup.setPageSize(QPageSize(c.paper));
        setup.setPageOrientation(c.orientation);
        FChart.Print(QPageLayout::Landscape);

        const TPdfFile pdf(FilePath(QStringLiteral("setup.pdf")));
        const QSizeF paper = QPageSize(c.paper).size(QPageSize::Point);
        EXPECT_EQ(pdf.PageCount(), 1);
        EXPECT_NEAR(pdf.PageSize().width(), paper.height(), 1);
        EXPECT_NEAR(pdf.PageSize().height(), paper.width(), 1);
        // The set-up itself keeps what the user chose.
        EXPECT_EQ(setup.pageLayout().orientation(), c.orientation);
    }
    EXPECT_TRUE(FDialogs->Questions().isEmpty());
}

TEST(ChartPrinting, ProposedPdfFileIsNamedAfterWhatTheChartShows)
{
    PrintSetup::Reset();
    const auto reset = qScopeGuard([] { PrintSetup::Reset(); });
    QPrinter &setup = PrintSetup::Printer();
    setup.setOutputFormat(QPrinter::PdfFormat);
    setup.setOutputFileName(QStringLiteral("/home/user/reports/site.pdf"));
    const struct
    {
        QString title;
        QString file;
    } cases[] = {
            {QStringLiteral("VEL  (Unit:m/s)"), QStringLiteral("VEL.pdf")},
            {QStringLiteral("Temperature(Unit :°C)"), QStringLiteral("Temperature.pdf")},
            {QStringLiteral("风量  (单位:CMM)"), QStringLiteral("风量.pdf")},
            {QStringLiteral("(m/s)"), QStringLiteral("(m-s).pdf")},
            {QStringLiteral(".. a/b:c"), QStringLiteral("a-b-c.pdf")},
            {QString(), QStringLiteral("chart.pdf")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChartPrinting::ProposedFileName(c.title), QStringLiteral("/home/user/reports/") + c.file)
                << c.title.toStdString();
}

} // namespace
