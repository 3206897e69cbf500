#include "PrintDialogPages.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace {

// The pages typed under "Pages:", by the names Qt's own form gives them.
const QString kPagesButton = QStringLiteral("pagesRadioButton");
const QString kPagesTyped = QStringLiteral("pagesLineEdit");

} // namespace

TPrintDialogPages::TPrintDialogPages(QPrintDialog &dialog, QPrinter &printer, int pages) : FDialog(dialog)
{
    FDialog.setMinMax(1, qMax(1, pages));
    // A document of one page leaves no page to choose.
    FDialog.setOption(QAbstractPrintDialog::PrintPageRange, pages > 1);

    auto *pagesButton = FDialog.findChild<QAbstractButton *>(kPagesButton);
    auto *typed = FDialog.findChild<QLineEdit *>(kPagesTyped);
    const QList<QPageRanges::Range> runs = printer.printRange() == QPrinter::PageRange
                                                   ? printer.pageRanges().toRangeList()
                                                   : QList<QPageRanges::Range>();
    const bool inDocument = pages > 1 && std::any_of(runs.begin(), runs.end(),
                                                     [pages](const auto &run) { return run.from <= pages; });
    // One run goes into "from" and "to", several under "Pages:".
    const bool shown = inDocument && (runs.size() == 1 || (pagesButton && typed));
    if (!shown) {
        printer.setPrintRange(QPrinter::AllPages);
        printer.setPageRanges(QPageRanges());
    } else if (runs.size() > 1) {
        FTyped = printer.pageRanges().toString();
        FDialog.installEventFilter(this);
    }

    // Qt 6.4's dialog refuses the pages typed under "Pages:" unless its
    // printer has a page range already: it looks at the printer before it
    // writes the typed pages into it.
    if (typed) {
        connect(typed, &QLineEdit::textChanged, this,
                [&printer](const QString &text) { printer.setPageRanges(QPageRanges::fromString(text)); });
    }
}

bool TPrintDialogPages::eventFilter(QObject *watched, QEvent *event)
{
    // The dialog fills in its widgets from its printer as it is shown, before
    // the show event.
    if (watched == &FDialog && event->type() == QEvent::Show && !FTyped.isEmpty()) {
        FDialog.findChild<QAbstractButton *>(kPagesButton)->setChecked(true);
        FDialog.findChild<QLineEdit *>(kPagesTyped)->setText(FTyped);
        FTyped.clear();
    }
    return QObject::eventFilter(watched, event);
}
