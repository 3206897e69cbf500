#pragma once

#include "DateTime.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The four-part version of an executable file; all zero when none could be
// read. The field order is that of the platform's version words, low word
// first: "a.b.c.d" is Major a, Minor b, Release c, Build d.
struct TFileVersion
{
    quint16 Minor = 0;
    quint16 Major = 0;
    quint16 Build = 0;
    quint16 Release = 0;
};

// What the program learns about files on disk. Failures give empty or zero
// results; nothing is reported.
namespace uFileCommon {

// The file version stored in the executable file FileName; zeros for a
// missing file or a file without one.
void GetFileVersion(const QString &fileName, TFileVersion &version);
// "Major.Minor.Release.Build", "0.0.0.0" when there is no version.
QString GetFileVersionString(const QString &fileName);

// Appends to list the full names of the entries of dir that match mask ('*'
// and '?', letter case ignored), directories included, hidden entries (names
// starting with '.') not; with recursive, then those of every subdirectory,
// hidden ones included, depth first. A name the list already holds, in any
// letter case, is not added again. A null list or an empty dir does nothing.
void FindFiles(QStringList *list, const QString &dir, const QString &mask, bool recursive);

// A time stamp of the file in local time with two-second resolution: kind 0
// the creation time (the change time where the file system keeps none), 2
// the last access, any other the last write; 0 when the file is not found.
TDateTime GetFileDateTime(const QString &fileName, quint8 kind);

} // namespace uFileCommon
