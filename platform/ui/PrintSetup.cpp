#include "PrintSetup.h"

#include "DialogProvider.h"
#include "PrintQueues.h"
#include "PrintServer.h"
#include "PrinterSettings.h"

#include <QCoreApplication>
#include <QDir>

#include <optional>

namespace {

struct TSetUp
{
    std::unique_ptr<QPrinter> Printer;
    // Made while the print server did not answer, on PDF output.
    bool MadeOffline = false;
};

TSetUp &Instance()
{
    static TSetUp setUp;
    return setUp;
}

// A printer lets go of its print system before the application does.
void Release()
{
    Instance().Printer.reset();
}

// Nobody has chosen anything for a set-up made without the print server: a
// PDF set-up always has its file.
bool Untouched(const TSetUp &setUp)
{
    return setUp.MadeOffline && setUp.Printer->outputFormat() == QPrinter::PdfFormat &&
           setUp.Printer->outputFileName().isEmpty();
}

// Makes a printer on that queue ('' for the default one), which asks the
// server about it unless it is made `offline`. Should the server stop
// answering meanwhile (the wait on it is then cut short), the printer is made
// again without it, for a PDF file, and `offline` is set: true then.
bool MakePrinter(std::unique_ptr<QPrinter> &printer, const QString &queue, QPrinter::PrinterMode mode,
                 std::optional<PrintServer::TOffline> &offline)
{
    printer = offline ? std::make_unique<QPrinter>(mode) : PrintQueues::NewPrinter(queue, mode);
    if (offline || !PrintServer::Silent())
        return false;
    offline.emplace();
    printer = std::make_unique<QPrinter>(mode);
    return true;
}

} // namespace

namespace PrintSetup {

QPrinter &Printer()
{
    TSetUp &setUp = Instance();
    // Back on the system's default printer once the server answers again.
    if (setUp.Printer && Untouched(setUp) && PrintServer::Answers())
        setUp.Printer.reset();
    if (!setUp.Printer) {
        // The new printer asks the server for its default queue.
        const PrintServer::TCommand guarded;
        setUp.MadeOffline = PrintServer::Silent();
        std::optional<PrintServer::TOffline> offline;
        if (setUp.MadeOffline)
            offline.emplace();
        if (MakePrinter(setUp.Printer, QString(), QPrinter::HighResolution, offline))
            setUp.MadeOffline = true;
        static bool registered = false;
        if (!std::exchange(registered, true))
            qAddPostRoutine(Release);
    }
    return *setUp.Printer;
}

bool HasPrinter()
{
    const QPrinter &printer = Printer();
    // A silent server would be asked for the queue by name, and libcups would
    // look for it on the local network meanwhile.
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty() &&
           !PrintServer::Silent() && !PrintQueues::Info(printer.printerName()).isNull();
}

PrintServer::TNeed Need()
{
    const TSetUp &setUp = Instance();
    const bool queue =
            !setUp.Printer || setUp.Printer->outputFormat() == QPrinter::NativeFormat || Untouched(setUp);
    return queue ? PrintServer::TNeed::Queue : PrintServer::TNeed::PdfWillDo;
}

void ApplyTo(QPrinter &job)
{
    const QPrinter &setup = Printer();
    PrinterSettings::SetDestination(job, setup);
    PrinterSettings::SetPageLayout(job, setup.pageLayout());
    job.setCopyCount(setup.copyCount());
    job.setColorMode(setup.colorMode());
    job.setDuplex(setup.duplex());
}

std::unique_ptr<QPrinter> NewJob(QPrinter::PrinterMode mode)
{
    // A new printer asks the server about its queue.
    const PrintServer::TCommand guarded;
    std::optional<PrintServer::TOffline> offline;
    const QPrinter &setup = Printer();
    if (setup.outputFormat() == QPrinter::PdfFormat || PrintServer::Silent())
        offline.emplace();
    std::unique_ptr<QPrinter> job;
    // The user learns why there is no queue.
    if (MakePrinter(job, setup.printerName(), mode, offline))
        PrintServer::Ask(nullptr, PrintServer::TNeed::Queue);
    ApplyTo(*job);
    return job;
}

QString DefaultPdfFolder()
{
    const QString home = QDir::homePath();
    const QString current = QDir::currentPath();
    if (current == home || current.startsWith(home + u'/'))
        return current;
    return home;
}

bool Edit(QWidget *parent, const QString &title)
{
    const PrintServer::TCommand command;
    if (PrintServer::Ask(parent, PrintServer::TNeed::Queue) == PrintServer::TAnswer::Cancelled)
        return false;
    return DialogProvider::Current().PrinterSetup(parent, Printer(), title);
}

void Reset()
{
    Release();
    Instance().MadeOffline = false;
}

} // namespace PrintSetup
