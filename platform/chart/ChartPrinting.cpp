#include "ChartPrinting.h"

#include "PrintSetup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTimer>

#include <algorithm>

namespace ChartPrinting {

namespace {

TAvailability &Availability()
{
    static TAvailability availability;
    return availability;
}

TWaitHandler &Wait()
{
    static TWaitHandler handler;
    return handler;
}

// What the chart shows, fit for a file name: "VEL  (Unit:m/s)" gives "VEL".
QString FileStem(const QString &title)
{
    QString stem = title.left(title.indexOf(u'(')).simplified();
    if (stem.isEmpty())
        stem = title.simplified();
    // Characters that a file name or a removable disk's file system refuses.
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : stem) {
        if (kRefused.contains(c) || c.category() == QChar::Other_Control)
            c = u'-';
    }
    // A name starting with a dot would be a hidden file.
    while (stem.startsWith(u'.') || stem.startsWith(u' '))
        stem.remove(0, 1);
    return stem.isEmpty() ? QStringLiteral("chart") : stem;
}

} // namespace

std::unique_ptr<QPrinter> CreatePrinter(QPageLayout::Orientation orientation)
{
    std::unique_ptr<QPrinter> printer = PrintSetup::NewJob(QPrinter::ScreenResolution);
    printer->setPageOrientation(orientation);
    // The chart's print margins are parts of the sheet, not of the set-up's
    // printable area.
    printer->setFullPage(true);
    return printer;
}

bool PrinterAvailable()
{
    if (Availability())
        return Availability()();
    return PrintSetup::HasPrinter();
}

TAvailability SetAvailability(TAvailability availability)
{
    return std::exchange(Availability(), std::move(availability));
}

QString ProposedFileName(const QString &title)
{
    const QPrinter &setup = PrintSetup::Printer();
    const QString folder = setup.outputFormat() == QPrinter::PdfFormat && !setup.outputFileName().isEmpty()
                                   ? QFileInfo(setup.outputFileName()).absolutePath()
                                   : PrintSetup::DefaultPdfFolder();
    return QDir(folder).filePath(FileStem(title) + QStringLiteral(".pdf"));
}

void WaitBetweenJobs(int ms)
{
    if (Wait()) {
        Wait()(ms);
        return;
    }
    // The windows go on repainting and the timers run meanwhile; input waits,
    // so that nothing starts another print.
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        // Nothing else may come to wake the loop: a timer that went off a
        // little before the deadline is started again for what is left.
        if (!wake.isActive())
            wake.start(std::max<qint64>(1, deadline.remainingTime()));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
}

TWaitHandler SetWaitHandler(TWaitHandler handler)
{
    return std::exchange(Wait(), std::move(handler));
}

} // namespace ChartPrinting
