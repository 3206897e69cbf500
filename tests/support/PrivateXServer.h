#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

// An X server of the test's own: Xvfb on the first free display, which it
// finds itself and writes back (-displayfd). A program started with
// QT_QPA_PLATFORM=xcb and DISPLAY=Display() gets real windows on it and
// window-system events as a desktop delivers them. A missing Xvfb fails the
// test: CI installs it (scripts/install-deps.sh).
class TPrivateXServer
{
public:
    TPrivateXServer() { FError = Start(); }

    ~TPrivateXServer()
    {
        if (FXvfb.state() == QProcess::NotRunning)
            return;
        FXvfb.terminate();
        if (!FXvfb.waitForFinished(10000))
            FXvfb.kill();
        FXvfb.waitForFinished(10000);
    }

    TPrivateXServer(const TPrivateXServer &) = delete;
    TPrivateXServer &operator=(const TPrivateXServer &) = delete;

    // Why the server is not there; '' when it runs.
    const QString &Error() const { return FError; }

    // ":N", for DISPLAY.
    const QString &Display() const { return FDisplay; }

private:
    QString Start()
    {
        // The display number comes back on standard output.
        FXvfb.setProcessChannelMode(QProcess::SeparateChannels);
        FXvfb.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("1280x1024x24")});
        if (!FXvfb.waitForStarted(10000))
            return QStringLiteral("Xvfb could not be started (%1); the xvfb package provides it")
                    .arg(FXvfb.errorString());
        QByteArray written;
        const QDeadlineTimer deadline(20000);
        while (!written.contains('\n')) {
            if (deadline.hasExpired() || FXvfb.state() == QProcess::NotRunning ||
                !FXvfb.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
                break;
            written += FXvfb.readAllStandardOutput();
        }
        bool isNumber = false;
        const int display = written.trimmed().toInt(&isNumber);
        if (!written.contains('\n') || !isNumber)
            return QStringLiteral("Xvfb named no display: %1")
                    .arg(QString::fromLocal8Bit(written + FXvfb.readAllStandardError()));
        FDisplay = QStringLiteral(":%1").arg(display);
        return QString();
    }

    QProcess FXvfb;
    QString FDisplay;
    QString FError;
};
