/*
 * Checks the names files are written under and moves a finished temporary file into place. Before
 * writing, a caller asks Refusal and FinalTarget. A caller then gives PutInPlace a temporary
 * already synced with SyncFile. PutInPlace copies the target's permissions (or, for a new file,
 * the umask read from /proc), renames the temporary over the target and syncs the folder. Each
 * function returns the system's error text, '' meaning success, and WriteError wraps that text for
 * the user.
 */
#include "FileTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The umask without changing it: umask() itself can only be read by setting
// it, which would race with files made on other threads.
mode_t CurrentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // The file tells no size, so it is read to its end rather than line by line.
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // A line such as "Umask:\t0027" leaves "0027", read as octal.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask & 0777);
            }
        }
    }
    return 022;
}

} // namespace

namespace FileTarget {

QString Refusal(const QString &fileName)
{
    struct stat info;
    // stat follows links, so a link to a folder is refused as a folder; a name that does not exist
    // yet goes on to the length check.
    if (::stat(QFile::encodeName(fileName).constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return QStringLiteral("it is a folder");
        if (!S_ISREG(info.st_mode))
            return QStringLiteral("it is not a regular file");
    }
    // Only the last part of the path is measured, in encoded bytes, so a character of several
    // bytes counts each of them.
    if (QFile::encodeName(QFileInfo(fileName).fileName()).size() > NAME_MAX)
        return SystemError(ENAMETOOLONG);
    return QString();
}

QString FinalTarget(const QString &fileName)
{
    // The kernel gives up after 40 links; so do we.
    constexpr int kMaxLinks = 40;
    QFileInfo info(fileName);
    for (int link = 0; link < kMaxLinks && info.isSymLink(); ++link)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

QFileDevice::Permissions NewFilePermissions()
{
    // With umask 027 the mode is 0640: owner reads and writes, group reads, others get nothing.
    const mode_t mode = 0666 & ~CurrentUmask();
    QFileDevice::Permissions permissions;
    if (mode & S_IRUSR)
        permissions |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR)
        permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP)
        permissions |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP)
        permissions |= QFileDevice::WriteGroup;
    if (mode & S_IROTH)
        permissions |= QFileDevice::ReadOther;
    if (mode & S_IWOTH)
        permissions |= QFileDevice::WriteOther;
    return permissions;
}

QString PutInPlace(const QString &temporary, const QString &target)
{
    // The permissions are set before the rename, so the target name never shows the new content
    // with other permissions.
    QFile::setPermissions(temporary,
                          QFileInfo::exists(target) ? QFile::permissions(target) : NewFilePermissions());
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
        return SystemError(errno);
    return SyncFolder(target);
}

QString WriteError(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Unable to write to %1: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

QString SyncFile(const QString &fileName)
{
    const int descriptor = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return SystemError(errno);
    const bool synced = ::fsync(descriptor) == 0;
    // errno is saved before close, which could overwrite it.
    const int error = errno;
    ::close(descriptor);
    return synced ? QString() : SystemError(error);
}

QString SyncFolder(const QString &fileName)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return SystemError(errno);
    // Some file systems cannot sync a folder; the rename stands all the same.
    const bool failed = ::fsync(descriptor) != 0 && errno != EINVAL && errno != EROFS;
    const int error = errno;
    ::close(descriptor);
    return failed ? SystemError(error) : QString();
}

} // namespace FileTarget
