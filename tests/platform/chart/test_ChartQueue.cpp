#include "Chart.h"
#include "ChartPrinting.h"
#include "Exception.h"
#include "PdfFile.h"
#include "PdfInfo.h"
#include "PdfText.h"
#include "PrintSetup.h"
#include "PrintSetupDialog.h"
#include "PrivateCups.h"
#include "RealPrintDialog.h"
#include "ScriptedDialogProvider.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A velocity chart of a thousand points.
void DrawVelocity(TChart &chart)
{
    chart.resize(500, 200);
    chart.SetTitle(QStringLiteral("VEL  (Unit:m/s)"));
    TFastLineSeries *series = chart.AddSeries(Qt::red);
    for (int i = 0; i < 1000; ++i)
        series->Add(i % 7);
}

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
    DrawVelocity(chart);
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

// Print Graph with "Print to File (PDF)" chosen in Print setup, on a machine
// whose default is a print queue: each chart's print dialog opens on the
// chart's own PDF file, which it writes when left as it opened, on the
// set-up's paper across; a queue picked in it receives that paper.
TEST(ChartQueue, PrintDialogOfAPdfSetUpOpensOnTheChartsFile)
{
    TPrivateCups cups;
    ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<IDialogProvider> previous = DialogProvider::Install(std::make_unique<TRealPrintDialog>());
    PrintSetup::Reset();
    const auto reset = qScopeGuard([&previous] {
        PrintSetup::Reset();
        DialogProvider::Install(std::move(previous));
    });
    {
        TPrintSetupDialog setup(PrintSetup::Printer());
        setup.cbPrinter->setCurrentIndex(setup.cbPrinter->count() - 1);
        setup.edtFileName->setText(dir.filePath(QStringLiteral("setup.pdf")));
        setup.cbPaperSize->setCurrentIndex(setup.cbPaperSize->findText(QPageSize::name(QPageSize::A5)));
        setup.rbLandscape->setChecked(true);
        setup.accept();
    }
    ASSERT_FALSE(PrintSetup::HasPrinter());

    TChart chart;
    DrawVelocity(chart);
    const QString chartFile = dir.filePath(QStringLiteral("VEL.pdf"));
    ASSERT_EQ(ChartPrinting::ProposedFileName(chart.Title()), chartFile);

    const struct
    {
        const char *what;
        RealPrintDialog::TInDialog inDialog;
        bool toQueue;
    } cases[] = {
            {"dialog left as it opened",
             [&](QPrintDialog &dialog) {
                 EXPECT_TRUE(RealPrintDialog::PdfChosen(dialog));
                 EXPECT_EQ(RealPrintDialog::FileName(dialog)->text(), chartFile);
                 EXPECT_TRUE(RealPrintDialog::FileName(dialog)->isEnabled());
                 return RealPrintDialog::TAnswer::Print;
             },
             false},
            {"the queue picked in the dialog",
             [](QPrintDialog &dialog) {
                 RealPrintDialog::ChooseQueue(dialog, TPrivateCups::Queue());
                 return RealPrintDialog::TAnswer::Print;
             },
             true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(chartFile);
        const auto answer = RealPrintDialog::Answer(c.inDialog);
        chart.Print(QPageLayout::Landscape);
        if (c.toQueue) {
            ASSERT_TRUE(cups.WaitForFinishedJobs(1));
            const TPrivateCups::TOutput output = cups.Output();
            ASSERT_FALSE(output.PdfFile.isEmpty());
            EXPECT_TRUE(output.Header.contains("@PJL SET PAPER=A5")) << output.Header.constData();
            const QMap<QString, QString> info = PdfInfo(output.PdfFile);
            EXPECT_EQ(info.value(QStringLiteral("Page size")), QStringLiteral("595 x 420 pts (A5)"));
            EXPECT_EQ(info.value(QStringLiteral("Page rot")), QStringLiteral("270"));
            EXPECT_TRUE(PdfText(output.PdfFile).contains(QStringLiteral("VEL")));
            EXPECT_FALSE(QFileInfo::exists(chartFile));
        } else {
            const TPdfFile written(chartFile);
            EXPECT_EQ(written.PageCount(), 1);
            EXPECT_EQ(written.PageSize().toSize(), QSize(595, 420));
            EXPECT_TRUE(PdfText(chartFile).contains(QStringLiteral("VEL"))) << qPrintable(PdfText(chartFile));
            EXPECT_TRUE(cups.Jobs().isEmpty());
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("setup.pdf"))));
}

// Even pages of the chart's one page, chosen on a queue in its print
// dialog: the print says that none of the chart's pages was chosen, for
// Print Graph to tell the user, without failing; the queue gets no job and
// no spool file is left.
TEST(ChartQueue, EvenPagesOfTheChartAreToldAndSendTheQueueNothing)
{
    // Made before the scheduler, which sends the program's temporary files
    // to a folder of its own.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TPrivateCups cups;
    ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error());
    auto provider = std::make_unique<TRealPrintDialog>();
    TRealPrintDialog *dialogs = provider.get();
    std::unique_ptr<IDialogProvider> previous = DialogProvider::Install(std::move(provider));
    PrintSetup::Reset();
    const auto reset = qScopeGuard([&previous] {
        PrintSetup::Reset();
        DialogProvider::Install(std::move(previous));
    });
    QPrinter &setup = PrintSetup::Printer();
    setup.setOutputFormat(QPrinter::PdfFormat);
    setup.setOutputFileName(dir.filePath(QStringLiteral("setup.pdf")));
    ASSERT_FALSE(PrintSetup::HasPrinter());

    TChart chart;
    DrawVelocity(chart);
    const auto answer = RealPrintDialog::Answer([](QPrintDialog &dialog) {
        RealPrintDialog::ChooseQueue(dialog, TPrivateCups::Queue());
        // All, odd, even pages.
        dialog.findChild<QComboBox *>(QStringLiteral("pageSetCombo"))->setCurrentIndex(2);
        return RealPrintDialog::TAnswer::Print;
    });
    std::optional<TChart::TPrintResult> result;
    QString error;
    try {
        result = chart.Print(QPageLayout::Landscape);
    } catch (const Exception &failure) {
        error = failure.Message();
    }
    EXPECT_EQ(error, QString()) << qPrintable(error);
    EXPECT_EQ(result, TChart::TPrintResult::NoPageChosen);
    EXPECT_TRUE(dialogs->MessageTexts().isEmpty());
    EXPECT_TRUE(cups.Jobs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cups.OutputFile()));
    EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
