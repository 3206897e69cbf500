#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <unistd.h>

// What the benchmarks share: readings as a file brings them, and the memory
// the process holds.
namespace BenchData {

// Readings of one a second from midnight on, as "ane" lines the live window
// writes.
inline QByteArray Readings(int count)
{
    QByteArray text;
    text.reserve(static_cast<qsizetype>(count) * 46);
    const QDateTime start(QDate(2024, 5, 1), QTime(0, 0));
    for (int i = 0; i < count; ++i) {
        const QDateTime at = start.addSecs(i);
        text += at.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + ',' +
                at.time().toString(QStringLiteral("hh:mm:ss")).toLatin1() + ',' +
                QByteArray::number((i % 2000) / 100.0 + 0.01, 'g', 15) + ",m/s,VEL,m2," +
                QByteArray::number(20 + (i % 50) / 10.0, 'f', 1) +
                ",\xC2\xB0"
                "C\r\n";
    }
    return text;
}

// A folder for the benchmark's files, removed when the process ends.
inline QTemporaryDir &Dir()
{
    static QTemporaryDir dir;
    return dir;
}

// An "ane" file of that many readings, made once per run.
inline QString ReadingsFile(int count)
{
    const QString path = Dir().filePath(QStringLiteral("readings%1.ane").arg(count));
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write(Readings(count));
    return path;
}

// The process's resident memory.
inline double ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0;
}

// The high-water mark of resident memory (VmHWM), which ResetPeakResident
// brings down to the present size.
inline double PeakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    }
    return 0;
}

// False where the kernel does not let the peak be reset.
inline bool ResetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

} // namespace BenchData
