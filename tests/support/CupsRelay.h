#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Stands between the program and a CUPS scheduler on a Unix socket of its
// own, which CUPS_SERVER names for the relay's life (the scheduler's own
// socket is given). It passes the requests on to the scheduler and, as the
// test asks, lets some of them go without an answer: the connection is
// dropped once the scheduler has answered (the request was carried out, but
// the program never learns it), or cut while the request goes over (the
// scheduler never has all of it), or the answer is held back until PassAll,
// as by a server that does not answer.
class TCupsRelay
{
public:
    enum class TAnswer {
        Pass,
        Drop, // the connection ends once the scheduler has answered
        Cut, // the connection ends once the scheduler has the request's first bytes
        Hold // kept until PassAll
    };

    explicit TCupsRelay(const QString &serverSocket)
        : FDir(QFileInfo(serverSocket).absolutePath() + QStringLiteral("/relay-XXXXXX")),
          FServerSocket(QFile::encodeName(serverSocket))
    {
        FOldServer = qgetenv("CUPS_SERVER");
        FError = Start();
        if (FError.isEmpty()) {
            qputenv("CUPS_SERVER", QFile::encodeName(Socket()));
            // libcups keeps the server it asked first.
            cupsSetServer(nullptr);
        }
    }

    ~TCupsRelay()
    {
        if (FThread.joinable()) {
            {
                const std::lock_guard<std::mutex> lock(FMutex);
                FStop = true;
            }
            Wake();
            FThread.join();
        }
        for (const int fd : {FListener, FWakeRead, FWakeWrite}) {
            if (fd >= 0)
                ::close(fd);
        }
        if (FOldServer.isNull())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", FOldServer);
        cupsSetServer(nullptr);
    }

    TCupsRelay(const TCupsRelay &) = delete;
    TCupsRelay &operator=(const TCupsRelay &) = delete;

    // Why the relay could not start; '' when it runs.
    const QString &Error() const { return FError; }

    QString Socket() const { return FDir.filePath(QStringLiteral("relay.sock")); }

    // What becomes of the answers to the next `count` requests of that
    // operation; a count below 0 means all of them.
    void Set(ipp_op_t operation, TAnswer answer, int count = 1)
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FRules[operation] = {answer, count};
    }

    // Every answer from now on is held back until PassAll, whatever the
    // rules say.
    void HoldAll()
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FHoldAll = true;
    }

    // Forgets every rule and sends the answers held back.
    void PassAll()
    {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FRules.clear();
            FHoldAll = false;
            FRelease = true;
        }
        Wake();
    }

    // Requests of that operation that went on to the scheduler.
    int Requests(ipp_op_t operation) const
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        const auto found = FRequests.find(operation);
        return found == FRequests.end() ? 0 : found->second;
    }

    // Connections dropped or cut.
    int Dropped() const
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        return FDropped;
    }

private:
    struct TRule
    {
        TAnswer Answer;
        int Count;
    };

    // Where the reading of a request stands.
    enum class TRequestStage { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer };

    struct TConnection
    {
        int Client = -1;
        int Server = -1;
        std::string ToServer;
        std::string ToClient;
        std::string Held; // the answer held back
        TRequestStage Stage = TRequestStage::Head;
        std::string Line; // a request head, or a line of a chunked body
        size_t Remaining = 0; // of the body or chunk
        std::string Operation; // the first bytes of the request's body
        TAnswer Answer = TAnswer::Pass; // for the answer to the request
        bool AnswerStarted = false; // the final answer's head has come
        std::string AnswerHead; // of the answer being read
        bool Closing = false;
    };

    QString Start()
    {
        if (!FDir.isValid())
            return QStringLiteral("no temporary folder for the relay");
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
            return QStringLiteral("no pipe for the relay");
        FWakeRead = pipeFds[0];
        FWakeWrite = pipeFds[1];
        FListener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address = Address(QFile::encodeName(Socket()));
        if (FListener < 0 ||
            ::bind(FListener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
            ::listen(FListener, 64) != 0)
            return QStringLiteral("the relay's socket could not be made: ") +
                   QString::fromLocal8Bit(strerror(errno));
        FThread = std::thread([this] { Relay(); });
        return QString();
    }

    static sockaddr_un Address(const QByteArray &path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
        return address;
    }

    void Wake() const
    {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(FWakeWrite, &byte, 1);
    }

    void Relay()
    {
        std::vector<std::unique_ptr<TConnection>> connections;
        for (;;) {
            {
                const std::lock_guard<std::mutex> lock(FMutex);
                if (FStop)
                    break;
                if (FRelease) {
                    FRelease = false;
                    for (auto &connection : connections) {
                        connection->ToClient += connection->Held;
                        connection->Held.clear();
                        connection->Answer = TAnswer::Pass;
                    }
                }
            }
            std::vector<pollfd> fds{{FWakeRead, POLLIN, 0}, {FListener, POLLIN, 0}};
            for (const auto &connection : connections) {
                fds.push_back({connection->Client,
                               static_cast<short>(POLLIN | (connection->ToClient.empty() ? 0 : POLLOUT)), 0});
                fds.push_back({connection->Server,
                               static_cast<short>(POLLIN | (connection->ToServer.empty() ? 0 : POLLOUT)), 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (fds[0].revents & POLLIN) {
                char buffer[64];
                while (::read(FWakeRead, buffer, sizeof(buffer)) > 0) { }
            }
            if (fds[1].revents & POLLIN)
                Accept(connections);
            for (size_t i = 0; i < connections.size() && 2 + 2 * i + 1 < fds.size(); ++i) {
                TConnection &connection = *connections[i];
                const pollfd &client = fds[2 + 2 * i];
                const pollfd &server = fds[2 + 2 * i + 1];
                if (client.revents & POLLOUT)
                    Flush(connection.Client, connection.ToClient, connection);
                if (server.revents & POLLOUT)
                    Flush(connection.Server, connection.ToServer, connection);
                if (client.revents & (POLLIN | POLLHUP | POLLERR))
                    FromClient(connection);
                if (!connection.Closing && (server.revents & (POLLIN | POLLHUP | POLLERR)))
                    FromServer(connection);
            }
            connections.erase(std::remove_if(connections.begin(), connections.end(),
                                             [](const std::unique_ptr<TConnection> &connection) {
                                                 if (!connection->Closing)
                                                     return false;
                                                 ::close(connection->Client);
                                                 ::close(connection->Server);
                                                 return true;
                                             }),
                              connections.end());
        }
        for (const auto &connection : connections) {
            ::close(connection->Client);
            ::close(connection->Server);
        }
    }

    void Accept(std::vector<std::unique_ptr<TConnection>> &connections)
    {
        for (;;) {
            const int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client < 0)
                return;
            const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address = Address(FServerSocket);
            if (server < 0 ||
                ::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
                ::close(client);
                if (server >= 0)
                    ::close(server);
                continue;
            }
            ::fcntl(server, F_SETFL, ::fcntl(server, F_GETFL) | O_NONBLOCK);
            auto connection = std::make_unique<TConnection>();
            connection->Client = client;
            connection->Server = server;
            connections.push_back(std::move(connection));
        }
    }

    static void Flush(int fd, std::string &pending, TConnection &connection)
    {
        while (!pending.empty()) {
            const ssize_t written = ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL);
            if (written < 0) {
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    connection.Closing = true;
                return;
            }
            pending.erase(0, static_cast<size_t>(written));
        }
    }

    // Reads what is there; false when the other end has gone.
    static bool ReadAll(int fd, std::string &into)
    {
        char buffer[65536];
        for (;;) {
            const ssize_t read = ::read(fd, buffer, sizeof(buffer));
            if (read > 0) {
                into.append(buffer, static_cast<size_t>(read));
                continue;
            }
            return read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
        }
    }

    void FromClient(TConnection &connection)
    {
        std::string data;
        const bool open = ReadAll(connection.Client, data);
        const size_t read = ReadRequest(connection, data);
        connection.ToServer.append(data, 0, read);
        Flush(connection.Server, connection.ToServer, connection);
        if (!open || read < data.size() || connection.Answer == TAnswer::Cut)
            connection.Closing = true;
    }

    void FromServer(TConnection &connection)
    {
        std::string data;
        const bool open = ReadAll(connection.Server, data);
        ReadAnswer(connection, data);
        if (!connection.Closing)
            Flush(connection.Client, connection.ToClient, connection);
        if (!open) {
            // What the scheduler sent last still goes, unless held back.
            Flush(connection.Client, connection.ToClient, connection);
            connection.Closing = true;
        }
    }

    // Follows the requests on the connection far enough to know each one's
    // operation, in a body of known length or in chunks; how much of the
    // data goes on, all of it unless the request is cut.
    size_t ReadRequest(TConnection &connection, const std::string &data)
    {
        size_t i = 0;
        while (i < data.size()) {
            if (connection.Answer == TAnswer::Cut)
                return i;
            switch (connection.Stage) {
            case TRequestStage::Head:
                connection.Line.push_back(data[i++]);
                if (EndsWith(connection.Line, "\r\n\r\n"))
                    StartBody(connection);
                break;
            case TRequestStage::Body:
            case TRequestStage::ChunkData: {
                const size_t count = std::min(data.size() - i, connection.Remaining);
                ReadOperation(connection, data.data() + i, count);
                i += count;
                connection.Remaining -= count;
                if (connection.Remaining == 0)
                    connection.Stage = connection.Stage == TRequestStage::Body ? TRequestStage::Head
                                                                               : TRequestStage::ChunkEnd;
                break;
            }
            case TRequestStage::ChunkSize:
                connection.Line.push_back(data[i++]);
                if (EndsWith(connection.Line, "\r\n")) {
                    connection.Remaining = std::strtoul(connection.Line.c_str(), nullptr, 16);
                    connection.Stage =
                            connection.Remaining > 0 ? TRequestStage::ChunkData : TRequestStage::Trailer;
                    connection.Line.clear();
                }
                break;
            case TRequestStage::ChunkEnd:
            case TRequestStage::Trailer:
                connection.Line.push_back(data[i++]);
                if (EndsWith(connection.Line, "\r\n")) {
                    const bool last =
                            connection.Stage == TRequestStage::ChunkEnd || connection.Line == "\r\n";
                    if (last)
                        connection.Stage = connection.Stage == TRequestStage::ChunkEnd
                                                   ? TRequestStage::ChunkSize
                                                   : TRequestStage::Head;
                    connection.Line.clear();
                }
                break;
            }
        }
        return i;
    }

    // A request's head has come: its answer is still to come.
    static void StartBody(TConnection &connection)
    {
        std::string head = connection.Line;
        std::transform(head.begin(), head.end(), head.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        connection.Line.clear();
        connection.Operation.clear();
        connection.Answer = TAnswer::Pass;
        connection.AnswerStarted = false;
        connection.AnswerHead.clear();
        const size_t length = head.find("\r\ncontent-length:");
        if (head.find("\r\ntransfer-encoding: chunked") != std::string::npos) {
            connection.Stage = TRequestStage::ChunkSize;
        } else if (length != std::string::npos) {
            connection.Remaining = std::strtoul(head.c_str() + length + 17, nullptr, 10);
            connection.Stage = connection.Remaining > 0 ? TRequestStage::Body : TRequestStage::Head;
        }
    }

    // An IPP request starts with its version and operation, two bytes each.
    void ReadOperation(TConnection &connection, const char *data, size_t count)
    {
        if (connection.Operation.size() >= 4)
            return;
        connection.Operation.append(data, std::min(count, 4 - connection.Operation.size()));
        if (connection.Operation.size() < 4)
            return;
        const auto operation =
                static_cast<ipp_op_t>((static_cast<unsigned char>(connection.Operation[2]) << 8) |
                                      static_cast<unsigned char>(connection.Operation[3]));
        const std::lock_guard<std::mutex> lock(FMutex);
        ++FRequests[operation];
        const auto rule = FRules.find(operation);
        if (rule == FRules.end())
            return;
        connection.Answer = rule->second.Answer;
        if (connection.Answer == TAnswer::Cut)
            ++FDropped;
        if (rule->second.Count > 0 && --rule->second.Count == 0)
            FRules.erase(rule);
    }

    // Interim answers ("100 Continue") pass; the final one meets the fate
    // its request was given.
    void ReadAnswer(TConnection &connection, const std::string &data)
    {
        if (connection.AnswerStarted) {
            Deliver(connection, data);
            return;
        }
        connection.AnswerHead += data;
        for (;;) {
            const size_t end = connection.AnswerHead.find("\r\n\r\n");
            if (end == std::string::npos)
                return;
            const size_t space = connection.AnswerHead.find(' ');
            const int status = space < end ? std::atoi(connection.AnswerHead.c_str() + space + 1) : 0;
            if (status != 100)
                break;
            connection.ToClient += connection.AnswerHead.substr(0, end + 4);
            connection.AnswerHead.erase(0, end + 4);
        }
        connection.AnswerStarted = true;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            if (connection.Answer == TAnswer::Drop) {
                ++FDropped;
                connection.Closing = true;
                return;
            }
            if (FHoldAll)
                connection.Answer = TAnswer::Hold;
        }
        std::string answer;
        answer.swap(connection.AnswerHead);
        Deliver(connection, answer);
    }

    void Deliver(TConnection &connection, const std::string &data)
    {
        if (connection.Answer == TAnswer::Drop)
            return;
        (connection.Answer == TAnswer::Hold ? connection.Held : connection.ToClient) += data;
    }

    static bool EndsWith(const std::string &text, const char *end)
    {
        const size_t size = std::strlen(end);
        return text.size() >= size && text.compare(text.size() - size, size, end) == 0;
    }

    QTemporaryDir FDir;
    const QByteArray FServerSocket;
    QByteArray FOldServer;
    QString FError;
    int FListener = -1;
    int FWakeRead = -1;
    int FWakeWrite = -1;
    std::thread FThread;

    mutable std::mutex FMutex;
    std::map<int, TRule> FRules;
    std::map<int, int> FRequests;
    int FDropped = 0;
    bool FHoldAll = false;
    bool FRelease = false;
    bool FStop = false;
};
