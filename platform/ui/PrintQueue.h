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
    // What the user is told: why the queue did not take the job, or that a
    // job given up after the server was asked to print it may still print;
    // '' when the queue took it or the cancelled job never reached it.
    QString Error;
};

// Sends the PDF file to the printer's queue as one job named after the
// printer's document name, with its copies, paper, orientation, duplex,
// grey scale and the options Qt's print dialog left on the printer. The
// file goes over on a thread of its own while the windows carry on; the
// progress dialog says so, and its Cancel gives the job up until the server
// has let it go (a Cancel that comes while the release is on its way is
// told to the user, since the job may print before the server takes the
// cancel). A server that makes no progress for AnswerLimit() is given up as
// not answering; a request that gets no answer is asked again meanwhile. The
// file must stay until this returns.
TResult Submit(const QPrinter &printer, const QString &pdfFile, QProgressDialog &progress);

// How long the print server may go without progress before a job is given
// up: 30 seconds unless set otherwise (tests shorten it).
std::chrono::milliseconds AnswerLimit();
void SetAnswerLimit(std::chrono::milliseconds limit);

} // namespace PrintQueue
