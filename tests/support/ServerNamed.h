#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cups/cups.h>

// libcups pointed at another print server ("host:port", or a socket's path)
// for as long as it lives.
class TServerNamed
{
public:
    explicit TServerNamed(const QByteArray &server) : FOld(qgetenv("CUPS_SERVER"))
    {
        qputenv("CUPS_SERVER", server);
        cupsSetServer(nullptr);
    }
    ~TServerNamed()
    {
        if (FOld.isNull())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", FOld);
        cupsSetServer(nullptr);
    }
    TServerNamed(const TServerNamed &) = delete;
    TServerNamed &operator=(const TServerNamed &) = delete;

private:
    QByteArray FOld;
};
