#include "PrintQueues.h"

#include "PrintServer.h"

#include <QHash>

#include <optional>

namespace {

struct TKnownQueues
{
    int Kept = 0; // TKept scopes alive
    std::optional<QString> DefaultName;
    std::optional<QStringList> Names;
    QHash<QString, QPrinterInfo> Infos;
};

TKnownQueues &Known()
{
    static TKnownQueues known;
    return known;
}

// What `ask` finds, kept in `slot` while a command runs.
template<typename T, typename Ask> T Kept(std::optional<T> &slot, Ask ask)
{
    if (PrintServer::Silent())
        return T();
    if (Known().Kept == 0)
        return ask();
    if (!slot)
        slot = ask();
    return *slot;
}

} // namespace

namespace PrintQueues {

QString DefaultName()
{
    return Kept(Known().DefaultName, [] { return QPrinterInfo::defaultPrinterName(); });
}

QStringList Names()
{
    return Kept(Known().Names, [] { return QPrinterInfo::availablePrinterNames(); });
}

QPrinterInfo Info(const QString &queue)
{
    if (queue.isEmpty() || PrintServer::Silent())
        return QPrinterInfo();
    TKnownQueues &known = Known();
    if (known.Kept == 0)
        return QPrinterInfo::printerInfo(queue);
    const auto found = known.Infos.constFind(queue);
    if (found != known.Infos.cend())
        return *found;
    return *known.Infos.insert(queue, QPrinterInfo::printerInfo(queue));
}

std::unique_ptr<QPrinter> NewPrinter(const QString &queue, QPrinter::PrinterMode mode)
{
    const QPrinterInfo info = Info(queue.isEmpty() ? DefaultName() : queue);
    // A null description leaves the choice to Qt.
    return std::make_unique<QPrinter>(info, mode);
}

TKept::TKept()
{
    ++Known().Kept;
}

TKept::~TKept()
{
    TKnownQueues &known = Known();
    if (--known.Kept > 0)
        return;
    // The next command asks again: the queues may have changed meanwhile.
    known.DefaultName.reset();
    known.Names.reset();
    known.Infos.clear();
}

} // namespace PrintQueues
