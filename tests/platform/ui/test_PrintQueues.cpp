#include "PrintQueues.h"
#include "PrintServer.h"
#include "PrivateCups.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace {

int PpdDownloads(const TPrivateCups &cups)
{
    int count = 0;
    for (const QString &request : cups.Requests())
        count += request.endsWith(QLatin1String(".ppd")) ? 1 : 0;
    return count;
}

// Within one printing command a queue is described once however often the
// command asks (each printer made on it still reads the description for
// itself); outside a command, every call asks.
TEST(PrintQueues, AQueueIsDescribedOncePerCommand)
{
    TPrivateCups cups;
    ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error());
    const QString queue = TPrivateCups::Queue();
    int before = PpdDownloads(cups);
    {
        const PrintServer::TCommand command;
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(PrintQueues::Info(queue).isNull());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(PrintQueues::NewPrinter(QString(), QPrinter::HighResolution)->printerName(), queue);
    }
    EXPECT_EQ(PpdDownloads(cups) - before, 1 + 2);

    before = PpdDownloads(cups);
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(PrintQueues::Info(queue).isNull());
    EXPECT_EQ(PpdDownloads(cups) - before, 2);
}

// What a command learnt is not kept for the next one: a queue added, or the
// default changed, in between is seen by the next command.
TEST(PrintQueues, TheNextCommandSeesTheQueuesAsTheyAreThen)
{
    TPrivateCups cups;
    ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error());
    const QString second = QStringLiteral("Second");
    {
        const PrintServer::TCommand command;
        EXPECT_EQ(PrintQueues::Names(), QStringList{TPrivateCups::Queue()});
        EXPECT_EQ(PrintQueues::DefaultName(), TPrivateCups::Queue());
        EXPECT_TRUE(PrintQueues::Info(second).isNull());
    }
    ASSERT_EQ(cups.AddQueue(second), QString());
    ASSERT_EQ(cups.Run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), second}), QString());

    const PrintServer::TCommand command;
    EXPECT_TRUE(PrintQueues::Names().contains(second));
    EXPECT_EQ(PrintQueues::DefaultName(), second);
    EXPECT_FALSE(PrintQueues::Info(second).isNull());
    EXPECT_EQ(PrintQueues::NewPrinter(QString(), QPrinter::HighResolution)->printerName(), second);
}

} // namespace
