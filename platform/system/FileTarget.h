#pragma once

#include <QFileDevice>
#include <QString>

// The names files are written under. A written file only ever takes the
// place of a regular file (a link leads to its target): never that of a
// folder, a pipe or a device, which renaming a new file over it would
// destroy (and opening a pipe would wait for a reader).
namespace FileTarget {

// Why nothing can be written under that name; '' when writing may be tried.
QString Refusal(const QString &fileName);

// The file that writing under that name changes: the end of its chain of
// links (each followed from its own folder), or the name made absolute. A
// chain that loops ends at the last link looked at.
QString FinalTarget(const QString &fileName);

// The permissions a file made now gets: read and write for everybody, less
// the process's umask.
QFileDevice::Permissions NewFilePermissions();

// Puts a complete, synced file in the place of target (a FinalTarget): it
// takes the permissions of the file it replaces, or those of a new file,
// is renamed over it, and the folder is synced so that a power loss cannot
// bring the name back without the new content. The reason of a failure, or
// '' (the temporary file is then gone).
QString PutInPlace(const QString &temporary, const QString &target);

// "Unable to write to <name>: <reason>", the one way a write that failed is
// told.
QString WriteError(const QString &fileName, const QString &reason);

// Puts the file's bytes on the disk; the reason of a failure, or ''.
QString SyncFile(const QString &fileName);

// Syncs the folder that holds the file, so that a rename into it lasts; the
// reason of a failure, or ''.
QString SyncFolder(const QString &fileName);

} // namespace FileTarget
