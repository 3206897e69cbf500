#pragma once

#include <QString>

#include <chrono>

class QPrinter;
class QProgressDialog;

// Hands a finished job to a CUPS print queue. Qt's own CUPS engine submits
// whatever was painted when its painter ends, even after QPrinter::abort(),
// so a job that the user cancelled would still print: our jobs are written
// to a PDF file first and only a complete file goes to the queue.
namespace PrintQueue {

struct TResult
{
    bool Cancelled = false;
    QString Error; // why the queue did not take the job; '' when it did or the job was cancelled
};

// Sends the PDF file to the printer's queue as one job named after the
// printer's document name, with its copies, paper, orientation, duplex,
// grey scale and the options Qt's print dialog left on the printer. The
// file goes over on a thread of its own while the windows carry on; the
// progress dialog says so, and its Cancel gives the job up until the server
// has all of it. A server that makes no progress for AnswerLimit() is given
// up as not answering. The file must stay until this returns.
TResult Submit(const QPrinter &printer, const QString &pdfFile, QProgressDialog &progress);

// How long the print server may go without progress before a job is given
// up: 30 seconds unless set otherwise (tests shorten it).
std::chrono::milliseconds AnswerLimit();
void SetAnswerLimit(std::chrono::milliseconds limit);

} // namespace PrintQueue
