#pragma once

#include <QString>

// Where the running program lives. "Config.ini" and "language/" sit beside
// the executable; tests point this at a temporary folder so that they never
// touch a real settings file.
namespace ProcessPaths {

// Full path of the running executable (from /proc/self/exe).
QString ExecutableFile();
// Folder of ExecutableFile(), without a trailing '/'.
QString ApplicationDir();

// Tests only: pretend the executable is the given file; an empty text restores
// the real one.
void SetExecutableFileForTesting(const QString &file);

} // namespace ProcessPaths
