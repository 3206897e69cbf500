/*
 * Tests PrintNumberedPages writing PDF files through the PdfJob fixture, which points a
 * screen-resolution QPrinter at a file in a temporary directory. The paint callback receives pages
 * numbered from 1, and the target holds the result only once the job completes. Cancelling through
 * the progress dialog, or running out of space under TFileSizeLimit, leaves any old file untouched
 * and no partial file behind. A target that cannot take a file yields an error beginning "Unable
 * to write to <name>:".
 */
#include "FileSizeLimit.h"
#include "NumberedPages.h"
#include "PdfFile.h"
#include "PrintJob.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // Returns an empty array when the file cannot be opened, so a missing target never matches the
    // old content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PdfJob : public ::testing::Test
{
protected:
    QString Path(const QString &name) const { return dir.filePath(name); }
    QStringList Files() const
    {
        // Hidden and System are included so that a leftover dot-file, or the fifo, would be listed
        // too.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    PrintJob::TOutcome Print(const QString &fileName, int pages,
                             const PrintJob::TPaintPage &paint = PrintJob::TPaintPage())
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
        // The parent is passed so that tests can reach the job's QProgressDialog through
        // findChild.
        return PrintNumberedPages(printer, pages, &parent, paint);
    }

    QTemporaryDir dir;
    QWidget parent;
    QPrinter printer{QPrinter::ScreenResolution};
};

TEST_F(PdfJob, PagesAreWrittenUnderTheNameAndTheNameKeepsItsPrinter)
{
    const QString target = Path(QStringLiteral("report.pdf"));
    QList<int> painted;
    const PrintJob::TOutcome outcome = Print(target, 3, [&](QPainter &, int page) { painted.append(page); });
    EXPECT_TRUE(outcome.Printed);
    EXPECT_TRUE(outcome.Error.isEmpty());
    EXPECT_EQ(painted, (QList<int>{1, 2, 3}));
    EXPECT_EQ(TPdfFile(target).PageCount(), 3);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("report.pdf")});
    // After the job the printer still names the target, not any other file it wrote through.
    EXPECT_EQ(printer.outputFileName(), target);
}

TEST_F(PdfJob, CancelledOrFailedJobLeavesTheOldFileAndNothingPartial)
{
    const QString target = Path(QStringLiteral("report.pdf"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old report");
    }
    PrintJob::TOutcome outcome = Print(target, 5, [&](QPainter &, int page) {
        if (page == 2)
            parent.findChild<QProgressDialog *>()->cancel();
    });
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_FALSE(outcome.Printed);
    EXPECT_EQ(ReadAll(target), QByteArray("the old report"));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("report.pdf")});

    {
        // A disk that fills up on the way.
        const TFileSizeLimit full(2048);
        // Twenty full pages exceed the limit, so writing fails partway; the limit is lifted when
        // its scope ends, before the checks below.
        outcome = Print(target, 20, [](QPainter &painter, int) {
            for (int line = 0; line < 40; ++line)
                painter.drawText(50, 20 * line,
                                 QStringLiteral("a line of text that fills the page %1").arg(line));
        });
    }
    EXPECT_FALSE(outcome.Printed);
    EXPECT_TRUE(outcome.Error.startsWith(QStringLiteral("Unable to write to ") + target))
            << qPrintable(outcome.Error);
    EXPECT_EQ(ReadAll(target), QByteArray("the old report"));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("report.pdf")});
}

TEST_F(PdfJob, TargetsThatCannotTakeTheFileAreRefusedWithTheirReason)
{
    QDir(dir.path()).mkdir(QStringLiteral("folder.pdf"));
    // mkfifo returns 0 on success.
    ASSERT_EQ(mkfifo(QFile::encodeName(Path(QStringLiteral("pipe.pdf"))).constData(), 0600), 0);
    // A missing directory, an existing directory and a fifo: each exists, or fails, as something
    // other than a writable file.
    const QString names[] = {Path(QStringLiteral("missing/report.pdf")), Path(QStringLiteral("folder.pdf")),
                             Path(QStringLiteral("pipe.pdf"))};
    for (const QString &name : names) {
        const PrintJob::TOutcome outcome = Print(name, 1);
        EXPECT_FALSE(outcome.Printed);
        EXPECT_TRUE(outcome.Error.startsWith(QStringLiteral("Unable to write to ") + name + u':'))
                << qPrintable(outcome.Error);
    }
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("folder.pdf"))).isDir());
    EXPECT_FALSE(QFileInfo(Path(QStringLiteral("pipe.pdf"))).isFile());
    // The directory is not a file and nothing was created, so only the fifo is listed.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("pipe.pdf")});
}

} // namespace
