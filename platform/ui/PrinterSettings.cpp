#include "PrinterSettings.h"

#include "PrintServer.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>

#include <algorithm>

namespace {

// Qt's print dialog leaves the CUPS options it set on the printer's print
// engine, as name and value pairs under this engine property. Only the
// engine of a print queue keeps them.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QMarginsF Widest(const QMarginsF &a, const QMarginsF &b)
{
    return QMarginsF(std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
                     std::max(a.bottom(), b.bottom()));
}

bool HasPaperOf(const QPrinter &printer, const QPageLayout &layout)
{
    const QPageLayout now = printer.pageLayout();
    return now.pageSize().isEquivalentTo(layout.pageSize()) && now.orientation() == layout.orientation();
}

} // namespace

namespace PrinterSettings {

bool SetPageLayout(QPrinter &printer, const QPageLayout &layout)
{
    if (printer.setPageLayout(layout))
        return true;
    // The queue takes the paper and orientation on their own, with its
    // smallest margins for that paper; the layout's wider ones are kept.
    printer.setPageOrientation(layout.orientation());
    printer.setPageSize(layout.pageSize());
    printer.setFullPage(layout.mode() == QPageLayout::FullPageMode);
    QPageLayout device = printer.pageLayout();
    device.setUnits(layout.units());
    printer.setPageMargins(Widest(layout.margins(), device.minimumMargins()), layout.units());
    return HasPaperOf(printer, layout);
}

void SetDestination(QPrinter &printer, const QPrinter &from)
{
    if (from.outputFormat() == QPrinter::PdfFormat) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(from.outputFileName());
    } else if (PrintServer::Silent()) {
        // No queue can be had from a silent server, and asking for one by
        // name would look for it on the local network: the job goes to a
        // PDF file that is yet to be chosen.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString());
    } else {
        printer.setPrinterName(from.printerName());
        // A queue's jobs must not go to a file.
        printer.setOutputFileName(QString());
    }
}

void CopyChoices(const QPrinter &from, QPrinter &to)
{
    // A change of destination replaces the print engine, and with it what
    // the engine alone keeps; everything else follows it.
    SetDestination(to, from);
    SetPageLayout(to, from.pageLayout());
    to.setCopyCount(from.copyCount());
    to.setCollateCopies(from.collateCopies());
    to.setDuplex(from.duplex());
    to.setColorMode(from.colorMode());
    to.setPageOrder(from.pageOrder());
    to.setPageRanges(from.pageRanges());
    to.setPrintRange(from.printRange());
    SetCupsOptions(to, CupsOptions(from));
}

QStringList CupsOptions(const QPrinter &printer)
{
    const QPrintEngine *engine = printer.printEngine();
    return engine ? engine->property(kCupsOptions).toStringList() : QStringList();
}

QString CupsOption(const QPrinter &printer, const QString &name)
{
    const QStringList options = CupsOptions(printer);
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options.at(i) == name)
            return options.at(i + 1);
    }
    return QString();
}

void SetCupsOptions(QPrinter &printer, const QStringList &options)
{
    if (QPrintEngine *engine = printer.printEngine())
        engine->setProperty(kCupsOptions, options);
}

} // namespace PrinterSettings
