#include "PrintSetup.h"

#include "DialogProvider.h"
#include "PrinterSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace {

std::unique_ptr<QPrinter> &Instance()
{
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

// A printer lets go of its print system before the application does.
void Release()
{
    Instance().reset();
}

} // namespace

namespace PrintSetup {

QPrinter &Printer()
{
    std::unique_ptr<QPrinter> &printer = Instance();
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        static bool registered = false;
        if (!std::exchange(registered, true))
            qAddPostRoutine(Release);
    }
    return *printer;
}

bool HasPrinter()
{
    const QPrinter &printer = Printer();
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty() &&
           !QPrinterInfo::printerInfo(printer.printerName()).isNull();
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
    return DialogProvider::Current().PrinterSetup(parent, Printer(), title);
}

void Reset()
{
    Release();
}

} // namespace PrintSetup
