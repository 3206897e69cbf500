#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The program's error type: a user-facing message, reported by whoever
// handles the user action that raised it.
class Exception : public std::exception
{
public:
    explicit Exception(QString message)
        : FMessage(std::move(message)), FUtf8(FMessage.toUtf8())
    {
    }

    const QString &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};
