#include "Chart.h"
#include "PdfInfo.h"
#include "PdfText.h"
#include "PrintSetup.h"
#include "PrivateCups.h"
#include "ScriptedDialogProvider.h"

#include <QPrinter>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// Print Graph with a print queue chosen in Print setup: the chart goes
// straight to the queue, across the set-up's paper, named after the chart,
// as a job painted at screen resolution on the whole sheet.
TEST(ChartQueue, ChartReachesTheQueueAcrossTheSetUpsPaperUnderItsTitle)
{
    TPrivateCups cups;
    ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error());
    TScriptedDialogs dialogs;
    PrintSetup::Reset();
    const auto reset = qScopeGuard([] { PrintSetup::Reset(); });
    QPrinter &setup = PrintSetup::Printer();
    setup.setPrinterName(TPrivateCups::Queue());
    setup.setPageSize(QPageSize(QPageSize::A5));
    setup.setPageOrientation(QPageLayout::Portrait);
    ASSERT_TRUE(PrintSetup::HasPrinter());

    TChart chart;
    chart.resize(500, 200);
    chart.SetTitle(QStringLiteral("VEL  (Unit:m/s)"));
    TFastLineSeries *series = chart.AddSeries(Qt::red);
    for (int i = 0; i < 1000; ++i)
        series->Add(i % 7);
    chart.Print(QPageLayout::Landscape);

    EXPECT_TRUE(dialogs->Questions().isEmpty());
    ASSERT_TRUE(cups.WaitForFinishedJobs(1));
    EXPECT_EQ(cups.Jobs().constLast().State, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(cups.Jobs().constLast().Title, QStringLiteral("VEL (Unit:m/s)"));
    const TPrivateCups::TOutput output = cups.Output();
    ASSERT_FALSE(output.PdfFile.isEmpty());
    EXPECT_TRUE(output.Header.contains("@PJL SET PAPER=A5")) << output.Header.constData();
    const QMap<QString, QString> info = PdfInfo(output.PdfFile);
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(info.value(QStringLiteral("Page size")), QStringLiteral("595 x 420 pts (A5)"));
    EXPECT_EQ(info.value(QStringLiteral("Page rot")), QStringLiteral("270"));
    EXPECT_TRUE(PdfText(output.PdfFile).contains(QStringLiteral("VEL")))
            << qPrintable(PdfText(output.PdfFile));
    EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());
    // The set-up itself keeps what the user chose.
    EXPECT_EQ(setup.pageLayout().orientation(), QPageLayout::Portrait);
}

} // namespace
