/*
 * Fills the resource's sections from its INI file on load: each file section becomes a section of
 * key-value pairs split at the first '='.
 */
#include "uIniResource.h"

#include "IniFile.h"

#include <QFileInfo>

void TIniResource::DoLoad()
{
    TAbstractResource::DoLoad();
    // A missing name, or a path that is not a regular file, ends the load after the base step with
    // no sections added.
    if (FileName().isEmpty() || !QFileInfo(FileName()).isFile())
        return;

    TResourceSections &sections = GetSections();
    const TIniFile ini(FileName());
    for (const TIniFile::SectionValues &read : ini.ReadAllSectionValues()) {
        TResourceSection section;
        for (const QString &entry : read.values) {
            // The reader splits at the first '=', so a key never holds one.
            const qsizetype equals = entry.indexOf(u'=');
            if (equals < 0)
                continue;
            section.insert(entry.left(equals), entry.mid(equals + 1));
        }
        sections.insert(read.name, std::move(section));
    }
}
