/*
 * Gives the running executable's path and folder, taking the path from a process-wide override
 * when one is set and otherwise from the /proc/self/exe link.
 */
#include "ProcessPaths.h"

#include <QFileInfo>

namespace {
// The override is empty until SetExecutableFileForTesting sets it.
QString &Override()
{
    static QString value;
    return value;
}
} // namespace

namespace ProcessPaths {

QString ExecutableFile()
{
    if (!Override().isEmpty())
        return Override();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString ApplicationDir()
{
    // absolutePath drops the file name.
    return QFileInfo(ExecutableFile()).absolutePath();
}

void SetExecutableFileForTesting(const QString &file)
{
    Override() = file;
}

} // namespace ProcessPaths
