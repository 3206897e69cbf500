#pragma once

#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <QStringList>

#include <memory>

// The print queues as one printing command sees them.
//
// Qt's printing classes ask the print server afresh whenever they are made:
// a QPrinterInfo, and the print engine of every QPrinter on a queue, each ask
// for the queue's attributes and download its PPD file (three requests), and
// a QPrinter made without a queue first asks which one is the default (two
// more). The server answers them one after the other while the window waits,
// so a server that is slow to answer keeps it waiting for each. Within one
// printing command (PrintServer::TCommand keeps a TKept while it runs) the
// default queue's name, the queues' names and each queue's description are
// therefore asked once and kept until the command ends; outside a command,
// each call asks. A server known as silent is asked nothing: it has no
// queue. Everything here runs on the user-interface thread.
namespace PrintQueues {

// The system's default queue; '' where there is none.
QString DefaultName();

// The queues, as Qt's print dialog lists them.
QStringList Names();

// The queue's description (paper sizes, resolutions); null where there is
// no such queue.
QPrinterInfo Info(const QString &queue);

// A printer on that queue ('' is the default queue), made on its
// description, so that only the printer's own print engine asks about the
// queue again. Where there is no such queue it is made as Qt makes a printer
// of its own: on the default queue, else the first, else for a PDF file.
std::unique_ptr<QPrinter> NewPrinter(const QString &queue, QPrinter::PrinterMode mode);

// While it lives, what the server said of its queues is kept.
class TKept
{
public:
    TKept();
    ~TKept();
    TKept(const TKept &) = delete;
    TKept &operator=(const TKept &) = delete;
};

} // namespace PrintQueues
