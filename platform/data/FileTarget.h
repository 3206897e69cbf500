#pragma once

#include <QString>

// The names files are written under. A written file only ever takes the
// place of a regular file (a link leads to its target): never that of a
// folder, a pipe or a device, which renaming a new file over it would
// destroy (and opening a pipe would wait for a reader).
namespace FileTarget {

// Why nothing can be written under that name; '' when writing may be tried.
QString Refusal(const QString &fileName);

} // namespace FileTarget
