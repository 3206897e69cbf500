/*
 * Tests that printing errors come in the current interface language, whether chinese, taiwan or
 * the built-in English. For each language the test causes the same failure and compares the
 * message. The fixture starts a private CUPS scheduler through TPrivateCups and copies the
 * program's own chinese.ini and taiwan.ini into the temporary language folder, since the messages
 * are read from them. One test prints to a queue that refuses jobs; the other asks a grid for
 * pages it does not have.
 */
#include "GridPrinter.h"
#include "LanguageFolderTest.h"
#include "NumberedPages.h"
#include "PrivateCups.h"
#include "ufrmBusiness.h"

#include <QFile>
#include <QPageRanges>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The messages of printing, shown by the data view and Print Graph, come in
// the interface language: the program's own language files are loaded.
class PrintingMessages : public LanguageFolderTest
{
protected:
    // The base SetUp must run first, as it makes the language folder the files are copied into; a
    // scheduler that failed to start stops the test with its error text.
    void SetUp() override
    {
        LanguageFolderTest::SetUp();
        ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error());
        for (const char *name : {"chinese.ini", "taiwan.ini"}) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_LANGUAGE_FOLDER "/") + QLatin1String(name),
                                    LanguagePath(QLatin1String(name))))
                    << name;
        }
    }

    TPrivateCups cups;
    QWidget parent;
};

// cupsreject makes the queue refuse jobs. The server's own reason follows the translated text, so
// only the start of the message is compared, plus a check that some reason follows. The ASSERT on
// CurrentLanguage catches a language file that did not load before any message is compared. No job
// may reach the queue.
TEST_F(PrintingMessages, RefusedQueueIsToldInTheInterfaceLanguage)
{
    ASSERT_EQ(cups.Run(QStringLiteral("cupsreject"), {TPrivateCups::Queue()}), QString());
    const struct
    {
        const char *language; // '' = the built-in English
        QString message; // what the message starts with; CUPS's reason follows
    } cases[] = {
            {"chinese", QStringLiteral("打印机 Quorvel 未接受打印作业：")},
            {"taiwan", QStringLiteral("印表機 Quorvel 未接受列印工作：")},
            {"", QStringLiteral("The printer Quorvel did not take the job: ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        ufrmBusiness::SetLanguage(QLatin1String(c.language));
        ASSERT_EQ(ufrmBusiness::CurrentLanguage(), QLatin1String(c.language));
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(TPrivateCups::Queue());
        const PrintJob::TOutcome outcome = PrintNumberedPages(printer, 2, &parent);
        EXPECT_FALSE(outcome.Printed);
        EXPECT_TRUE(outcome.Error.startsWith(c.message)) << qPrintable(outcome.Error);
        EXPECT_GT(outcome.Error.size(), c.message.size()) << qPrintable(outcome.Error);
    }
    EXPECT_TRUE(cups.Jobs().isEmpty());
}

// The three-row grid prints on fewer than two pages, so the range 2-3 holds none of them. Print
// returns the message as its error, hands it exactly once to the SetOnError handler, and never
// creates the PDF file.
TEST_F(PrintingMessages, PageChoiceWithoutAPageIsToldInTheInterfaceLanguage)
{
    QStandardItemModel model(3, 2);
    QTableView grid;
    grid.setModel(&model);
    TGridPrinter gridPrinter;
    gridPrinter.SetDBGridEh(&grid);
    QStringList told;
    gridPrinter.SetOnError([&told](const QString &message) { told.append(message); });
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("grid.pdf")));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setPageRanges(QPageRanges::fromString(QStringLiteral("2-3")));
    const struct
    {
        const char *language; // '' = the built-in English
        QString message;
    } cases[] = {
            {"chinese", QStringLiteral("所选页面中没有文档的任何一页，未打印任何内容。")},
            {"taiwan", QStringLiteral("所選頁面中沒有文件的任何一頁，未列印任何內容。")},
            {"", QStringLiteral("No page of the document is among the pages chosen; nothing was printed.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        ufrmBusiness::SetLanguage(QLatin1String(c.language));
        ASSERT_EQ(ufrmBusiness::CurrentLanguage(), QLatin1String(c.language));
        // Cleared for each language, so each pass checks only its own message.
        told.clear();
        const PrintJob::TOutcome outcome = gridPrinter.Print(printer, &parent);
        EXPECT_FALSE(outcome.Printed);
        EXPECT_EQ(outcome.Error, c.message) << qPrintable(outcome.Error);
        EXPECT_EQ(told, QStringList{c.message});
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("grid.pdf"))));
}

} // namespace
