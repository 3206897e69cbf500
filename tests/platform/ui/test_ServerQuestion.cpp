#include "FailingServer.h"
#include "PrivateCups.h"
#include "ServerQuestion.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;
using TVerdict = TServerQuestion::TVerdict;

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A port of this machine where nothing listens.
int ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

TServerQuestion::TFinding AskFor(const QByteArray &host, int port, std::chrono::milliseconds limit)
{
    TServerQuestion question;
    return question.Ask(host, port, TClock::now() + limit);
}

// Nothing listening is told apart from a server that fails: only the latter
// is worth a message.
TEST(ServerQuestion, NothingListeningIsNoServerAndAFailureSaysWhy)
{
    const QTemporaryDir dir;
    const TServerQuestion::TFinding noSocket =
            AskFor(QFile::encodeName(dir.filePath(QStringLiteral("cups.sock"))), 0, std::chrono::seconds(10));
    EXPECT_EQ(noSocket.Verdict, TVerdict::NoServer);

    const TServerQuestion::TFinding refused = AskFor("127.0.0.1", ClosedPort(), std::chrono::seconds(10));
    EXPECT_EQ(refused.Verdict, TVerdict::NoServer);
    EXPECT_EQ(refused.Reason, SystemReason(ECONNREFUSED));

    // Reached, but the connection breaks before an answer, as one to a host
    // out of reach fails after a while.
    const TFailingServer breaking(std::chrono::milliseconds(200));
    ASSERT_NE(breaking.Port(), 0);
    const TServerQuestion::TFinding broken = AskFor("127.0.0.1", breaking.Port(), std::chrono::seconds(10));
    EXPECT_EQ(broken.Verdict, TVerdict::Failed);
    EXPECT_EQ(broken.Reason, SystemReason(ECONNRESET));
}

// A server that takes the connection and says nothing is given up at the
// deadline; one that answers, whatever it says, is there.
TEST(ServerQuestion, SilenceEndsAtTheDeadlineAndAnyAnswerCounts)
{
    const TFailingServer silent(std::chrono::milliseconds(0), 0);
    ASSERT_NE(silent.Port(), 0);
    EXPECT_EQ(AskFor("127.0.0.1", silent.Port(), std::chrono::milliseconds(300)).Verdict, TVerdict::NoAnswer);
    EXPECT_FALSE(silent.Released());

    const TPrivateCups cups;
    ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error());
    EXPECT_EQ(AskFor(QFile::encodeName(cups.Socket()), 0, std::chrono::seconds(30)).Verdict,
              TVerdict::Answered);
    cups.Pause();
    EXPECT_EQ(AskFor(QFile::encodeName(cups.Socket()), 0, std::chrono::milliseconds(300)).Verdict,
              TVerdict::NoAnswer);
    cups.Resume();
}

// Stop() ends a question that waits, from another thread, long before its
// deadline.
TEST(ServerQuestion, StopEndsAWaitingQuestion)
{
    const TFailingServer silent(std::chrono::milliseconds(0), 0);
    ASSERT_NE(silent.Port(), 0);
    TServerQuestion question;
    std::thread stopper([&question, &silent] {
        while (silent.Taken() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        question.Stop();
    });
    const TServerQuestion::TFinding finding =
            question.Ask("127.0.0.1", silent.Port(), TClock::now() + std::chrono::seconds(60));
    stopper.join();
    EXPECT_EQ(finding.Verdict, TVerdict::Stopped);
    EXPECT_FALSE(silent.Released());
}

} // namespace
