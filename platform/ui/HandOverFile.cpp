/*
 * Opens a file read-only and reads it from its own offset with pread, keeping the errno of a
 * failed open or read for Error.
 */
#include "HandOverFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

THandOverFile::THandOverFile(const QString &name)
    : FFd(::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC))
{
    FError = FFd < 0 ? errno : 0;
}

THandOverFile::~THandOverFile()
{
    if (FFd >= 0)
        ::close(FFd);
}

qint64 THandOverFile::Size() const
{
    return FFd >= 0 ? static_cast<qint64>(::lseek(FFd, 0, SEEK_END)) : 0;
}

qint64 THandOverFile::Read(char *buffer, qint64 size)
{
    qint64 read;
    do {
        // pread leaves the descriptor's position alone, so Size seeking it to the end does not
        // move reading; a read cut by a signal is retried.
        read = ::pread(FFd, buffer, static_cast<size_t>(size), FOffset);
    } while (read < 0 && errno == EINTR);
    if (read < 0)
        FError = errno;
    else
        FOffset += read;
    return read;
}

// The system's words for an error; '' for none, whose text ("Success")
// would give no reason at all.
QString THandOverFile::Error() const
{
    return FError != 0 ? QString::fromLocal8Bit(std::strerror(FError)) : QString();
}
