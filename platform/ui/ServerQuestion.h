#pragma once

#include "Descriptor.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>

struct addrinfo;

// One short question to a print server (CUPS-Get-Default), on sockets of its
// own rather than through libcups, whose waits neither end at a deadline nor
// on request: every wait here ends at the deadline, or at once on Stop(),
// and a connection that fails says why. Only a host name's lookup cannot be
// stopped; Ask() returns when it does.
class TServerQuestion
{
public:
    enum class TVerdict {
        Answered, // the server answered, whatever it said
        NoServer, // nothing listens there: no socket, or the connection was refused
        Failed, // no connection, or it broke before the answer; Reason tells why
        NoAnswer, // nothing came by the deadline
        Stopped // Stop() ended the question
    };

    struct TFinding
    {
        TVerdict Verdict = TVerdict::NoAnswer;
        // The system's reason for a connection that failed or broke
        // ("No route to host"); '' where it gave none.
        QString Reason;
        // The addresses a host name was found at, as ThreadWaits gives a
        // peer's; none for a local socket, or a name not found.
        QList<QByteArray> Addresses;
    };

    TServerQuestion();
    TServerQuestion(const TServerQuestion &) = delete;
    TServerQuestion &operator=(const TServerQuestion &) = delete;

    // Asks the server on a local socket's path (`host` starting with '/'),
    // or on a host and port. Waits until the deadline at most, except for
    // the lookup of a host name.
    TFinding Ask(const QByteArray &host, int port, std::chrono::steady_clock::time_point deadline);

    // Ends a question under way, and every later one, at once; from any
    // thread.
    void Stop();

private:
    TFinding AskLocal(const QByteArray &path);
    TFinding AskHost(const QByteArray &host, int port);
    TFinding AskAddresses(const addrinfo *list, const QByteArray &host, bool bracketed, int port);
    TFinding Exchange(const TDescriptor &socket, const QByteArray &hostField);
    // Waits until one of `fds` has one of `events`; its index, -1 once
    // `until` has passed, -2 when stopped.
    int Wait(const int *fds, int count, short events, std::chrono::steady_clock::time_point until);

    const TDescriptor FWake; // an eventfd that Stop() signals
    std::atomic<bool> FStopped{false};
    std::chrono::steady_clock::time_point FDeadline; // of the question under way
};
