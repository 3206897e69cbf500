#include "PrintJob.h"

#include "FileTarget.h"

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
        return QStringLiteral("the file came out incomplete; the disk may be full");
    return FileTarget::SyncFile(fileName);
}

// A PDF target is written under a temporary name beside it.
class TPdfTarget
{
public:
    explicit TPdfTarget(QPrinter &printer) : FPrinter(printer), FFileName(printer.outputFileName()) { }
    ~TPdfTarget()
    {
        if (FTemporary)
            FPrinter.setOutputFileName(FFileName);
    }
    TPdfTarget(const TPdfTarget &) = delete;
    TPdfTarget &operator=(const TPdfTarget &) = delete;

    // Points the printer at the temporary file; the reason it cannot, or ''.
    QString Open()
    {
        if (FFileName.isEmpty())
            return QStringLiteral("No file name was given for the PDF file.");
        QString reason = FileTarget::Refusal(FFileName);
        if (!reason.isEmpty())
            return FileTarget::WriteError(FFileName, reason);
        FTarget = FileTarget::FinalTarget(FFileName);
        const QFileInfo target(FTarget);
        if (!target.dir().exists())
            return FileTarget::WriteError(FFileName, SystemError(ENOENT));
        FTemporary = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") +
                                                      target.fileName() + QStringLiteral(".XXXXXX"));
        if (!FTemporary->open())
            return FileTarget::WriteError(FFileName, FTemporary->errorString());
        FTemporary->close();
        FPrinter.setOutputFileName(FTemporary->fileName());
        return QString();
    }

    // What a job that the PDF writer stopped tells the user.
    QString WriteFailure() const
    {
        return FileTarget::WriteError(FFileName,
                                      QStringLiteral("the file could not be written; the disk may be full"));
    }

    // Puts the complete file in place; the reason it cannot, or ''.
    QString Commit()
    {
        QString reason = Completeness(FTemporary->fileName());
        if (!reason.isEmpty())
            return FileTarget::WriteError(FFileName, reason);
        FTemporary->setAutoRemove(false);
        reason = FileTarget::PutInPlace(FTemporary->fileName(), FTarget);
        if (!reason.isEmpty()) {
            QFile::remove(FTemporary->fileName());
            return FileTarget::WriteError(FFileName, reason);
        }
        return QString();
    }

private:
    QPrinter &FPrinter;
    QString FFileName;
    QString FTarget;
    std::unique_ptr<QTemporaryFile> FTemporary;
};

} // namespace

namespace PrintJob {

TOutcome Run(QPrinter &printer, int first, int last, const TPaintPage &paintPage, QWidget *parent,
             const QString &label)
{
    TOutcome outcome;
    std::unique_ptr<TPdfTarget> pdf;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        pdf = std::make_unique<TPdfTarget>(printer);
        outcome.Error = pdf->Open();
        if (!outcome.Error.isEmpty())
            return outcome;
    }

    QPainter painter;
    if (!painter.begin(&printer)) {
        outcome.Error = pdf ? pdf->WriteFailure() : QStringLiteral("The printer could not be opened.");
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
        if (page > first && !printer.newPage()) {
            outcome.Error =
                    pdf ? pdf->WriteFailure() : QStringLiteral("The printer did not take the next page.");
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

    if (!outcome.Error.isEmpty() || outcome.Cancelled) {
        // A print queue drops the job; a PDF file goes with its temporary file.
        if (!pdf)
            printer.abort();
        painter.end();
        return outcome;
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        outcome.Error = pdf ? pdf->WriteFailure() : QStringLiteral("The printer reported an error.");
        return outcome;
    }
    if (pdf) {
        outcome.Error = pdf->Commit();
        if (!outcome.Error.isEmpty())
            return outcome;
    }
    outcome.Printed = true;
    return outcome;
}

} // namespace PrintJob
