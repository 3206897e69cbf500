#include "CupsRelay.h"
#include "FileSizeLimit.h"
#include "NumberedPages.h"
#include "PdfInfo.h"
#include "PdfText.h"
#include "PrintJob.h"
#include "PrintQueue.h"
#include "PrintServer.h"
#include "PrivateCups.h"
#include "QueueHandOver.h"
#include "ScriptedDialogProvider.h"
#include "StoppedServer.h"

#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

// The C library and libcups work in the C locale for the life of the
// object, so that CUPS gives its reasons in English whatever locale the
// tests run in.
class TCLocale
{
public:
    TCLocale() : FOld(std::setlocale(LC_ALL, nullptr))
    {
        for (const char *name : kVariables)
            FOldVariables.append(qgetenv(name));
        qputenv("LC_ALL", "C");
        qunsetenv("LC_MESSAGES");
        qunsetenv("LANG");
        std::setlocale(LC_ALL, "C");
    }
    ~TCLocale()
    {
        for (int i = 0; i < FOldVariables.size(); ++i) {
            if (FOldVariables.at(i).isNull())
                qunsetenv(kVariables[i]);
            else
                qputenv(kVariables[i], FOldVariables.at(i));
        }
        std::setlocale(LC_ALL, FOld.c_str());
    }
    TCLocale(const TCLocale &) = delete;
    TCLocale &operator=(const TCLocale &) = delete;

private:
    static constexpr const char *kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    const std::string FOld;
    QList<QByteArray> FOldVariables;
};

// Lets a paused scheduler go on after a while, from a thread of its own, so
// that it answers again even while the window is frozen; gone before then,
// it leaves the scheduler as it is.
class TResumeLater
{
public:
    TResumeLater(const TPrivateCups &cups, std::chrono::milliseconds delay)
        : FThread([this, &cups, delay] {
              std::unique_lock<std::mutex> lock(FMutex);
              if (!FGone.wait_for(lock, delay, [this] { return FStop; }))
                  cups.Resume();
          })
    { }
    ~TResumeLater()
    {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FStop = true;
        }
        FGone.notify_all();
        FThread.join();
    }
    TResumeLater(const TResumeLater &) = delete;
    TResumeLater &operator=(const TResumeLater &) = delete;

private:
    std::mutex FMutex;
    std::condition_variable FGone;
    bool FStop = false;
    std::thread FThread;
};

// Ends the test program with a message unless the scope is left within the
// limit: a call that deadlocked would otherwise hang it until the test
// runner gives up.
class TDeadlockGuard
{
public:
    TDeadlockGuard(const char *what, std::chrono::seconds limit)
        : FThread([this, what, limit] {
              std::unique_lock<std::mutex> lock(FMutex);
              if (!FLeft.wait_for(lock, limit, [this] { return FDone; })) {
                  std::fprintf(stderr, "%s did not return: deadlocked\n", what);
                  std::_Exit(EXIT_FAILURE);
              }
          })
    { }
    ~TDeadlockGuard()
    {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FDone = true;
        }
        FLeft.notify_all();
        FThread.join();
    }
    TDeadlockGuard(const TDeadlockGuard &) = delete;
    TDeadlockGuard &operator=(const TDeadlockGuard &) = delete;

private:
    std::mutex FMutex;
    std::condition_variable FLeft;
    bool FDone = false;
    std::thread FThread;
};

// Print jobs sent to a real print queue of a private CUPS scheduler.
class QueueJob : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error()); }

    // A printer on the test's queue; made after the scheduler, so that Qt
    // finds the queue.
    static std::unique_ptr<QPrinter> QueuePrinter(QPrinter::PrinterMode mode = QPrinter::HighResolution)
    {
        auto printer = std::make_unique<QPrinter>(mode);
        printer->setPrinterName(TPrivateCups::Queue());
        return printer;
    }

    TPrivateCups cups;
    QWidget parent;
};

// The queue receives the whole job once it is complete: every page, on the
// printer's paper in its orientation, with its copies and sides, under the
// job's name; the job's temporary file is gone.
TEST_F(QueueJob, WholeJobArrivesOnThePrintersPaperUnderItsName)
{
    const struct
    {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        int copies;
        QPrinter::DuplexMode duplex;
        QPrinter::PrinterMode mode;
        bool fullPage;
        int pages;
        const char *pageSize; // as pdfinfo reads the queue's pages
        const char *rotation;
        int sheets;
        const char *header; // a line of the queue's PJL header
    } cases[] = {
            {QPageSize::A5, QPageLayout::Landscape, 1, QPrinter::DuplexNone, QPrinter::HighResolution, false,
             3, "595 x 420 pts (A5)", "270", 3, "@PJL SET PAPER=A5"},
            {QPageSize::A4, QPageLayout::Portrait, 2, QPrinter::DuplexLongSide, QPrinter::ScreenResolution,
             true, 4, "595 x 842 pts (A4)", "0", 8, "@PJL SET DUPLEX=ON"},
    };
    int jobs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pageSize);
        const std::unique_ptr<QPrinter> printer = QueuePrinter(c.mode);
        ASSERT_EQ(printer->outputFormat(), QPrinter::NativeFormat);
        printer->setPageSize(QPageSize(c.paper));
        printer->setPageOrientation(c.orientation);
        printer->setCopyCount(c.copies);
        printer->setDuplex(c.duplex);
        printer->setFullPage(c.fullPage);
        printer->setDocName(QStringLiteral("Readings %1").arg(c.pages));

        // The pages measure as the queue's printer does, for the job's
        // layout was worked out from it.
        QList<QRect> measured;
        const PrintJob::TOutcome outcome =
                PrintNumberedPages(*printer, c.pages, &parent, [&](QPainter &painter, int) {
                    measured.append(QRect(0, 0, painter.device()->width(), painter.device()->height()));
                    EXPECT_EQ(painter.device()->logicalDpiX(), printer->resolution());
                });
        ASSERT_TRUE(outcome.Printed) << qPrintable(outcome.Error);
        EXPECT_EQ(measured,
                  QList<QRect>(c.pages, QRect(QPoint(0, 0),
                                              printer->pageRect(QPrinter::DevicePixel).size().toSize())));
        ASSERT_TRUE(cups.WaitForFinishedJobs(++jobs));
        EXPECT_EQ(cups.Jobs().constLast().State, IPP_JSTATE_COMPLETED);
        EXPECT_EQ(cups.Jobs().constLast().Title, QStringLiteral("Readings %1").arg(c.pages));

        const TPrivateCups::TOutput output = cups.Output();
        ASSERT_FALSE(output.PdfFile.isEmpty());
        EXPECT_TRUE(output.Header.contains(
                QStringLiteral("@PJL JOB NAME = \"Readings %1\"").arg(c.pages).toUtf8()))
                << output.Header.constData();
        EXPECT_TRUE(output.Header.contains(c.header)) << output.Header.constData();
        const QMap<QString, QString> info = PdfInfo(output.PdfFile);
        EXPECT_EQ(info.value(QStringLiteral("Pages")), QString::number(c.sheets));
        EXPECT_EQ(info.value(QStringLiteral("Page size")), QLatin1String(c.pageSize));
        EXPECT_EQ(info.value(QStringLiteral("Page rot")), QLatin1String(c.rotation));
        EXPECT_TRUE(PdfText(output.PdfFile, 2, 2).contains(QStringLiteral("page 2")));
        EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());
    }
}

// A job cancelled while it prints never reaches the queue: no job, pending
// or finished, no output, and no temporary file left.
TEST_F(QueueJob, CancelledJobSendsTheQueueNothing)
{
    const std::unique_ptr<QPrinter> printer = QueuePrinter();
    ASSERT_EQ(printer->outputFormat(), QPrinter::NativeFormat);
    const PrintJob::TOutcome outcome = PrintNumberedPages(*printer, 200, &parent, [&](QPainter &, int page) {
        if (page == 3)
            parent.findChild<QProgressDialog *>()->cancel();
    });
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_FALSE(outcome.Printed);
    EXPECT_TRUE(outcome.Error.isEmpty()) << qPrintable(outcome.Error);
    EXPECT_TRUE(cups.Jobs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cups.OutputFile()));
    EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());
}

// A job that fails, because the queue does not take it or because its
// temporary file cannot be written, says why and leaves nothing behind.
TEST_F(QueueJob, FailedJobTellsWhyAndSendsTheQueueNothing)
{
    const struct
    {
        const char *what;
        bool refusing; // the queue accepts no jobs
        bool fullDisk;
        QStringList reason; // what the error names
    } cases[] = {
            {"queue refusing jobs",
             true,
             false,
             {TPrivateCups::Queue(), QStringLiteral("not accepting jobs")}},
            {"full disk", false, true, {TPrivateCups::Queue(), QStringLiteral("could not be prepared")}},
    };
    // The queue's refusal is checked in CUPS's English words.
    const TCLocale english;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(cups.Run(c.refusing ? QStringLiteral("cupsreject") : QStringLiteral("cupsaccept"),
                           {TPrivateCups::Queue()}),
                  QString());
        const std::unique_ptr<QPrinter> printer = QueuePrinter();
        ASSERT_EQ(printer->outputFormat(), QPrinter::NativeFormat);
        std::optional<TFileSizeLimit> full;
        if (c.fullDisk)
            full.emplace(4096);
        const PrintJob::TOutcome outcome =
                PrintNumberedPages(*printer, 20, &parent, [](QPainter &painter, int) {
                    for (int line = 0; line < 40; ++line)
                        painter.drawText(50, 300 + 60 * line,
                                         QStringLiteral("a line of text that fills the page %1").arg(line));
                });
        full.reset();
        EXPECT_FALSE(outcome.Printed);
        EXPECT_FALSE(outcome.Cancelled);
        for (const QString &part : c.reason)
            EXPECT_TRUE(outcome.Error.contains(part)) << qPrintable(outcome.Error);
        EXPECT_TRUE(cups.Jobs().isEmpty());
        EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());
    }
}

// The server stops answering once the pages are done. The window carries
// on while the job goes over: its timers run, the progress dialog names the
// queue, and the job can be cancelled once its Create-Job is on the server,
// or is given up after the answer limit with a message that names the queue.
// The call returns at once either way, the temporary file goes, and once the
// server answers again the job it made is cancelled, so nothing prints. (A
// window frozen in the hand-over would let the server go on after 30 s and
// print the job.)
TEST_F(QueueJob, ServerThatStopsAnsweringFreezesNothingAndPrintsNothing)
{
    const struct
    {
        const char *what;
        bool cancel; // else the answer limit passes
    } cases[] = {{"cancelled", true}, {"no answer", false}};
    const std::chrono::milliseconds oldLimit = PrintQueue::AnswerLimit();
    const auto restoreLimit = qScopeGuard([&] { PrintQueue::SetAnswerLimit(oldLimit); });
    // Tells when the job's Create-Job has reached the stopped server.
    const TCupsRelay relay(cups.Socket());
    ASSERT_TRUE(relay.Error().isEmpty()) << qPrintable(relay.Error());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PrintQueue::SetAnswerLimit(c.cancel ? std::chrono::milliseconds(60000)
                                            : std::chrono::milliseconds(1000));
        const std::unique_ptr<QPrinter> printer = QueuePrinter();
        constexpr int kPages = 30;
        std::optional<TResumeLater> resume;
        const int created = relay.Requests(IPP_OP_CREATE_JOB);
        // Ticks of a timer while the progress dialog says the job goes to the
        // queue; the first once the server has the Create-Job cancels it.
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *progress = parent.findChild<QProgressDialog *>();
            if (!progress || !progress->labelText().contains(TPrivateCups::Queue()))
                return;
            ++ticks;
            if (c.cancel && relay.Requests(IPP_OP_CREATE_JOB) > created)
                progress->cancel();
        });
        timer.start(20);
        const PrintJob::TOutcome outcome =
                PrintNumberedPages(*printer, kPages, &parent, [&](QPainter &, int page) {
                    if (page == kPages) {
                        cups.Pause();
                        // Only frees a window frozen in the hand-over; long
                        // enough that a loaded machine finishing the file
                        // (its sync can take seconds) never meets an
                        // answering server.
                        resume.emplace(cups, std::chrono::seconds(30));
                    }
                });
        resume.reset();
        cups.Resume();
        timer.stop();

        EXPECT_GE(ticks, 1);
        EXPECT_FALSE(outcome.Printed);
        EXPECT_EQ(outcome.Cancelled, c.cancel);
        if (c.cancel) {
            EXPECT_TRUE(outcome.Error.isEmpty()) << qPrintable(outcome.Error);
        } else {
            EXPECT_TRUE(outcome.Error.contains(TPrivateCups::Queue())) << qPrintable(outcome.Error);
            EXPECT_TRUE(outcome.Error.contains(QStringLiteral("did not answer")))
                    << qPrintable(outcome.Error);
        }
        EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());
        // Every Create-Job that reached the server made a job, which ends
        // cancelled.
        ASSERT_GT(relay.Requests(IPP_OP_CREATE_JOB), created);
        ASSERT_TRUE(cups.WaitForFinishedJobs(relay.Requests(IPP_OP_CREATE_JOB)));
        for (const TPrivateCups::TJob &job : cups.Jobs())
            EXPECT_TRUE(job.State == IPP_JSTATE_CANCELED || job.State == IPP_JSTATE_ABORTED) << job.State;
        EXPECT_FALSE(QFileInfo::exists(cups.OutputFile()));
    }
}

// A job for a queue whose server is known not to answer by the time its
// pages are written is not handed over: the user is told that the server
// does not answer, and the queue gets nothing, then or once the server
// answers again.
TEST_F(QueueJob, ServerKnownSilentGetsNothing)
{
    const std::unique_ptr<QPrinter> printer = QueuePrinter();
    const TScriptedDialogs dialogs;
    PrintJob::TOutcome outcome;
    {
        const TStoppedServer stopped(cups);
        ASSERT_EQ(PrintServer::Ask(nullptr, PrintServer::TNeed::Queue), PrintServer::TAnswer::Silent);
        outcome = PrintNumberedPages(*printer, 3, &parent);
    }
    EXPECT_FALSE(outcome.Printed);
    EXPECT_EQ(outcome.Error, PrintServer::NoAnswerText());
    EXPECT_TRUE(outcome.Error.contains(QStringLiteral("does not answer"))) << qPrintable(outcome.Error);
    EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());
    ASSERT_TRUE(WaitFor([] { return !PrintServer::Silent(); }, 30000));
    EXPECT_TRUE(cups.Jobs().isEmpty());
}

// A server that stops answering for a while, well within the answer limit,
// gets the whole job.
TEST_F(QueueJob, ServerThatAnswersLateGetsTheWholeJob)
{
    const std::unique_ptr<QPrinter> printer = QueuePrinter();
    constexpr int kPages = 40;
    std::optional<TResumeLater> resume;
    const PrintJob::TOutcome outcome =
            PrintNumberedPages(*printer, kPages, &parent, [&](QPainter &, int page) {
                if (page == kPages) {
                    cups.Pause();
                    resume.emplace(cups, std::chrono::milliseconds(2000));
                }
            });
    resume.reset();
    cups.Resume();
    ASSERT_TRUE(outcome.Printed) << qPrintable(outcome.Error);
    ASSERT_TRUE(cups.WaitForFinishedJobs(1));
    EXPECT_EQ(cups.Jobs().constLast().State, IPP_JSTATE_COMPLETED);
    const TPrivateCups::TOutput output = cups.Output();
    ASSERT_FALSE(output.PdfFile.isEmpty());
    EXPECT_EQ(PdfInfo(output.PdfFile).value(QStringLiteral("Pages")), QString::number(kPages));
    EXPECT_TRUE(PdfText(output.PdfFile, kPages, kPages).contains(QStringLiteral("page %1").arg(kPages)));
    EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());
}

// A job that the user asked the queue to hold (Qt's print dialog leaves that
// among the CUPS options on the print engine) stays held once it is on the
// server, rather than being let go with the others.
TEST_F(QueueJob, JobTheUserHoldsStaysHeld)
{
    const std::unique_ptr<QPrinter> printer = QueuePrinter();
    printer->printEngine()->setProperty(
            QPrintEngine::PrintEnginePropertyKey(0xfe00),
            QStringList{QStringLiteral("job-hold-until"), QStringLiteral("indefinite")});
    const PrintJob::TOutcome outcome = PrintNumberedPages(*printer, 2, &parent);
    ASSERT_TRUE(outcome.Printed) << qPrintable(outcome.Error);
    const QList<TPrivateCups::TJob> jobs = cups.Jobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs.constFirst().State, IPP_JSTATE_HELD);
    EXPECT_FALSE(QFileInfo::exists(cups.OutputFile()));
}

// A request of the hand-over gets no answer: the connection ends once the
// server has carried it out (the answer is lost on the way), or while the
// request goes over (the server never has all of it). The hand-over asks
// again on a new connection, finds what the server did, and the job prints
// exactly once: one job, with the file once.
TEST_F(QueueJob, RequestWithoutAnswerPrintsTheJobExactlyOnce)
{
    const struct
    {
        const char *what;
        ipp_op_t operation; // left without an answer, once
        TCupsRelay::TAnswer answer;
    } cases[] = {
            {"Create-Job, answer lost", IPP_OP_CREATE_JOB, TCupsRelay::TAnswer::Drop},
            {"Create-Job, cut short", IPP_OP_CREATE_JOB, TCupsRelay::TAnswer::Cut},
            {"Send-Document, answer lost", IPP_OP_SEND_DOCUMENT, TCupsRelay::TAnswer::Drop},
            {"Send-Document, cut short", IPP_OP_SEND_DOCUMENT, TCupsRelay::TAnswer::Cut},
            {"Release-Job, answer lost", IPP_OP_RELEASE_JOB, TCupsRelay::TAnswer::Drop},
            {"Release-Job, cut short", IPP_OP_RELEASE_JOB, TCupsRelay::TAnswer::Cut},
    };
    TCupsRelay relay(cups.Socket());
    ASSERT_TRUE(relay.Error().isEmpty()) << qPrintable(relay.Error());
    constexpr int kPages = 5;
    int jobs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int dropped = relay.Dropped();
        relay.Set(c.operation, c.answer);
        const std::unique_ptr<QPrinter> printer = QueuePrinter();
        const PrintJob::TOutcome outcome = PrintNumberedPages(*printer, kPages, &parent);
        EXPECT_EQ(relay.Dropped(), dropped + 1);
        ASSERT_TRUE(outcome.Printed) << qPrintable(outcome.Error);
        EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());
        ASSERT_TRUE(cups.WaitForFinishedJobs(++jobs));
        const QList<TPrivateCups::TJob> queued = cups.Jobs();
        ASSERT_EQ(queued.size(), jobs);
        EXPECT_EQ(queued.constLast().State, IPP_JSTATE_COMPLETED);
        const TPrivateCups::TOutput output = cups.Output();
        ASSERT_FALSE(output.PdfFile.isEmpty());
        EXPECT_EQ(PdfInfo(output.PdfFile).value(QStringLiteral("Pages")), QString::number(kPages));
    }
}

// The server stops answering after a request of the hand-over has reached
// it, until the job is given up: by the answer limit, or by the user. A job
// given up before its release was asked for is cancelled once the server
// answers again and nothing of it prints. Once the release has gone to the
// server it cannot be taken back: the user is told that the job may still
// print, that the program tries to cancel it only for the clean-up limit and
// while it runs, and that the job must otherwise be cancelled on the print
// server. Either way a server that answers again within that limit is left
// no held job.
TEST_F(QueueJob, JobGivenUpOnASilentServerLeavesNoJobBehind)
{
    const struct
    {
        const char *what;
        ipp_op_t lost; // whose answer is lost on the way, if any
        ipp_op_t held; // whose answers are held back until the job is given up
        bool cancel; // else the answer limit passes
        const char *told; // in the message
    } cases[] = {
            {"Create-Job lost, no answer", IPP_OP_CREATE_JOB, IPP_OP_GET_JOBS, false, "did not answer"},
            {"Send-Document lost, no answer", IPP_OP_SEND_DOCUMENT, IPP_OP_GET_JOB_ATTRIBUTES, false,
             "did not answer"},
            {"release, no answer", IPP_OP_CUPS_NONE, IPP_OP_RELEASE_JOB, false, "may still print"},
            {"release, cancelled", IPP_OP_CUPS_NONE, IPP_OP_RELEASE_JOB, true, "may still print"},
    };
    const std::chrono::milliseconds oldLimit = PrintQueue::AnswerLimit();
    const auto restoreLimit = qScopeGuard([&] { PrintQueue::SetAnswerLimit(oldLimit); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A queue of its own for each case, so that one case's output is not
        // taken for another's.
        const QString queue = QStringLiteral("Silent%1").arg(&c - cases);
        ASSERT_EQ(cups.AddQueue(queue), QString());
        TCupsRelay relay(cups.Socket());
        ASSERT_TRUE(relay.Error().isEmpty()) << qPrintable(relay.Error());
        PrintQueue::SetAnswerLimit(c.cancel ? std::chrono::milliseconds(60000)
                                            : std::chrono::milliseconds(2000));
        if (c.lost != IPP_OP_CUPS_NONE)
            relay.Set(c.lost, TCupsRelay::TAnswer::Drop);
        relay.Set(c.held, TCupsRelay::TAnswer::Hold, -1);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(queue);
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *progress = parent.findChild<QProgressDialog *>();
            if (!progress || !progress->labelText().contains(queue))
                return;
            ++ticks;
            if (c.cancel && relay.Requests(c.held) > 0)
                progress->cancel();
        });
        timer.start(20);
        const PrintJob::TOutcome outcome = PrintNumberedPages(printer, 3, &parent);
        timer.stop();

        EXPECT_GE(ticks, 1);
        EXPECT_FALSE(outcome.Printed);
        EXPECT_EQ(outcome.Cancelled, c.cancel);
        EXPECT_TRUE(outcome.Error.contains(queue)) << qPrintable(outcome.Error);
        EXPECT_TRUE(outcome.Error.contains(QLatin1String(c.told))) << qPrintable(outcome.Error);
        if (c.held == IPP_OP_RELEASE_JOB) {
            EXPECT_TRUE(outcome.Error.contains(
                    QStringLiteral("for up to %1 minutes").arg(QueueHandOver::kCleanUpLimit.count())))
                    << qPrintable(outcome.Error);
            EXPECT_TRUE(outcome.Error.contains(QStringLiteral("cancelled on the print server")))
                    << qPrintable(outcome.Error);
        }
        EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());

        // The server answers again: the one job it made ends, and only a
        // released one may have printed.
        relay.PassAll();
        ASSERT_TRUE(cups.WaitForFinishedJobs(1, queue));
        EXPECT_GE(relay.Requests(c.held), 1);
        const QList<TPrivateCups::TJob> jobs = cups.Jobs(queue);
        ASSERT_EQ(jobs.size(), 1);
        if (c.held != IPP_OP_RELEASE_JOB) {
            EXPECT_EQ(jobs.constFirst().State, IPP_JSTATE_CANCELED);
            EXPECT_FALSE(QFileInfo::exists(cups.OutputFile(queue)));
        }
    }
}

// Until the end handler (it wakes the user-interface thread) returns, the
// hand-over's lock is free: the handler may ask the hand-over's state and
// set another handler, on the thread that ends it, be it the caller of
// Cancel or the hand-over's own. One that deadlocked would stop the test.
TEST_F(QueueJob, EndHandlerMayAskTheHandOverOnTheEndingThread)
{
    const struct
    {
        const char *what;
        bool cancel; // else the server refuses the job
        QueueHandOver::TState state;
    } cases[] = {
            {"cancelled", true, QueueHandOver::TState::Cancelled},
            {"refused", false, QueueHandOver::TState::Refused},
    };
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(cups.Run(c.cancel ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"),
                           {TPrivateCups::Queue()}),
                  QString());
        // The Create-Job's answer waits, so that the handler is set while the
        // hand-over runs.
        TCupsRelay relay(cups.Socket());
        ASSERT_TRUE(relay.Error().isEmpty()) << qPrintable(relay.Error());
        relay.Set(IPP_OP_CREATE_JOB, TCupsRelay::TAnswer::Hold);
        QueueHandOver::TJob job;
        job.Queue = TPrivateCups::Queue().toUtf8();
        job.Title = "Handler";
        job.File = file.fileName();
        job.AnswerLimit = std::chrono::milliseconds(60000);
        const std::shared_ptr<QueueHandOver::TTransfer> transfer = QueueHandOver::Start(job);
        QueueHandOver::TTransfer *const handOver = transfer.get();

        std::mutex mutex;
        std::condition_variable ran;
        std::optional<QueueHandOver::TState> seen;
        std::thread::id thread;
        handOver->SetOnEnd([&] {
            const QueueHandOver::TState state = handOver->State();
            handOver->SetOnEnd(nullptr);
            const std::lock_guard<std::mutex> lock(mutex);
            seen = state;
            thread = std::this_thread::get_id();
            ran.notify_all();
        });
        ASSERT_TRUE(WaitFor([&] { return relay.Requests(IPP_OP_CREATE_JOB) > 0; }, 60000));
        if (c.cancel) {
            const TDeadlockGuard guard("Cancel", std::chrono::seconds(60));
            EXPECT_EQ(handOver->Cancel(), c.state);
        }
        relay.PassAll();
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(ran.wait_for(lock, std::chrono::seconds(60), [&] { return seen.has_value(); }));
        EXPECT_EQ(*seen, c.state);
        EXPECT_EQ(thread == std::this_thread::get_id(), c.cancel);
        EXPECT_EQ(transfer->State(), c.state);
    }
}

// Once SetOnEnd returns, the handler it replaced has returned too: the
// caller may let go of what the handler uses.
TEST_F(QueueJob, ReplacedEndHandlerHasReturned)
{
    ASSERT_EQ(cups.Run(QStringLiteral("cupsreject"), {TPrivateCups::Queue()}), QString());
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    TCupsRelay relay(cups.Socket());
    ASSERT_TRUE(relay.Error().isEmpty()) << qPrintable(relay.Error());
    relay.Set(IPP_OP_CREATE_JOB, TCupsRelay::TAnswer::Hold);
    QueueHandOver::TJob job;
    job.Queue = TPrivateCups::Queue().toUtf8();
    job.File = file.fileName();
    const std::shared_ptr<QueueHandOver::TTransfer> transfer = QueueHandOver::Start(job);

    std::atomic<bool> entered{false};
    std::atomic<bool> returned{false};
    transfer->SetOnEnd([&] {
        entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        returned = true;
    });
    ASSERT_TRUE(WaitFor([&] { return relay.Requests(IPP_OP_CREATE_JOB) > 0; }, 60000));
    relay.PassAll();
    ASSERT_TRUE(WaitFor([&] { return entered.load(); }, 60000));
    transfer->SetOnEnd(nullptr);
    EXPECT_TRUE(returned);
}

} // namespace
