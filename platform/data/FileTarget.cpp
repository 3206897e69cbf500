/*
 * Explains why a name cannot take a written file: it is an existing folder or other non-regular
 * file, or its last part is longer than NAME_MAX bytes once encoded.
 */
#include "FileTarget.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace FileTarget {

QString Refusal(const QString &fileName)
{
    struct stat info;
    // stat follows links, and a name that does not exist goes straight to the length check.
    if (::stat(QFile::encodeName(fileName).constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return QStringLiteral("it is a folder");
        if (!S_ISREG(info.st_mode))
            return QStringLiteral("it is not a regular file");
    }
    if (QFile::encodeName(QFileInfo(fileName).fileName()).size() > NAME_MAX)
        return QString::fromLocal8Bit(std::strerror(ENAMETOOLONG));
    return QString();
}

} // namespace FileTarget
