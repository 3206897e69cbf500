#pragma once

#include <QString>
#include <QtGlobal>

// The four-part file version that the build stores in an executable (see
// quorvel_embed_version in cmake/Quorvel.cmake), read back from the file on
// disk: an ELF section ".quorvel_version" of 12 bytes, the tag "QVER" and
// then major, minor, release and build as little-endian 16-bit numbers.
namespace VersionResource {

struct Parts
{
    quint16 major = 0;
    quint16 minor = 0;
    quint16 release = 0;
    quint16 build = 0;
};

// False, with parts untouched, when the file is missing, no ELF file, damaged
// or without the section.
bool Read(const QString &fileName, Parts &parts);

} // namespace VersionResource
