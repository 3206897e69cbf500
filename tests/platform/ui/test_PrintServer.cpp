#include "EventLoop.h"
#include "PrintServer.h"
#include "PrintSetup.h"
#include "PrintSetupDialog.h"
#include "PrivateCups.h"
#include "ScriptedDialogProvider.h"
#include "StoppedServer.h"
#include "WhenModal.h"

#include <QComboBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Scripted message boxes, but the program's own printer set-up dialog.
class TRealSetupDialog : public TScriptedDialogProvider
{
public:
    bool PrinterSetup(QWidget *parent, QPrinter &printer, const QString &title) override
    {
        return FInteractive->PrinterSetup(parent, printer, title);
    }

private:
    std::unique_ptr<IDialogProvider> FInteractive = DialogProvider::CreateDefault();
};

// A print server that stops answering, against the tests' own scheduler.
class SilentPrintServer : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error()); }

    static QString Socket() { return QString::fromLocal8Bit(qgetenv("CUPS_SERVER")); }

    // The queues Print setup offers, cancelling it.
    static QStringList QueuesOffered()
    {
        QStringList queues;
        const auto whenOpen = WhenModal<TPrintSetupDialog>([&](TPrintSetupDialog &dialog) {
            for (int i = 0; i < dialog.cbPrinter->count(); ++i) {
                if (!dialog.cbPrinter->itemData(i).toString().isEmpty())
                    queues.append(dialog.cbPrinter->itemData(i).toString());
            }
            dialog.reject();
        });
        EXPECT_FALSE(PrintSetup::Edit(nullptr, QStringLiteral("Print setup")));
        return queues;
    }

    static bool AnswersAgain()
    {
        return WaitFor([] { return !PrintServer::Silent(); }, 30000);
    }

    TPrivateCups cups;
};

// Print setup waits for the server with the windows working, tells that it
// does not answer, naming it, and offers the PDF file alone; the set-up is
// left as it was. Once the server answers again its queues are offered again.
TEST_F(SilentPrintServer, PrintSetupWaitsWithTheWindowsWorkingThenOffersThePdfFileAndTellsWhy)
{
    PrintSetup::Reset();
    auto *dialogs = new TRealSetupDialog;
    std::unique_ptr<IDialogProvider> previous =
            DialogProvider::Install(std::unique_ptr<IDialogProvider>(dialogs));
    const auto restore = qScopeGuard([&previous] {
        DialogProvider::Install(std::move(previous));
        PrintSetup::Reset();
    });
    ASSERT_EQ(PrintSetup::Printer().printerName(), TPrivateCups::Queue());

    QStringList offered;
    int ticks = 0;
    {
        TStoppedServer stopped(cups);
        offered = QueuesOffered();
        ticks = stopped.Ticks();
    }
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(offered, QStringList());
    ASSERT_EQ(dialogs->MessageTexts().size(), 1);
    EXPECT_TRUE(dialogs->MessageTexts().constFirst().contains(QStringLiteral("does not answer")))
            << qPrintable(dialogs->MessageTexts().constFirst());
    EXPECT_TRUE(dialogs->MessageTexts().constFirst().contains(Socket()))
            << qPrintable(dialogs->MessageTexts().constFirst());
    EXPECT_EQ(PrintSetup::Printer().printerName(), TPrivateCups::Queue());

    ASSERT_TRUE(AnswersAgain());
    EXPECT_EQ(QueuesOffered(), QStringList{TPrivateCups::Queue()});
    EXPECT_EQ(dialogs->MessageTexts().size(), 1);
}

// A server known to be silent is not waited for again: the next question
// finds it silent at once (a new wait would last the minute set here, past
// the scheduler's stop). It is told again only to a command that needs a
// queue, once per command. Qt's printing classes find no queue meanwhile,
// and find them again once the server answers.
TEST_F(SilentPrintServer, KnownSilenceIsNotWaitedForAgainAndToldOnlyWhereAQueueIsNeeded)
{
    TScriptedDialogs dialogs;
    TStoppedServer stopped(cups, std::chrono::seconds(20));
    EXPECT_EQ(PrintServer::Ask(nullptr, PrintServer::TNeed::PdfWillDo), PrintServer::TAnswer::Silent);
    EXPECT_EQ(dialogs->MessageTexts().size(), 1);

    PrintServer::SetAnswerLimit(std::chrono::minutes(1));
    {
        const PrintServer::TCommand command;
        EXPECT_EQ(PrintServer::Ask(nullptr, PrintServer::TNeed::PdfWillDo), PrintServer::TAnswer::Silent);
        EXPECT_EQ(dialogs->MessageTexts().size(), 1);
        EXPECT_EQ(PrintServer::Ask(nullptr, PrintServer::TNeed::Queue), PrintServer::TAnswer::Silent);
        EXPECT_EQ(PrintServer::Ask(nullptr, PrintServer::TNeed::Queue), PrintServer::TAnswer::Silent);
        EXPECT_EQ(dialogs->MessageTexts().size(), 2);
    }
    EXPECT_EQ(QPrinterInfo::availablePrinterNames(), QStringList());
    EXPECT_EQ(QPrinter().outputFormat(), QPrinter::PdfFormat);
    EXPECT_GT(stopped.Ticks(), 0);

    stopped.Resume();
    ASSERT_TRUE(AnswersAgain());
    EXPECT_EQ(PrintServer::Ask(nullptr, PrintServer::TNeed::Queue), PrintServer::TAnswer::Answers);
    EXPECT_EQ(QPrinterInfo::availablePrinterNames(), QStringList{TPrivateCups::Queue()});
    EXPECT_EQ(dialogs->MessageTexts().size(), 2);
}

// A set-up first made while the server is silent prints into a PDF file;
// once the server answers, one that nobody has given a file yet is made anew
// on the default queue.
TEST_F(SilentPrintServer, SetUpMadeWhileTheServerIsSilentGoesToTheQueueOnceItAnswers)
{
    TScriptedDialogs dialogs;
    PrintSetup::Reset();
    const auto reset = qScopeGuard([] { PrintSetup::Reset(); });
    {
        TStoppedServer stopped(cups);
        EXPECT_EQ(PrintServer::Ask(nullptr, PrintServer::TNeed::Queue), PrintServer::TAnswer::Silent);
        EXPECT_EQ(PrintSetup::Printer().outputFormat(), QPrinter::PdfFormat);
        EXPECT_FALSE(PrintSetup::HasPrinter());
        EXPECT_EQ(PrintSetup::Need(), PrintServer::TNeed::Queue);
    }
    ASSERT_TRUE(AnswersAgain());
    EXPECT_EQ(PrintServer::Ask(nullptr, PrintSetup::Need()), PrintServer::TAnswer::Answers);
    EXPECT_EQ(PrintSetup::Printer().printerName(), TPrivateCups::Queue());
    EXPECT_TRUE(PrintSetup::HasPrinter());
}

// The wait shows, naming the server, and its Cancel ends the command with
// nothing told.
TEST_F(SilentPrintServer, CancelledWaitEndsTheCommandWithNothingTold)
{
    TScriptedDialogs dialogs;
    TStoppedServer stopped(cups);
    PrintServer::SetAnswerLimit(std::chrono::minutes(1));
    QString shown;
    const auto whenShown = WhenModal<QProgressDialog>([&](QProgressDialog &wait) {
        shown = wait.labelText();
        wait.cancel();
    });
    EXPECT_EQ(PrintServer::Ask(nullptr, PrintServer::TNeed::Queue), PrintServer::TAnswer::Cancelled);
    EXPECT_TRUE(shown.contains(Socket())) << qPrintable(shown);
    EXPECT_EQ(dialogs->MessageTexts(), QStringList());
    EXPECT_GT(stopped.Ticks(), 0);
}

// A printer made offline prints into a PDF file and asks no server, whatever
// the server does; outside, printers find the queues again.
TEST_F(SilentPrintServer, PrinterMadeOfflineAsksNoServer)
{
    {
        TStoppedServer stopped(cups);
        const PrintServer::TOffline offline;
        EXPECT_EQ(QPrinter(QPrinter::HighResolution).outputFormat(), QPrinter::PdfFormat);
    }
    EXPECT_EQ(QPrinter(QPrinter::HighResolution).printerName(), TPrivateCups::Queue());
}

} // namespace
