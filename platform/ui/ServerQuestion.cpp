/*
 * Checks whether a print server answers by sending one CUPS-Get-Default request over non-blocking
 * sockets and waiting for any reply. Ask either connects to a local socket path or looks up a
 * host: AskHost resolves the name, AskAddresses dials up to eight addresses at once and keeps the
 * first that connects, and Exchange sends the request and reads the reply. Every wait goes through
 * Wait, which polls the sockets together with the FWake eventfd, so Stop from another thread ends
 * it at once. FDeadline, set by Ask, bounds every wait.
 */
#include "ServerQuestion.h"

#include "ThreadWaits.h"

#include <cups/ipp.h>

#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;
using TFinding = TServerQuestion::TFinding;
using TVerdict = TServerQuestion::TVerdict;

// Addresses of one host tried at once, as libcups does.
constexpr int kMostAddresses = 8;
// How soon a local socket whose queue of connections is full is tried again.
constexpr int kFullQueueRetryMs = 50;

QString SystemReason(int error)
{
    char buffer[256];
    // GNU's strerror_r gives a text that may or may not be the buffer.
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof(buffer)));
}

TFinding Found(TVerdict verdict, int error = 0)
{
    // Reason is filled only for a nonzero error, and Addresses is always empty here.
    return {verdict, error != 0 ? SystemReason(error) : QString(), {}};
}

// The request as it goes on the wire: HTTP carrying IPP, as libcups sends it.
QByteArray Request(const QByteArray &hostField)
{
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    QByteArray body;
    // The callback appends each chunk to body and reports it all written, so the whole IPP message
    // ends up in body. The HTTP header then gives its exact Content-Length.
    ippWriteIO(
            &body,
            [](void *context, ipp_uchar_t *buffer, size_t bytes) -> ssize_t {
                static_cast<QByteArray *>(context)->append(reinterpret_cast<const char *>(buffer),
                                                           static_cast<qsizetype>(bytes));
                return static_cast<ssize_t>(bytes);
            },
            1, nullptr, request);
    ippDelete(request);
    return "POST / HTTP/1.1\r\nHost: " + hostField +
           "\r\nContent-Type: application/ipp\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

} // namespace

TServerQuestion::TServerQuestion() : FWake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) { }

void TServerQuestion::Stop()
{
    // The flag is set before the eventfd is written, so a Wait woken by it sees FStopped when it
    // loops. The counter is never read back, so it stays readable and every later Wait also
    // returns -2.
    FStopped = true;
    const uint64_t one = 1;
    if (FWake.Get() >= 0)
        (void)!::write(FWake.Get(), &one, sizeof(one));
}

TFinding TServerQuestion::Ask(const QByteArray &host, int port, TClock::time_point deadline)
{
    FDeadline = deadline;
    if (FStopped)
        return Found(TVerdict::Stopped);
    // A leading '/' marks a local socket path; anything else is a host name or a numeric address.
    TFinding finding = host.startsWith('/') ? AskLocal(host) : AskHost(host, port);
    // Checked again afterwards: a Stop during the lookup, or one that races a finished exchange,
    // turns any finding into Stopped.
    if (FStopped)
        finding = Found(TVerdict::Stopped);
    return finding;
}

int TServerQuestion::Wait(const int *fds, int count, short events, TClock::time_point until)
{
    // Room for the largest set of sockets AskAddresses dials, plus the wake descriptor.
    QVarLengthArray<pollfd, kMostAddresses + 1> polled;
    for (int i = 0; i < count; ++i)
        polled.append({fds[i], events, 0});
    // The wake descriptor goes last, so indices 0 to count-1 match fds. A wake-up on it alone is
    // never returned as an index; the loop comes round and returns -2.
    polled.append({FWake.Get(), POLLIN, 0});
    for (;;) {
        if (FStopped)
            return -2;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - TClock::now());
        // Milliseconds are truncated, so under 1 ms left counts as passed. With 1.7 ms left, left
        // is 1 and the poll waits 2 ms.
        if (left.count() <= 0)
            return -1;
        // Rounded up, so that the deadline has passed when the poll ends.
        const int ready = ::poll(polled.data(), static_cast<nfds_t>(polled.size()),
                                 static_cast<int>(std::min<long long>(left.count() + 1, 60000)));
        // On EINTR the loop polls again with a fresh remainder. Any other poll error ends the wait
        // as if the deadline had passed.
        if (ready < 0 && errno != EINTR)
            return -1;
        for (int i = 0; ready > 0 && i < count; ++i) {
            if (polled[i].revents != 0)
                return i;
        }
    }
}

TFinding TServerQuestion::AskLocal(const QByteArray &path)
{
    sockaddr_un address;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // sun_path must keep its terminating zero, which memset supplied, so a path exactly as long as
    // sun_path is refused.
    if (static_cast<size_t>(path.size()) >= sizeof(address.sun_path))
        return Found(TVerdict::Failed, ENAMETOOLONG);
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    TDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.Get() < 0)
        return Found(TVerdict::Failed, errno);
    for (;;) {
        if (::connect(socket.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0)
            return Exchange(socket, "localhost");
        const int error = errno;
        // ENOENT means no socket file, and ECONNREFUSED means a file with nothing listening; both
        // are treated as no server.
        if (error == ENOENT || error == ECONNREFUSED)
            return Found(TVerdict::NoServer, error);
        if (error != EAGAIN && error != EINTR)
            return Found(TVerdict::Failed, error);
        // The server takes no connection: its queue of them is full, as
        // that of a server that stopped answering fills up.
        const auto retry = std::min(FDeadline, TClock::now() + std::chrono::milliseconds(kFullQueueRetryMs));
        if (Wait(nullptr, 0, 0, retry) == -2)
            return Found(TVerdict::Stopped);
        // Once the deadline is reached, no further connect is tried.
        if (TClock::now() >= FDeadline)
            return Found(TVerdict::NoAnswer);
    }
}

TFinding TServerQuestion::AskHost(const QByteArray &host, int port)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_UNSPEC;
    // No AI_ADDRCONFIG: a machine with no network but its loopback must
    // still find "localhost".
    hints.ai_socktype = SOCK_STREAM;
    // An address of IPv6 is written in brackets, as in a URL.
    const bool bracketed = host.startsWith('[') && host.endsWith(']');
    // For example, "[::1]" is looked up as "::1".
    const QByteArray name = bracketed ? host.mid(1, host.size() - 2) : host;
    addrinfo *list = nullptr;
    const int looked = ::getaddrinfo(name.constData(), QByteArray::number(port).constData(), &hints, &list);
    if (looked != 0) {
        // EAI_SYSTEM leaves its reason in errno; other codes are described by gai_strerror.
        if (looked == EAI_SYSTEM)
            return Found(TVerdict::Failed, errno);
        return {TVerdict::Failed, QString::fromLocal8Bit(::gai_strerror(looked)), {}};
    }
    // The found addresses are collected whatever the verdict, with duplicates and empty texts
    // dropped.
    TFinding finding = AskAddresses(list, host, bracketed, port);
    // What the print server's connections may be told by.
    for (const addrinfo *a = list; a; a = a->ai_next) {
        const QByteArray address = ThreadWaits::AddressText(a->ai_addr);
        if (!address.isEmpty() && !finding.Addresses.contains(address))
            finding.Addresses.append(address);
    }
    ::freeaddrinfo(list);
    return finding;
}

TFinding TServerQuestion::AskAddresses(const addrinfo *list, const QByteArray &host, bool bracketed, int port)
{
    std::vector<TDescriptor> dialling;
    int firstError = 0;
    bool refused = false;
    // The first error becomes the reason, and a single refusal on any address is enough to mark
    // the host as refused.
    const auto failed = [&](int error) {
        refused = refused || error == ECONNREFUSED;
        if (firstError == 0)
            firstError = error;
    };
    // At most eight sockets are dialled; later addresses in the list are never tried.
    for (const addrinfo *a = list; a && dialling.size() < kMostAddresses; a = a->ai_next) {
        TDescriptor socket(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (socket.Get() < 0) {
            failed(errno);
            continue;
        }
        // A non-blocking connect usually reports EINPROGRESS. A socket that connects at once is
        // kept as well, since it reports POLLOUT at once.
        if (::connect(socket.Get(), a->ai_addr, a->ai_addrlen) == 0 || errno == EINPROGRESS)
            dialling.push_back(std::move(socket));
        else
            failed(errno);
    }

    // The first address to connect is asked; the others are given up.
    while (!dialling.empty()) {
        QVarLengthArray<int, kMostAddresses> fds;
        for (const TDescriptor &socket : dialling)
            fds.append(socket.Get());
        // POLLOUT marks a finished connect, whether it succeeded or failed; SO_ERROR then tells
        // which.
        const int ready = Wait(fds.constData(), static_cast<int>(fds.size()), POLLOUT, FDeadline);
        if (ready == -2)
            return Found(TVerdict::Stopped);
        if (ready == -1)
            return Found(TVerdict::NoAnswer);
        int error = 0;
        socklen_t length = sizeof(error);
        if (::getsockopt(fds[ready], SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
        if (error == 0) {
            // A host that is not bracketed but contains ':' is a raw IPv6 literal, which HTTP
            // needs in brackets. With port 631, "::1" gives "[::1]:631", "[::1]" stays
            // "[::1]:631", and "printer" gives "printer:631".
            const bool v6 = !bracketed && host.contains(':');
            const QByteArray field = (v6 ? '[' + host + ']' : host) + ':' + QByteArray::number(port);
            return Exchange(dialling[static_cast<size_t>(ready)], field);
        }
        failed(error);
        // Dropping the failed socket shifts the later indices; fds is rebuilt on the next loop, so
        // they match again.
        dialling.erase(dialling.begin() + ready);
    }
    // A refusal on any address: nothing listens there.
    return Found(refused ? TVerdict::NoServer : TVerdict::Failed, refused ? ECONNREFUSED : firstError);
}

TFinding TServerQuestion::Exchange(const TDescriptor &socket, const QByteArray &hostField)
{
    const QByteArray request = Request(hostField);
    const int fd = socket.Get();
    qsizetype sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL makes a closed peer give EPIPE here instead of raising SIGPIPE.
        const ssize_t wrote = ::send(fd, request.constData() + sent, static_cast<size_t>(request.size() - sent),
                                     MSG_NOSIGNAL);
        if (wrote >= 0) {
            sent += wrote;
            continue;
        }
        if (errno != EAGAIN && errno != EINTR)
            return Found(TVerdict::Failed, errno);
        // A full send buffer waits until the socket is writable, and the loop then sends the rest
        // from the offset in sent.
        const int ready = Wait(&fd, 1, POLLOUT, FDeadline);
        if (ready == -2)
            return Found(TVerdict::Stopped);
        if (ready == -1)
            return Found(TVerdict::NoAnswer);
    }
    for (;;) {
        const int ready = Wait(&fd, 1, POLLIN, FDeadline);
        if (ready == -2)
            return Found(TVerdict::Stopped);
        if (ready == -1)
            return Found(TVerdict::NoAnswer);
        char answer[64];
        // Only the first bytes are read; the reply's content is never parsed.
        const ssize_t got = ::recv(fd, answer, sizeof(answer), 0);
        // Any answer will do: the server is there and answers.
        if (got > 0)
            return Found(TVerdict::Answered);
        // Closed without a word.
        if (got == 0)
            return Found(TVerdict::Failed);
        // EAGAIN after a spurious wake-up, and EINTR, go back to waiting.
        if (errno != EAGAIN && errno != EINTR)
            return Found(TVerdict::Failed, errno);
    }
}
