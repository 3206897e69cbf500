#include "PrintQueue.h"

#include "PrinterSettings.h"
#include "QueueHandOver.h"
#include "TextLookup.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QProgressDialog>
#include <QStringList>
#include <QTimer>

namespace {

using TJobOptions = QList<QPair<QByteArray, QByteArray>>;

// A later value of the same name replaces the earlier one, as CUPS takes
// options.
void Set(TJobOptions &options, const QString &name, const QString &value)
{
    const QByteArray key = name.toUtf8();
    for (auto &option : options) {
        if (option.first.compare(key, Qt::CaseInsensitive) == 0) {
            option.second = value.toUtf8();
            return;
        }
    }
    options.append({key, value.toUtf8()});
}

QString Sides(const QPrinter &printer)
{
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        return QStringLiteral("one-sided");
    case QPrinter::DuplexAuto:
        // Bound along the left edge of the pages as they are read, which
        // CUPS calls the short edge for landscape pages.
        return printer.pageLayout().orientation() == QPageLayout::Landscape
                       ? QStringLiteral("two-sided-short-edge")
                       : QStringLiteral("two-sided-long-edge");
    case QPrinter::DuplexLongSide:
        return QStringLiteral("two-sided-long-edge");
    case QPrinter::DuplexShortSide:
        return QStringLiteral("two-sided-short-edge");
    }
    return QString();
}

void SetJobOptions(const QPrinter &printer, TJobOptions &options)
{
    const QPageLayout page = printer.pageLayout();
    // The file's pages are already laid out on that paper in that
    // orientation; the queue is told both so that it feeds the paper and
    // turns the pages onto it rather than fitting them to its own default.
    Set(options, QStringLiteral("media"), page.pageSize().key());
    Set(options, QStringLiteral("orientation-requested"),
        page.orientation() == QPageLayout::Landscape ? QStringLiteral("4") : QStringLiteral("3"));
    if (printer.copyCount() > 1) {
        Set(options, QStringLiteral("copies"), QString::number(printer.copyCount()));
        Set(options, QStringLiteral("collate"),
            printer.collateCopies() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    Set(options, QStringLiteral("sides"), Sides(printer));
    // Colour is the queue's own default unless grey was asked for: a colour
    // printer set-up is what Qt starts with, not a choice of the user.
    if (printer.colorMode() == QPrinter::GrayScale)
        Set(options, QStringLiteral("print-color-mode"), QStringLiteral("monochrome"));

    // What Qt's print dialog set: pages per sheet, banner pages, the
    // advanced options of the queue's driver.
    const QStringList dialogOptions = PrinterSettings::CupsOptions(printer);
    for (qsizetype i = 0; i + 1 < dialogOptions.size(); i += 2) {
        // The job itself holds only the pages to print, in their order:
        // CUPS choosing among them again would pick the wrong ones.
        if (dialogOptions.at(i) == QLatin1String("page-set") ||
            dialogOptions.at(i) == QLatin1String("page-ranges"))
            continue;
        Set(options, dialogOptions.at(i), dialogOptions.at(i + 1));
    }
}

// The bar of the progress dialog moves this often while the file goes over.
constexpr int kProgressTickMs = 100;

std::chrono::milliseconds &Limit()
{
    static std::chrono::milliseconds limit = QueueHandOver::kAnswerLimit;
    return limit;
}

PrintQueue::TResult Failure(const QString &error)
{
    PrintQueue::TResult result;
    result.Error = error;
    return result;
}

QString NoAnswerText(const QString &queue)
{
    const auto seconds = (Limit().count() + 999) / 1000;
    return TextLookup::Text(QStringLiteral("Message.PrintQueueNoAnswer"),
                            QStringLiteral("The printer %1 did not take the job: its print server did not "
                                           "answer for %2 s."))
            .arg(queue, QString::number(seconds));
}

// For how many minutes a job given up is still cancelled once the server
// answers again.
QString CleanUpMinutes()
{
    return QString::number(QueueHandOver::kCleanUpLimit.count());
}

// The user cancelled after the server had been asked to print the job.
QString CancelledMayPrintText(const QString &queue)
{
    return TextLookup::Text(QStringLiteral("Message.PrintQueueCancelledMayPrint"),
                            QStringLiteral("The printer %1 may still print the job, or part of it: its print "
                                           "server had already been asked to print it. The program tries to "
                                           "cancel the job as soon as the server answers, for up to %2 "
                                           "minutes while it runs; if the server does not answer by then, or "
                                           "the program is closed first, the job has to be cancelled on the "
                                           "print server."))
            .arg(queue, CleanUpMinutes());
}

// The server was asked to print the job before it stopped answering.
QString NoAnswerMayPrintText(const QString &queue)
{
    const auto seconds = (Limit().count() + 999) / 1000;
    return TextLookup::Text(QStringLiteral("Message.PrintQueueNoAnswerMayPrint"),
                            QStringLiteral("The printer %1 did not confirm the job: its print server did not "
                                           "answer for %2 s after it had been asked to print it. The printer "
                                           "may still print the job, or part of it. The program tries to "
                                           "cancel the job as soon as the server answers again, for up to %3 "
                                           "minutes while it runs; if the server does not answer by then, or "
                                           "the program is closed first, the job has to be cancelled on the "
                                           "print server."))
            .arg(queue, QString::number(seconds), CleanUpMinutes());
}

} // namespace

namespace PrintQueue {

TResult Submit(const QPrinter &printer, const QString &pdfFile, QProgressDialog &progress)
{
    // "queue/instance" names a saved set of options of the queue; CUPS takes
    // jobs by the queue's own name.
    const QString queue = printer.printerName().section(u'/', 0, 0);
    if (queue.isEmpty())
        return Failure(TextLookup::Text(QStringLiteral("Message.PrintNoPrinter"),
                                        QStringLiteral("No printer was chosen.")));
    QueueHandOver::TJob job;
    SetJobOptions(printer, job.Options);
    job.Queue = queue.toUtf8();
    job.Title = printer.docName().toUtf8();
    job.File = pdfFile;
    job.AnswerLimit = Limit();

    progress.setLabelText(TextLookup::Text(QStringLiteral("Message.PrintQueueSending"),
                                           QStringLiteral("Sending the job to the printer %1\u2026"))
                                  .arg(queue));
    progress.setRange(0, 100);
    progress.setValue(0);

    const std::shared_ptr<QueueHandOver::TTransfer> transfer = QueueHandOver::Start(std::move(job));
    // The hand-over wakes this loop as soon as it ends; the ticks move the
    // bar meanwhile.
    QObject waker;
    transfer->SetOnEnd([&waker] { QCoreApplication::postEvent(&waker, new QEvent(QEvent::User)); });
    QTimer ticks;
    ticks.start(kProgressTickMs);
    QueueHandOver::TState state = QueueHandOver::TState::Sending;
    while ((state = transfer->State()) == QueueHandOver::TState::Sending && !progress.wasCanceled()) {
        progress.setValue(transfer->Percent());
        // Until the dialog shows, input waits, as while the pages print.
        QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
        if (!progress.isVisible())
            flags |= QEventLoop::ExcludeUserInputEvents;
        QCoreApplication::processEvents(flags);
    }
    transfer->SetOnEnd(nullptr);
    if (progress.wasCanceled())
        state = transfer->Cancel();

    TResult result;
    switch (state) {
    case QueueHandOver::TState::Sending: // not after the loop
    case QueueHandOver::TState::Sent:
        break;
    case QueueHandOver::TState::Cancelled:
        result.Cancelled = true;
        // The release had gone to the server, which cannot be made to
        // forget it: the job may print before the cancel reaches it.
        if (transfer->MayStillPrint())
            result.Error = CancelledMayPrintText(queue);
        break;
    case QueueHandOver::TState::Refused:
        result.Error = TextLookup::Text(QStringLiteral("Message.PrintQueueRefused"),
                                        QStringLiteral("The printer %1 did not take the job: %2"))
                               .arg(queue, transfer->Reason());
        break;
    case QueueHandOver::TState::NoAnswer:
        result.Error = transfer->MayStillPrint() ? NoAnswerMayPrintText(queue) : NoAnswerText(queue);
        break;
    }
    return result;
}

std::chrono::milliseconds AnswerLimit()
{
    return Limit();
}

void SetAnswerLimit(std::chrono::milliseconds limit)
{
    Limit() = limit;
}

} // namespace PrintQueue
