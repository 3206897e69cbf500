#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;

// Where charts are printed. A chart job starts from the process's printer
// set-up (its printer and paper) at screen resolution: at high resolution the
// chart's fonts would come out far too large. Where no printer is available,
// each job asks the print dialog first, so that the chart can go to a PDF
// file of its own.
namespace ChartPrinting {

using TAvailability = std::function<bool()>;
using TWaitHandler = std::function<void(int ms)>;

// A new printer for one chart job: the set-up's printer and paper, in that
// orientation, its page the whole sheet.
std::unique_ptr<QPrinter> CreatePrinter(QPageLayout::Orientation orientation);

// True when a job can go to the set-up's printer without asking: the set-up
// names a print queue that exists.
bool PrinterAvailable();
// Replaces that answer (tests); null brings back the set-up's own.
TAvailability SetAvailability(TAvailability availability);

// The PDF file proposed for a chart of that title when the print dialog is
// asked: named after what the chart shows (its title up to the unit), in
// the folder of the set-up's PDF file, else in PrintSetup::DefaultPdfFolder.
QString ProposedFileName(const QString &title);

// A pause between print jobs, as the spooler may need, during which the
// windows repaint and the timers run but input waits; tests replace it so
// that they never wait.
void WaitBetweenJobs(int ms);
TWaitHandler SetWaitHandler(TWaitHandler handler);

} // namespace ChartPrinting
