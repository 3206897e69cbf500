/*
 * Tests how page layouts and print-dialog choices are carried onto QPrinter objects, against a
 * private CUPS instance that TPrivateCups runs with its own queues. The first test gives one A5
 * layout to a queue printer and to a PDF printer and checks the margins read back; the second
 * fills a printer on a second queue with choices and copies them to a fresh printer and to a PDF
 * one.
 */
#include "PrinterSettings.h"
#include "PrivateCups.h"

#include <QPageLayout>
#include <QPrinter>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A layout given to a print queue keeps its paper and orientation whatever
// its margins: margins below the queue's smallest ones are widened to them,
// wider ones are kept. PDF output takes any margins.
TEST(PrinterSettings, QueueKeepsTheLayoutsPaperAndWidensOnlyNarrowerMargins)
{
    // Any set-up error is printed with the failing assertion, since nothing below can run without
    // the private server.
    TPrivateCups cups;
    ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error());
    // The queue's driver prints A5 no closer to the edges than this.
    const QMarginsF queueMargins(18, 36, 18, 36);
    const struct
    {
        const char *what;
        bool queue;
        QPageLayout::Orientation orientation;
        QMarginsF margins; // in points
        QMarginsF expected;
    } cases[] = {
            {"queue, no margins", true, QPageLayout::Landscape, QMarginsF(0, 0, 0, 0), queueMargins},
            {"queue, some margins narrower", true, QPageLayout::Portrait, QMarginsF(40, 10, 40, 50),
             QMarginsF(40, 36, 40, 50)},
            {"queue, wider margins", true, QPageLayout::Landscape, QMarginsF(50, 50, 50, 50),
             QMarginsF(50, 50, 50, 50)},
            {"PDF, no margins", false, QPageLayout::Landscape, QMarginsF(0, 0, 0, 0), QMarginsF(0, 0, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QPrinter printer(QPrinter::HighResolution);
        if (c.queue) {
            printer.setPrinterName(TPrivateCups::Queue());
            // Confirms that the queue name turned the printer to native output, so the queue's
            // margin limits apply to it.
            ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
        } else {
            printer.setOutputFormat(QPrinter::PdfFormat);
        }
        const QPageLayout layout(QPageSize(QPageSize::A5), c.orientation, c.margins, QPageLayout::Point);
        // SetPageLayout must report success in every case; any widening shows only in the layout
        // read back.
        EXPECT_TRUE(PrinterSettings::SetPageLayout(printer, layout));
        const QPageLayout result = printer.pageLayout();
        EXPECT_TRUE(result.pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
        EXPECT_EQ(result.orientation(), c.orientation);
        EXPECT_EQ(result.margins(QPageLayout::Point), c.expected);
    }
}

// The print dialog's choices go from one printer to another whole: the
// destination, and the CUPS options only a queue's printer keeps.
TEST(PrinterSettings, ChoicesGoFromOnePrinterToAnother)
{
    TPrivateCups cups;
    ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error());
    // AddQueue answers an empty string when it succeeds.
    ASSERT_EQ(cups.AddQueue(QStringLiteral("Second")), QString());
    QPrinter from(QPrinter::HighResolution);
    from.setPrinterName(QStringLiteral("Second"));
    ASSERT_EQ(from.outputFormat(), QPrinter::NativeFormat);
    from.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                   QMarginsF(20, 40, 20, 40), QPageLayout::Point));
    from.setCopyCount(3);
    from.setCollateCopies(false);
    from.setColorMode(QPrinter::GrayScale);
    from.setPageOrder(QPrinter::LastPageFirst);
    from.setPageRanges(QPageRanges::fromString(QStringLiteral("2-4")));
    from.setPrintRange(QPrinter::PageRange);
    // A CUPS option, set through PrinterSettings, must reach the target as well.
    PrinterSettings::SetCupsOptions(from, {QStringLiteral("number-up"), QStringLiteral("2")});

    // Two starting points, a default native printer and a PDF printer with a file name; either
    // must end up printing to Second with no file name left over.
    for (const bool toPdf : {false, true}) {
        SCOPED_TRACE(toPdf ? "from a PDF printer" : "from the default queue");
        QPrinter to(QPrinter::ScreenResolution);
        if (toPdf) {
            to.setOutputFormat(QPrinter::PdfFormat);
            to.setOutputFileName(QStringLiteral("/tmp/before.pdf"));
        }
        PrinterSettings::CopyChoices(from, to);
        EXPECT_EQ(to.outputFormat(), QPrinter::NativeFormat);
        EXPECT_EQ(to.printerName(), QStringLiteral("Second"));
        EXPECT_EQ(to.outputFileName(), QString());
        EXPECT_TRUE(to.pageLayout().isEquivalentTo(from.pageLayout()));
        EXPECT_EQ(to.copyCount(), 3);
        EXPECT_FALSE(to.collateCopies());
        EXPECT_EQ(to.colorMode(), QPrinter::GrayScale);
        EXPECT_EQ(to.pageOrder(), QPrinter::LastPageFirst);
        EXPECT_EQ(to.printRange(), QPrinter::PageRange);
        EXPECT_EQ(to.pageRanges().toString(), QStringLiteral("2-4"));
        EXPECT_EQ(PrinterSettings::CupsOption(to, QStringLiteral("number-up")), QStringLiteral("2"));
        // The target keeps the screen resolution it was made with, 96 here, rather than the
        // source's high resolution.
        EXPECT_EQ(to.resolution(), 96);
    }
}

} // namespace
