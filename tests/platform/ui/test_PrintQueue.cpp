#include "FileSizeLimit.h"
#include "NumberedPages.h"
#include "PdfInfo.h"
#include "PdfText.h"
#include "PrintJob.h"
#include "PrivateCups.h"

#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Print jobs sent to a real print queue of a private CUPS scheduler.
class QueueJob : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error()); }

    // A printer on the test's queue; made after the scheduler, so that Qt
    // finds the queue.
    static std::unique_ptr<QPrinter> QueuePrinter(QPrinter::PrinterMode mode = QPrinter::HighResolution)
    {
        auto printer = std::make_unique<QPrinter>(mode);
        printer->setPrinterName(TPrivateCups::Queue());
        return printer;
    }

    TPrivateCups cups;
    QWidget parent;
};

// The queue receives the whole job once it is complete: every page, on the
// printer's paper in its orientation, with its copies and sides, under the
// job's name; the job's temporary file is gone.
TEST_F(QueueJob, WholeJobArrivesOnThePrintersPaperUnderItsName)
{
    const struct
    {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        int copies;
        QPrinter::DuplexMode duplex;
        QPrinter::PrinterMode mode;
        bool fullPage;
        int pages;
        const char *pageSize; // as pdfinfo reads the queue's pages
        const char *rotation;
        int sheets;
        const char *header; // a line of the queue's PJL header
    } cases[] = {
            {QPageSize::A5, QPageLayout::Landscape, 1, QPrinter::DuplexNone, QPrinter::HighResolution, false,
             3, "595 x 420 pts (A5)", "270", 3, "@PJL SET PAPER=A5"},
            {QPageSize::A4, QPageLayout::Portrait, 2, QPrinter::DuplexLongSide, QPrinter::ScreenResolution,
             true, 4, "595 x 842 pts (A4)", "0", 8, "@PJL SET DUPLEX=ON"},
    };
    int jobs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pageSize);
        const std::unique_ptr<QPrinter> printer = QueuePrinter(c.mode);
        ASSERT_EQ(printer->outputFormat(), QPrinter::NativeFormat);
        printer->setPageSize(QPageSize(c.paper));
        printer->setPageOrientation(c.orientation);
        printer->setCopyCount(c.copies);
        printer->setDuplex(c.duplex);
        printer->setFullPage(c.fullPage);
        printer->setDocName(QStringLiteral("Readings %1").arg(c.pages));

        // The pages measure as the queue's printer does, for the job's
        // layout was worked out from it.
        QList<QRect> measured;
        const PrintJob::TOutcome outcome =
                PrintNumberedPages(*printer, c.pages, &parent, [&](QPainter &painter, int) {
                    measured.append(QRect(0, 0, painter.device()->width(), painter.device()->height()));
                    EXPECT_EQ(painter.device()->logicalDpiX(), printer->resolution());
                });
        ASSERT_TRUE(outcome.Printed) << qPrintable(outcome.Error);
        EXPECT_EQ(measured,
                  QList<QRect>(c.pages, QRect(QPoint(0, 0),
                                              printer->pageRect(QPrinter::DevicePixel).size().toSize())));
        ASSERT_TRUE(cups.WaitForFinishedJobs(++jobs));
        EXPECT_EQ(cups.Jobs().constLast().State, IPP_JSTATE_COMPLETED);
        EXPECT_EQ(cups.Jobs().constLast().Title, QStringLiteral("Readings %1").arg(c.pages));

        const TPrivateCups::TOutput output = cups.Output();
        ASSERT_FALSE(output.PdfFile.isEmpty());
        EXPECT_TRUE(output.Header.contains(
                QStringLiteral("@PJL JOB NAME = \"Readings %1\"").arg(c.pages).toUtf8()))
                << output.Header.constData();
        EXPECT_TRUE(output.Header.contains(c.header)) << output.Header.constData();
        const QMap<QString, QString> info = PdfInfo(output.PdfFile);
        EXPECT_EQ(info.value(QStringLiteral("Pages")), QString::number(c.sheets));
        EXPECT_EQ(info.value(QStringLiteral("Page size")), QLatin1String(c.pageSize));
        EXPECT_EQ(info.value(QStringLiteral("Page rot")), QLatin1String(c.rotation));
        EXPECT_TRUE(PdfText(output.PdfFile, 2, 2).contains(QStringLiteral("page 2")));
        EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());
    }
}

// A job cancelled while it prints never reaches the queue: no job, pending
// or finished, no output, and no temporary file left.
TEST_F(QueueJob, CancelledJobSendsTheQueueNothing)
{
    const std::unique_ptr<QPrinter> printer = QueuePrinter();
    ASSERT_EQ(printer->outputFormat(), QPrinter::NativeFormat);
    const PrintJob::TOutcome outcome = PrintNumberedPages(*printer, 200, &parent, [&](QPainter &, int page) {
        if (page == 3)
            parent.findChild<QProgressDialog *>()->cancel();
    });
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_FALSE(outcome.Printed);
    EXPECT_TRUE(outcome.Error.isEmpty()) << qPrintable(outcome.Error);
    EXPECT_TRUE(cups.Jobs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cups.OutputFile()));
    EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());
}

// A job that fails, because the queue does not take it or because its
// temporary file cannot be written, says why and leaves nothing behind.
TEST_F(QueueJob, FailedJobTellsWhyAndSendsTheQueueNothing)
{
    const struct
    {
        const char *what;
        bool refusing; // the queue accepts no jobs
        bool fullDisk;
        QStringList reason; // what the error names
    } cases[] = {
            {"queue refusing jobs",
             true,
             false,
             {TPrivateCups::Queue(), QStringLiteral("not accepting jobs")}},
            {"full disk", false, true, {TPrivateCups::Queue(), QStringLiteral("could not be prepared")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(cups.Run(c.refusing ? QStringLiteral("cupsreject") : QStringLiteral("cupsaccept"),
                           {TPrivateCups::Queue()}),
                  QString());
        const std::unique_ptr<QPrinter> printer = QueuePrinter();
        ASSERT_EQ(printer->outputFormat(), QPrinter::NativeFormat);
        std::optional<TFileSizeLimit> full;
        if (c.fullDisk)
            full.emplace(4096);
        const PrintJob::TOutcome outcome =
                PrintNumberedPages(*printer, 20, &parent, [](QPainter &painter, int) {
                    for (int line = 0; line < 40; ++line)
                        painter.drawText(50, 300 + 60 * line,
                                         QStringLiteral("a line of text that fills the page %1").arg(line));
                });
        full.reset();
        EXPECT_FALSE(outcome.Printed);
        EXPECT_FALSE(outcome.Cancelled);
        for (const QString &part : c.reason)
            EXPECT_TRUE(outcome.Error.contains(part)) << qPrintable(outcome.Error);
        EXPECT_TRUE(cups.Jobs().isEmpty());
        EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());
    }
}

} // namespace
