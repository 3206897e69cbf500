#pragma once

#include <QString>
#include <QtGlobal>

#include <sys/types.h>

// The file being handed over, read on the hand-over's thread; it stays
// readable when its name is removed.
class THandOverFile
{
public:
    explicit THandOverFile(const QString &name);
    ~THandOverFile();
    THandOverFile(const THandOverFile &) = delete;
    THandOverFile &operator=(const THandOverFile &) = delete;

    bool IsOpen() const { return FFd >= 0; }
    qint64 Size() const;
    void Rewind() { FOffset = 0; }
    // Bytes read into the buffer, 0 at the end, -1 on an error.
    qint64 Read(char *buffer, qint64 size);
    // Why the file could not be opened or read.
    QString Error() const;

private:
    int FFd;
    int FError = 0;
    off_t FOffset = 0;
};
