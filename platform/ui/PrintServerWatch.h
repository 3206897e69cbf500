#pragma once

#include "ServerQuestion.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

// Where libcups finds the print server: a local socket's path, or a host and
// port.
struct TServerAddress
{
    QByteArray Host;
    int Port = 0;

    bool operator==(const TServerAddress &other) const { return Host == other.Host && Port == other.Port; }
    bool operator!=(const TServerAddress &other) const { return !(*this == other); }

    bool Local() const { return Host.startsWith('/'); }
    // As the user knows it: the socket's path, or the host with the port
    // where it is not IPP's own.
    QString Name() const;
};

// Asks one print server again and again, on a thread of its own, until it
// answers: each try waits up to the answer limit, and a try that gets no
// answer that long, or whose connection fails, finds the server silent. A
// server with nothing listening (no socket, a refused connection) is asked
// once: it makes nobody wait, and the next printing command asks again.
class TPrintServerWatch
{
public:
    using TFinding = TServerQuestion::TFinding;

    TPrintServerWatch(TServerAddress server, std::chrono::milliseconds limit);
    TPrintServerWatch(const TPrintServerWatch &) = delete;
    TPrintServerWatch &operator=(const TPrintServerWatch &) = delete;

    // What the first try found; none while it runs.
    std::optional<TFinding> First() const;
    // Waits up to `wait` for the first try; what it found.
    std::optional<TFinding> WaitFirst(std::chrono::milliseconds wait) const;
    // How long the first try took.
    std::chrono::milliseconds FirstTook() const;

    // True once a try has been answered; the watch has then ended.
    bool Answered() const;
    // When the answer came.
    std::chrono::steady_clock::time_point AnsweredAt() const;
    // True when a try found the server silent and none has been answered
    // since.
    bool Silent() const;
    // True when no more tries come: answered, or nothing listens there.
    bool Ended() const;
    // The addresses the server's host name was last found at; none before.
    QList<QByteArray> Addresses() const;

    const TServerAddress &Server() const { return FServer; }

    // Ends the watch: at once, unless a try is looking a host name up.
    void Stop();
    void Run();

private:
    const TServerAddress FServer;
    const std::chrono::milliseconds FLimit;
    TServerQuestion FQuestion;

    mutable std::mutex FMutex;
    mutable std::condition_variable FChanged;
    std::optional<TFinding> FFirst;
    std::chrono::milliseconds FFirstTook{0};
    bool FAnswered = false;
    std::chrono::steady_clock::time_point FAnsweredAt;
    bool FEnded = false;
    bool FStopped = false;
    QList<QByteArray> FAddresses;
};

// What the process knows of its print server, for the user-interface thread
// and for the thread that guards its calls alike: which server libcups uses,
// the watch asking it, and whether it is known as silent. Thread-safe.
class TKnownServer
{
public:
    using TFinding = TServerQuestion::TFinding;

    TServerAddress Server() const;
    // The server libcups would use now; what was known of another one is
    // forgotten.
    void SetServer(const TServerAddress &server);
    // The addresses a connection to the server has as its peer: the host's
    // own where it is written as an address, else those its name was last
    // found at by a watch (none before). None for a local socket.
    QList<QByteArray> Addresses() const;

    // Takes in what the watch has found meanwhile.
    void Update();

    bool Silent() const;
    bool Answered() const;
    // What the try that found the server silent found.
    TFinding Why() const;
    // Silent because nothing listens there, found at once: nobody waited,
    // and a machine without a print server has nothing to be told.
    bool Quiet() const;
    // Known as silent and asked in the background: not to be waited for
    // again until it answers.
    bool SilentAndWatched() const;

    // The watch asking the server, started unless one is asking already.
    std::shared_ptr<TPrintServerWatch> Ask();
    // The watch asking the server, if any.
    std::shared_ptr<TPrintServerWatch> Watch() const;
    // The command gives up on the watch's first try, held up past the
    // answer limit (in a host name's lookup): the server is marked silent,
    // unless that watch was answered meanwhile or is no longer the one
    // asking.
    void GiveUpOn(const std::shared_ptr<TPrintServerWatch> &watch);
    // Marks the server silent, found otherwise than by a watch's try (it kept
    // a call waiting the answer limit, answering no question meanwhile): it
    // stays so until a watch is answered.
    void MarkSilent();
    // When the server last answered a question; the epoch if never.
    std::chrono::steady_clock::time_point LastAnswer() const;

    std::chrono::milliseconds Limit() const;
    void SetLimit(std::chrono::milliseconds limit);

    // Stops asking and forgets what is known; waits for the watches' threads
    // for a moment only.
    void StopAll();

private:
    void ForgetLocked();
    // Silent, with no finding of a try to tell.
    void SilentLocked();

    mutable std::mutex FMutex;
    TServerAddress FServer;
    std::shared_ptr<TPrintServerWatch> FWatch;
    bool FSilent = false;
    bool FAnswered = false;
    TFinding FWhy;
    bool FQuiet = false;
    std::chrono::steady_clock::time_point FLastAnswer;
    QList<QByteArray> FAddresses;
    std::chrono::milliseconds FLimit{5000};
};

// The process's one known print server.
TKnownServer &KnownServer();
