#pragma once

#include <QPrinter>

#include <functional>
#include <memory>

// Where charts are printed. By default every job goes to the system's default
// printer, at screen resolution (at high resolution the chart's fonts would
// come out far too large); tests print into PDF files instead.
namespace ChartPrinting {

using TPrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
using TWaitHandler = std::function<void(int ms)>;

// A new printer for one print job.
std::unique_ptr<QPrinter> CreatePrinter();
// Installs a factory and returns the one it replaces; null brings back the
// default printer.
TPrinterFactory SetPrinterFactory(TPrinterFactory factory);

// A pause between print jobs that holds the user-interface thread, as the
// spooler may need; tests replace it so that they never wait.
void WaitBetweenJobs(int ms);
TWaitHandler SetWaitHandler(TWaitHandler handler);

} // namespace ChartPrinting
