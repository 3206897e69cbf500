#include "JobPages.h"

#include "PrinterSettings.h"
#include "TextLookup.h"

#include <QPageRanges>
#include <QPrinter>

#include <climits>

TJobPages::TJobPages(const QPrinter &printer, int pages)
{
    const bool ranged = printer.printRange() == QPrinter::PageRange && !printer.pageRanges().isEmpty();
    const int parity = Parity(printer);
    if (ranged) {
        for (const QPageRanges::Range &range : printer.pageRanges().toRangeList())
            Add(range.from, range.to, pages, parity);
    } else {
        Add(1, pages, pages, parity);
    }
    FReverse = printer.pageOrder() == QPrinter::LastPageFirst;
    FCopies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    FCollate = printer.collateCopies();
}

int TJobPages::Count() const
{
    return static_cast<int>(qMin<qint64>(INT_MAX, FPages * FCopies));
}

int TJobPages::PageAt(int index) const
{
    qint64 nth = FCollate ? index % FPages : index / FCopies;
    if (FReverse)
        nth = FPages - 1 - nth;
    for (const TRun &run : FRuns) {
        if (nth < run.Count)
            return run.From + static_cast<int>(nth) * run.Step;
        nth -= run.Count;
    }
    return FRuns.back().From + (FRuns.back().Count - 1) * FRuns.back().Step;
}

QString TJobPages::NoPageChosen()
{
    return TextLookup::Text(QStringLiteral("Message.PrintNoPageChosen"),
                            QStringLiteral("No page of the document is among the pages chosen; nothing was "
                                           "printed."));
}

// 1 for odd pages only, 2 for even ones, 0 for all. The dialog leaves them
// to CUPS, which counts the sheets it is sent: for a page range that starts
// on an even page, it swaps odd and even so that CUPS picks the pages the
// user meant. The job picks by the pages' own numbers.
int TJobPages::Parity(const QPrinter &printer)
{
    const QString pageSet = PrinterSettings::CupsOption(printer, QStringLiteral("page-set"));
    int parity = pageSet == QLatin1String("odd") ? 1 : pageSet == QLatin1String("even") ? 2 : 0;
    if (parity != 0 && printer.printRange() == QPrinter::PageRange && printer.fromPage() % 2 == 0)
        parity = 3 - parity;
    return parity;
}

void TJobPages::Add(int from, int to, int pages, int parity)
{
    from = qMax(1, from);
    to = qMin(pages, to);
    int step = 1;
    if (parity != 0) {
        step = 2;
        if (from % 2 != parity % 2)
            ++from;
    }
    if (from > to)
        return;
    FRuns.push_back({from, step, (to - from) / step + 1});
    FPages += FRuns.back().Count;
}
