#include "PrintJob.h"

#include "FileTarget.h"
#include "PrintQueue.h"
#include "PrintServer.h"
#include "TextLookup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Events run at least this often while a job prints, so that the windows
// and the progress dialog repaint: a repaint takes two rounds of events (the
// request, then the paint), and the windows should repaint every 100 ms.
constexpr int kEventIntervalMs = 25;

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why the PDF file of that name could not be written, in the interface
// language.
QString PdfFileError(const QString &fileName, const QString &reason)
{
    return TextLookup::Text(QStringLiteral("Message.PrintFileNotWritten"),
                            QStringLiteral("Unable to write to %1: %2"))
            .arg(QDir::toNativeSeparators(fileName), reason);
}

// Why the PDF file is not whole and on the disk; '' when it is. The PDF
// writer does not report failed writes, but a file cut short lacks the
// trailer that ends every complete one.
QString Completeness(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    constexpr qint64 kTail = 64;
    if (file.size() > kTail)
        file.seek(file.size() - kTail);
    if (!file.readAll().contains("%%EOF"))
        return TextLookup::Text(QStringLiteral("Message.PrintFileIncomplete"),
                                QStringLiteral("the file came out incomplete; the disk may be full"));
    return FileTarget::SyncFile(fileName);
}

// Where a job's pages go: the printer it paints on, and what makes the
// painted pages the printed job.
class TTarget
{
public:
    virtual ~TTarget() = default;
    // Prepares the target; the reason it cannot, or ''.
    virtual QString Open() = 0;
    // The printer the pages are painted on.
    virtual QPrinter &Device() = 0;
    // What a job that could not be written tells the user.
    virtual QString WriteFailure() const = 0;
    // Hands the complete job on, with the progress dialog still up. A target
    // that is destroyed without it leaves nothing behind.
    virtual PrintJob::TOutcome Commit(QProgressDialog &progress) = 0;
};

// A PDF target is written under a temporary name beside it.
class TPdfTarget : public TTarget
{
public:
    explicit TPdfTarget(QPrinter &printer) : FPrinter(printer), FFileName(printer.outputFileName()) { }
    ~TPdfTarget() override
    {
        if (FTemporary)
            FPrinter.setOutputFileName(FFileName);
    }
    TPdfTarget(const TPdfTarget &) = delete;
    TPdfTarget &operator=(const TPdfTarget &) = delete;

    QString Open() override
    {
        if (FFileName.isEmpty())
            return TextLookup::Text(QStringLiteral("Message.PrintFileNoName"),
                                    QStringLiteral("No file name was given for the PDF file."));
        QString reason = FileTarget::Refusal(FFileName);
        if (!reason.isEmpty())
            return PdfFileError(FFileName, reason);
        FTarget = FileTarget::FinalTarget(FFileName);
        const QFileInfo target(FTarget);
        if (!target.dir().exists())
            return PdfFileError(FFileName, SystemError(ENOENT));
        FTemporary = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") +
                                                      target.fileName() + QStringLiteral(".XXXXXX"));
        if (!FTemporary->open())
            return PdfFileError(FFileName, FTemporary->errorString());
        FTemporary->close();
        FPrinter.setOutputFileName(FTemporary->fileName());
        return QString();
    }

    QPrinter &Device() override { return FPrinter; }

    QString WriteFailure() const override
    {
        return PdfFileError(FFileName, TextLookup::Text(QStringLiteral("Message.PrintFileWriteFailed"),
                                                        QStringLiteral("the file could not be written; the "
                                                                       "disk may be full")));
    }

    PrintJob::TOutcome Commit(QProgressDialog &) override
    {
        PrintJob::TOutcome outcome;
        QString reason = Completeness(FTemporary->fileName());
        if (reason.isEmpty()) {
            FTemporary->setAutoRemove(false);
            reason = FileTarget::PutInPlace(FTemporary->fileName(), FTarget);
            if (!reason.isEmpty())
                QFile::remove(FTemporary->fileName());
        }
        if (!reason.isEmpty())
            outcome.Error = PdfFileError(FFileName, reason);
        outcome.Printed = reason.isEmpty();
        return outcome;
    }

private:
    QPrinter &FPrinter;
    QString FFileName;
    QString FTarget;
    std::unique_ptr<QTemporaryFile> FTemporary;
};

// A print queue's job is painted into a temporary PDF file with the queue
// printer's resolution and page layout, so that every page measures as it
// would on the queue, and the file goes to the queue only when complete.
class TQueueTarget : public TTarget
{
public:
    explicit TQueueTarget(const QPrinter &printer) : FPrinter(printer) { }

    QString Open() override
    {
        // Known before a page is painted.
        if (FPrinter.printerName().isEmpty())
            return TextLookup::Text(QStringLiteral("Message.PrintNoPrinter"),
                                    QStringLiteral("No printer was chosen."));
        FSpoolFile = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                      QStringLiteral("/quorvel-print-XXXXXX.pdf"));
        if (!FSpoolFile->open())
            return WriteFailure(FSpoolFile->errorString());
        FSpoolFile->close();
        {
            // A PDF file needs no print server: a new printer would ask it
            // for its default queue first.
            const PrintServer::TOffline offline;
            FSpool = std::make_unique<QPrinter>(QPrinter::HighResolution);
        }
        FSpool->setOutputFormat(QPrinter::PdfFormat);
        FSpool->setOutputFileName(FSpoolFile->fileName());
        FSpool->setResolution(FPrinter.resolution());
        FSpool->setPageLayout(FPrinter.pageLayout());
        FSpool->setColorMode(FPrinter.colorMode());
        FSpool->setDocName(FPrinter.docName());
        FSpool->setCreator(FPrinter.creator());
        return QString();
    }

    QPrinter &Device() override { return *FSpool; }

    QString WriteFailure() const override
    {
        return WriteFailure(TextLookup::Text(QStringLiteral("Message.PrintDiskFull"),
                                             QStringLiteral("the disk may be full")));
    }

    PrintJob::TOutcome Commit(QProgressDialog &progress) override
    {
        PrintJob::TOutcome outcome;
        const QString reason = Completeness(FSpoolFile->fileName());
        if (!reason.isEmpty()) {
            outcome.Error = WriteFailure(reason);
            return outcome;
        }
        // A server that stopped answering while the pages were written gets
        // nothing: the user is told, and a job it might take once it answers
        // again would print long after the user gave up on it.
        if (PrintServer::Silent()) {
            outcome.Error = PrintServer::NoAnswerText();
            return outcome;
        }
        const PrintQueue::TResult sent = PrintQueue::Submit(FPrinter, FSpoolFile->fileName(), progress);
        outcome.Cancelled = sent.Cancelled;
        outcome.Error = sent.Error;
        outcome.Printed = !sent.Cancelled && sent.Error.isEmpty();
        return outcome;
    }

private:
    QString WriteFailure(const QString &reason) const
    {
        return TextLookup::Text(QStringLiteral("Message.PrintJobNotPrepared"),
                                QStringLiteral("The job for the printer %1 could not be prepared in %2: %3"))
                .arg(FPrinter.printerName(), QDir::toNativeSeparators(QDir::tempPath()), reason);
    }

    const QPrinter &FPrinter;
    std::unique_ptr<QTemporaryFile> FSpoolFile; // removed with the target, printed or not
    std::unique_ptr<QPrinter> FSpool;
};

} // namespace

namespace PrintJob {

TOutcome Run(QPrinter &printer, int first, int last, const TPaintPage &paintPage, QWidget *parent,
             const QString &label)
{
    TOutcome outcome;
    std::unique_ptr<TTarget> target;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        target = std::make_unique<TPdfTarget>(printer);
    else
        target = std::make_unique<TQueueTarget>(printer);
    outcome.Error = target->Open();
    if (!outcome.Error.isEmpty())
        return outcome;
    QPrinter &device = target->Device();

    QPainter painter;
    if (!painter.begin(&device)) {
        outcome.Error = target->WriteFailure();
        return outcome;
    }

    // The dialog is modal to the whole program, so that nothing the job
    // prints from changes while the events run.
    QProgressDialog progress(label, QProgressDialog::tr("Cancel"), 0, last - first + 1, parent);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(kProgressDelayMs);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    QElapsedTimer sinceEvents;
    sinceEvents.start();

    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage()) {
            outcome.Error = target->WriteFailure();
            break;
        }
        painter.save();
        paintPage(painter, page);
        painter.restore();
        if (sinceEvents.elapsed() >= kEventIntervalMs || page == last) {
            // setValue runs the events itself once the dialog is shown.
            progress.setValue(page - first + 1);
            // Until the dialog shows, input waits, so that nothing the job
            // prints from changes under it.
            if (!progress.isVisible())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sinceEvents.restart();
        }
        if (progress.wasCanceled()) {
            outcome.Cancelled = true;
            break;
        }
    }

    // A cancelled or failed job ends in its temporary file, which goes with
    // the target: nothing reaches the PDF file or the queue.
    const bool ended = painter.end();
    if (!outcome.Error.isEmpty() || outcome.Cancelled)
        return outcome;
    if (!ended || device.printerState() == QPrinter::Error) {
        outcome.Error = target->WriteFailure();
        return outcome;
    }
    return target->Commit(progress);
}

} // namespace PrintJob
