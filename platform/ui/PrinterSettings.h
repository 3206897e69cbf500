#pragma once

#include <QString>
#include <QStringList>

class QPageLayout;
class QPrinter;

// What a print job's printer carries from one printer to another: where the
// job goes, its paper, and the choices of the print dialog.
namespace PrinterSettings {

// Gives the printer that paper, orientation and margins. A print queue
// refuses a layout whose margins are below its own smallest ones; the paper
// and orientation are then kept and the margins widened to the queue's.
// True when the printer has the paper and orientation.
bool SetPageLayout(QPrinter &printer, const QPageLayout &layout);

// Sends the printer's jobs where `from` sends them: to the same print queue,
// or into the same PDF file. While the print server is silent a queue cannot
// be had: the printer then prints into a PDF file without a name yet.
void SetDestination(QPrinter &printer, const QPrinter &from);

// Everything the print dialog chooses, from one printer to another: the
// destination, the page layout, copies and collation, sides, colour, page
// order, page range and the CUPS options the dialog left (pages per sheet,
// odd or even pages, the queue's own options). The resolution and the
// document name stay the printer's own.
void CopyChoices(const QPrinter &from, QPrinter &to);

// The CUPS options Qt's print dialog left on the printer, as name and value
// pairs; none for PDF output.
QStringList CupsOptions(const QPrinter &printer);
// The value of one of them; '' when it is not set.
QString CupsOption(const QPrinter &printer, const QString &name);
// Replaces them; they belong to the destination, so set them after it.
void SetCupsOptions(QPrinter &printer, const QStringList &options);

} // namespace PrinterSettings
