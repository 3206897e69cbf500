#pragma once

#include <QString>

class QPrinter;

// Hands a finished job to a CUPS print queue. Qt's own CUPS engine submits
// whatever was painted when its painter ends, even after QPrinter::abort(),
// so a job that the user cancelled would still print: our jobs are written
// to a PDF file first and only a complete file goes to the queue.
namespace PrintQueue {

// Sends the PDF file to the printer's queue as one job named after the
// printer's document name, with its copies, paper, orientation, duplex,
// grey scale and the options Qt's print dialog left on the printer. The
// reason the queue did not take it, or '' when it did.
QString Submit(const QPrinter &printer, const QString &pdfFile);

} // namespace PrintQueue
