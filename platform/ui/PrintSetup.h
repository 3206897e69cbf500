#pragma once

#include "PrintServer.h"

#include <QPrinter>
#include <QString>

#include <memory>

class QWidget;

// The process's one printer set-up: which printer (or PDF file), the paper
// and the orientation that every print job starts from, as Print setup left
// them. It is made on first use on the system's default printer, or on PDF
// output where the machine has no print queue or its print server does not
// answer (PrintServer); a set-up made so, which nobody has given a PDF file
// yet, is made anew on the default printer once the server answers again.
namespace PrintSetup {

QPrinter &Printer();

// True when jobs can go to a printer without asking: the set-up names a
// print queue that exists. PDF output always needs a file name first. False
// while the print server is known not to answer.
bool HasPrinter();

// What printing from the set-up needs of the print server: a queue when its
// destination is, or may yet become, a print queue; nothing for a PDF file.
PrintServer::TNeed Need();

// Starts a job's printer from the set-up: the printer or PDF file, paper,
// orientation, margins, copies, colour and duplex. The job's resolution is
// its own.
void ApplyTo(QPrinter &job);

// A new printer for a job, started from the set-up (ApplyTo). One for a PDF
// file is made without asking the print server anything.
std::unique_ptr<QPrinter> NewJob(QPrinter::PrinterMode mode);

// Where a PDF file goes when nobody chose a folder: the current folder when
// it lies in the home folder, else the home folder, as Qt's print dialog
// proposes.
QString DefaultPdfFolder();

// The set-up dialog of the dialog provider on the set-up printer, titled as
// the command that opens it (an empty title keeps the dialog's own), once the
// print server has answered or is known not to; true when the user accepted
// it.
bool Edit(QWidget *parent, const QString &title = QString());

// Back to a set-up made anew on first use (tests).
void Reset();

} // namespace PrintSetup
