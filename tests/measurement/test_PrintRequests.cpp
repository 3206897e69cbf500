#include "../dataview/DataViewTest.h"
#include "Chart.h"
#include "ChartPrinting.h"
#include "PrintSetup.h"
#include "PrintSetupDialog.h"
#include "PrivateCups.h"
#include "RealPrintDialog.h"
#include "uChartPrint.h"

#include <QAction>
#include <QPrintDialog>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Scripted message boxes, but the program's own set-up dialog and Qt's print
// dialog.
class TRealPrintingDialogs : public TScriptedDialogProvider
{
public:
    bool PrinterSetup(QWidget *parent, QPrinter &printer, const QString &title) override
    {
        return FInteractive->PrinterSetup(parent, printer, title);
    }

    bool PrintDialog(QWidget *parent, QPrinter &printer, int pages, const QString &title) override
    {
        return FInteractive->PrintDialog(parent, printer, pages, title);
    }

private:
    std::unique_ptr<IDialogProvider> FInteractive = DialogProvider::CreateDefault();
};

// The print server answers the window's requests one after the other, so a
// server that is slow to answer keeps the window waiting once for each. These
// tests count, in the private scheduler's access log, what each printing
// command asks about the queues: their list, a queue's attributes and its PPD
// file. CUPS-Get-Default is left out, as the program's own question to the
// server is one too, asked on threads of their own as time passes.
class PrintRequests : public DataViewTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error());
        DataViewTest::SetUp();
        FPrevious = DialogProvider::Install(std::make_unique<TRealPrintingDialogs>());
        FPreviousWait = ChartPrinting::SetWaitHandler([](int) {});
        PrintSetup::Reset();
        AddRows(150);
    }

    void TearDown() override
    {
        ChartPrinting::SetWaitHandler(FPreviousWait);
        DialogProvider::Install(std::move(FPrevious));
        PrintSetup::Reset();
        DataViewTest::TearDown();
    }

    // The requests about the queues since the last call.
    QStringList Asked()
    {
        const QStringList all = cups.Requests();
        QStringList asked;
        for (const QString &request : all.mid(FSeen)) {
            if (request == QLatin1String("CUPS-Get-Printers") ||
                request == QLatin1String("Get-Printer-Attributes") || request.endsWith(QLatin1String(".ppd")))
                asked.append(request);
        }
        FSeen = all.size();
        return asked;
    }

    // File > Print; the requests until the preview shows.
    QStringList FilePrint()
    {
        QStringList asked;
        EXPECT_TRUE(PrintWithPreview([&](TGridPreview *) { asked = Asked(); }));
        return asked;
    }

    // The preview's Print; the requests until the print dialog shows, which
    // is then cancelled.
    QStringList PreviewPrint()
    {
        QStringList asked;
        EXPECT_TRUE(PrintWithPreview([&](TGridPreview *preview) {
            Asked();
            const auto answer = RealPrintDialog::Answer([&](QPrintDialog &) {
                asked = Asked();
                return RealPrintDialog::TAnswer::Cancel;
            });
            preview->findChild<QAction *>(QStringLiteral("actPrint"))->trigger();
        }));
        return asked;
    }

    // Print setup; the requests until its dialog shows, which is then
    // cancelled.
    QStringList PrintSetupOpens()
    {
        QStringList asked;
        const auto whenOpen = WhenModal<TPrintSetupDialog>([&](TPrintSetupDialog &dialog) {
            asked = Asked();
            dialog.reject();
        });
        PrintSetup::Edit(nullptr, QStringLiteral("Print setup"));
        return asked;
    }

    // Print Graph of two charts, straight to the set-up's queue.
    QStringList PrintGraph()
    {
        TChart velocity;
        TChart temperature;
        for (TChart *chart : {&velocity, &temperature}) {
            chart->resize(500, 200);
            chart->SetTitle(QStringLiteral("VEL"));
            chart->AddSeries(Qt::red)->Add(1);
        }
        uChartPrint::PrintCharts({&velocity, &temperature});
        const QStringList asked = Asked();
        EXPECT_TRUE(cups.WaitForFinishedJobs(2));
        return asked;
    }

    TPrivateCups cups;

private:
    qsizetype FSeen = 0;
    std::unique_ptr<IDialogProvider> FPrevious;
    ChartPrinting::TWaitHandler FPreviousWait;
};

// Each command asks about the queue once and makes each of its printers once
// on it: a printer made anew on the default queue, a list of every queue
// described, or a description asked again within the command, would each add
// requests the window waits for. The preview is laid out on the set-up's
// printer, and makes the job's printer only when the user prints; Qt's own
// print dialog asks for the list twice and describes the queue once more
// itself. The first command of all also makes the set-up on the default
// queue.
TEST_F(PrintRequests, EachCommandAsksAboutTheQueueOnce)
{
    const struct
    {
        const char *command;
        bool setUpMadeBefore;
        std::function<QStringList()> run;
        int most;
    } cases[] = {
            {"File > Print, the first command", false, [this] { return FilePrint(); }, 7},
            {"File > Print", true, [this] { return FilePrint(); }, 0},
            {"the preview's Print, until the print dialog", true, [this] { return PreviewPrint(); }, 14},
            {"Print setup, the first command", false, [this] { return PrintSetupOpens(); }, 8},
            {"Print setup", true, [this] { return PrintSetupOpens(); }, 4},
            {"Print Graph of two charts", true, [this] { return PrintGraph(); }, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        PrintSetup::Reset();
        if (c.setUpMadeBefore) {
            ASSERT_EQ(PrintSetup::Printer().printerName(), TPrivateCups::Queue());
        }
        Asked();
        const QStringList asked = c.run();
        if (c.most > 0) {
            EXPECT_GT(asked.size(), 0) << "the access log tells nothing";
        }
        EXPECT_LE(asked.size(), c.most) << qPrintable(asked.join(u'\n'));
        EXPECT_EQ(PrintSetup::Printer().printerName(), TPrivateCups::Queue());
    }
}

} // namespace
