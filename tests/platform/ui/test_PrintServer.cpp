#include "EventLoop.h"
#include "FailingServer.h"
#include "PrintServer.h"
#include "PrintSetup.h"
#include "PrintSetupDialog.h"
#include "PrivateCups.h"
#include "ScriptedDialogProvider.h"
#include "ServerNamed.h"
#include "StoppedServer.h"
#include "WhenModal.h"

#include <QComboBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Scripted message boxes, but the program's own printer set-up dialog.
class TRealSetupDialog : public TScriptedDialogProvider
{
public:
    bool PrinterSetup(QWidget *parent, QPrinter &printer, const QString &title) override
    {
        if (BeforeDialog)
            BeforeDialog();
        return FInteractive->PrinterSetup(parent, printer, title);
    }

    // Runs once the command has asked the server, before the dialog is made.
    std::function<void()> BeforeDialog;

private:
    std::unique_ptr<IDialogProvider> FInteractive = DialogProvider::CreateDefault();
};

// The queues an open Print setup offers.
QStringList QueuesOf(const TPrintSetupDialog &dialog)
{
    QStringList queues;
    for (int i = 0; i < dialog.cbPrinter->count(); ++i) {
        if (!dialog.cbPrinter->itemData(i).toString().isEmpty())
            queues.append(dialog.cbPrinter->itemData(i).toString());
    }
    return queues;
}

// The queues Print setup offers, cancelling it.
QStringList QueuesOffered()
{
    QStringList queues;
    const auto whenOpen = WhenModal<TPrintSetupDialog>([&](TPrintSetupDialog &dialog) {
        queues = QueuesOf(dialog);
        dialog.reject();
    });
    EXPECT_FALSE(PrintSetup::Edit(nullptr, QStringLiteral("Print setup")));
    return queues;
}

// The program's own set-up dialog and scripted message boxes, for a test,
// on a set-up made anew.
class TSetUpDialogs
{
public:
    TSetUpDialogs()
    {
        PrintSetup::Reset();
        auto dialogs = std::make_unique<TRealSetupDialog>();
        FDialogs = dialogs.get();
        FPrevious = DialogProvider::Install(std::move(dialogs));
    }
    ~TSetUpDialogs()
    {
        DialogProvider::Install(std::move(FPrevious));
        PrintSetup::Reset();
    }
    TSetUpDialogs(const TSetUpDialogs &) = delete;
    TSetUpDialogs &operator=(const TSetUpDialogs &) = delete;

    TRealSetupDialog *operator->() const { return FDialogs; }

private:
    TRealSetupDialog *FDialogs = nullptr; // the provider installed
    std::unique_ptr<IDialogProvider> FPrevious;
};

// A print server that stops answering, against the tests' own scheduler.
class SilentPrintServer : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error()); }

    static QString Socket() { return QString::fromLocal8Bit(qgetenv("CUPS_SERVER")); }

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
    const TSetUpDialogs dialogs;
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

// A server that stops just after it answered the command's question (the
// answer may even be that of a question asked a moment before the command):
// the dialog's list of queues waits on it no longer than the answer limit,
// and before the dialog shows, the user is told why it offers the PDF file
// alone.
TEST_F(SilentPrintServer, PrintSetupOnAServerThatStopsAfterItAnsweredTellsWhyBeforeTheDialogShows)
{
    const TSetUpDialogs dialogs;
    std::unique_ptr<TStoppedServer> stopped;
    dialogs->BeforeDialog = [&] { stopped = std::make_unique<TStoppedServer>(cups); };
    QStringList offered{QStringLiteral("not shown")};
    qsizetype toldBeforeShown = -1;
    bool shownWhileStopped = false;
    const auto whenOpen = WhenModal<TPrintSetupDialog>([&](TPrintSetupDialog &dialog) {
        toldBeforeShown = dialogs->MessageTexts().size();
        offered = QueuesOf(dialog);
        shownWhileStopped = stopped && stopped->StillStopped();
        dialog.reject();
    });
    EXPECT_FALSE(PrintSetup::Edit(nullptr, QStringLiteral("Print setup")));
    EXPECT_TRUE(shownWhileStopped);
    EXPECT_EQ(offered, QStringList());
    EXPECT_EQ(toldBeforeShown, 1);
    ASSERT_EQ(dialogs->MessageTexts().size(), 1);
    EXPECT_TRUE(dialogs->MessageTexts().constFirst().contains(QStringLiteral("does not answer")))
            << qPrintable(dialogs->MessageTexts().constFirst());
    stopped.reset();
    EXPECT_EQ(PrintSetup::Printer().printerName(), TPrivateCups::Queue());
}

// A server that stops answering while Print setup is open: picking another
// of its queues at once waits for it no longer than the answer limit, not
// until it answers again. Choosing that queue then tells the user that the
// server does not answer, and the set-up stays on its queue.
TEST_F(SilentPrintServer, PrintSetupDoesNotWaitForAServerThatStopsWhileItIsOpen)
{
    const QString second = QStringLiteral("Second");
    ASSERT_EQ(cups.AddQueue(second), QString());
    const TSetUpDialogs dialogs;
    ASSERT_EQ(PrintSetup::Printer().printerName(), TPrivateCups::Queue());

    std::unique_ptr<TStoppedServer> stopped;
    bool pickedWhileStopped = false;
    bool toldWhileStopped = false;
    const auto whenOpen = WhenModal<TPrintSetupDialog>([&](TPrintSetupDialog &dialog) {
        stopped = std::make_unique<TStoppedServer>(cups);
        dialog.cbPrinter->setCurrentIndex(dialog.cbPrinter->findData(second));
        pickedWhileStopped = stopped->StillStopped();
        dialog.accept();
        toldWhileStopped = stopped->StillStopped() && dialogs->MessageTexts().size() == 1;
        dialog.reject();
    });
    EXPECT_FALSE(PrintSetup::Edit(nullptr, QStringLiteral("Print setup")));
    EXPECT_TRUE(pickedWhileStopped);
    EXPECT_TRUE(toldWhileStopped);
    ASSERT_EQ(dialogs->MessageTexts().size(), 1);
    EXPECT_TRUE(dialogs->MessageTexts().constFirst().contains(QStringLiteral("does not answer")))
            << qPrintable(dialogs->MessageTexts().constFirst());
    stopped.reset();
    EXPECT_EQ(PrintSetup::Printer().printerName(), TPrivateCups::Queue());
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

// A print server that cannot be reached, whose connection fails only after
// a while (as one to a host out of reach gives "No route to host" after some
// seconds), is silent like one that does not answer: the user who waited is
// told why, naming it, and libcups on this thread finds no server from then
// on, so Print setup offers the PDF file without waiting for the server.
// Here the server breaks the first connection after a moment and holds every
// later one without a word.
TEST(UnreachablePrintServer, IsToldWithTheSystemsReasonAndNotWaitedFor)
{
    const TFailingServer server(std::chrono::milliseconds(300));
    ASSERT_NE(server.Port(), 0);
    const TServerNamed named(server.Address());
    const std::chrono::milliseconds oldLimit = PrintServer::AnswerLimit();
    PrintServer::SetAnswerLimit(std::chrono::seconds(2));
    const auto restoreLimit = qScopeGuard([oldLimit] { PrintServer::SetAnswerLimit(oldLimit); });
    const TSetUpDialogs dialogs;

    EXPECT_EQ(QueuesOffered(), QStringList());
    EXPECT_FALSE(server.Released());
    ASSERT_EQ(dialogs->MessageTexts().size(), 1);
    const QString told = dialogs->MessageTexts().constFirst();
    EXPECT_TRUE(told.contains(QStringLiteral("cannot be reached"))) << qPrintable(told);
    EXPECT_TRUE(told.contains(QString::fromLatin1(server.Address()))) << qPrintable(told);
    EXPECT_TRUE(told.contains(QString::fromLocal8Bit(std::strerror(ECONNRESET)))) << qPrintable(told);

    EXPECT_EQ(QPrinterInfo::availablePrinterNames(), QStringList());
    EXPECT_EQ(QPrinter().outputFormat(), QPrinter::PdfFormat);
    EXPECT_FALSE(server.Released());
}

} // namespace
