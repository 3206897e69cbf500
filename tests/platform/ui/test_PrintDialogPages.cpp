#include "DialogProvider.h"
#include "RealPrintDialog.h"

#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

using RealPrintDialog::TAnswer;

// Qt's print dialog as the program runs it, for a PDF printer that carries
// the pages chosen before: it opens on them where it can show them as they
// are, else on all pages, and printing as it opens chooses what it shows.
// Left to itself, Qt's dialog shows only one run, clamped to the document:
// "7-9" of six pages as "from 6 to 6", "2,8" as "from 2 to 6". Cancelled, it
// leaves the printer as it was.
TEST(PrintDialogPages, DialogOpensOnThePagesChosenBeforeOnlyAsItCanShowThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *what;
        const char *before; // the printer's page range, '' for none
        int pages;
        QString opensOn;
        const char *printed; // the page range after printing as it opens
    } cases[] = {
            {"all pages", "", 6, QStringLiteral("all"), ""},
            {"a run of the document", "2-4", 6, QStringLiteral("from 2 to 4"), "2-4"},
            {"a run beyond its end", "5-9", 6, QStringLiteral("from 5 to 6"), "5-6"},
            {"a run after its end", "7-9", 6, QStringLiteral("all"), ""},
            {"runs in it", "1,3,5", 6, QStringLiteral("pages 1,3,5"), "1,3,5"},
            {"runs partly in it", "2,8", 6, QStringLiteral("pages 2,8"), "2,8"},
            {"runs after its end", "7,9-10", 6, QStringLiteral("all"), ""},
            {"a document of one page", "1-3", 1, QStringLiteral("all"), ""},
    };
    const std::unique_ptr<IDialogProvider> dialogs = DialogProvider::CreateDefault();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("pages.pdf")));
        const QPageRanges before = QPageRanges::fromString(QLatin1String(c.before));
        const QPrinter::PrintRange range = before.isEmpty() ? QPrinter::AllPages : QPrinter::PageRange;
        printer.setPrintRange(range);
        printer.setPageRanges(before);
        for (const TAnswer answer : {TAnswer::Cancel, TAnswer::Print}) {
            SCOPED_TRACE(answer == TAnswer::Print ? "printed" : "cancelled");
            QString shown;
            const auto inDialog = RealPrintDialog::Answer([&](QPrintDialog &dialog) {
                shown = RealPrintDialog::PageChoice(dialog);
                return answer;
            });
            EXPECT_EQ(dialogs->PrintDialog(nullptr, printer, c.pages, QString()), answer == TAnswer::Print);
            EXPECT_EQ(shown, c.opensOn) << qPrintable(shown);
            if (answer == TAnswer::Cancel) {
                EXPECT_EQ(printer.printRange(), range);
                EXPECT_EQ(printer.pageRanges(), before);
            }
        }
        EXPECT_EQ(printer.pageRanges().toString(), QLatin1String(c.printed));
        EXPECT_EQ(printer.printRange(), *c.printed ? QPrinter::PageRange : QPrinter::AllPages);
    }
}

} // namespace
