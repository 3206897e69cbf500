/*
 * Keeps one process-wide lookup function and sends every Text call through it.
 */
#include "TextLookup.h"

namespace {

TextLookup::TLookup &Installed()
{
    static TextLookup::TLookup lookup;
    return lookup;
}

} // namespace

namespace TextLookup {

void SetLookup(TLookup lookup)
{
    Installed() = std::move(lookup);
}

QString Text(const QString &key, const QString &english)
{
    const TLookup &lookup = Installed();
    // An empty std::function tests false, so english comes back unchanged.
    return lookup ? lookup(key, english) : english;
}

} // namespace TextLookup
