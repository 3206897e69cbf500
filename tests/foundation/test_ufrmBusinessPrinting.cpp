#include "LanguageFolderTest.h"
#include "NumberedPages.h"
#include "PrivateCups.h"
#include "ufrmBusiness.h"

#include <QFile>
#include <QPrinter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The messages of printing, shown by the data view and Print Graph, come in
// the interface language: the program's own language files are loaded.
class PrintingMessages : public LanguageFolderTest
{
protected:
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

} // namespace
