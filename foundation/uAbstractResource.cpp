/*
 * Holds the sections that a descendant's DoLoad fills, and answers lookups on them. Setting a
 * different file name calls Reload, which empties the sections, moves the load counter and then
 * calls DoLoad, so readers can tell from the counter that a reload happened.
 */
#include "uAbstractResource.h"

namespace {

// Equal but for the case of the ASCII letters A-Z.
bool SameTextAscii(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    // Only A-Z are folded, so "Data.INI" and "data.ini" match, while non-ASCII letters that differ
    // only in case stay unequal.
    auto lower = [](char16_t c) -> char16_t {
        return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
    };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a.at(i).unicode()) != lower(b.at(i).unicode()))
            return false;
    }
    return true;
}

} // namespace

TAbstractResource::TAbstractResource() = default;

TAbstractResource::~TAbstractResource() = default;

void TAbstractResource::SetFileName(const QString &value)
{
    if (SameTextAscii(value, FFileName))
        return;
    FFileName = value;
    Reload();
}

int TAbstractResource::SectionCount() const
{
    return FSections ? static_cast<int>(FSections->size()) : 0;
}

bool TAbstractResource::SectionExits(const QString &name) const
{
    return FSections && !FSections->isEmpty() && FSections->contains(name);
}

bool TAbstractResource::ValueExits(const QString &section, const QString &name) const
{
    const TResourceSection *found = GetSection(section);
    return found && !found->isEmpty() && found->contains(name);
}

const TResourceSection *TAbstractResource::GetSection(const QString &name) const
{
    if (!SectionExits(name))
        return nullptr;
    // SectionExits has just found the name, so the iterator points at a real entry.
    const auto found = FSections->constFind(name);
    return &found.value();
}

TResourceSections &TAbstractResource::GetSections()
{
    if (!FSections)
        FSections = std::make_unique<TResourceSections>();
    return *FSections;
}

void TAbstractResource::Reload()
{
    if (FSections)
        FSections->clear();
    // Moved before DoLoad, so code run during the load already sees the new count.
    ++FLoadCounter;
    DoLoad();
}
