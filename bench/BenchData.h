#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>

#include <unistd.h>

// What the data view benchmarks share: readings as a file brings them, and
// the memory the process holds.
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

// The process's resident memory.
inline double ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace BenchData
