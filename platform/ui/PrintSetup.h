#pragma once

#include <QString>

class QPrinter;
class QWidget;

// The process's one printer set-up: which printer (or PDF file), the paper
// and the orientation that every print job starts from, as Print setup left
// them. It is made on first use on the system's default printer, or on PDF
// output where the machine has no print queue.
namespace PrintSetup {

QPrinter &Printer();

// True when jobs can go to a printer without asking: the set-up names a
// print queue that exists. PDF output always needs a file name first.
bool HasPrinter();

// Starts a job's printer from the set-up: the printer or PDF file, paper,
// orientation, margins, copies, colour and duplex. The job's resolution is
// its own.
void ApplyTo(QPrinter &job);

// Where a PDF file goes when nobody chose a folder: the current folder when
// it lies in the home folder, else the home folder, as Qt's print dialog
// proposes.
QString DefaultPdfFolder();

// The set-up dialog of the dialog provider on the set-up printer, titled as
// the command that opens it (an empty title keeps the dialog's own); true
// when the user accepted it.
bool Edit(QWidget *parent, const QString &title = QString());

// Back to a set-up made anew on first use (tests).
void Reset();

} // namespace PrintSetup
