#include "CNumericLocale.h"

#include <langinfo.h>

#include <cstring>

TCNumericLocale::TCNumericLocale() noexcept
{
    FPrevious = uselocale(locale_t());
    // A copy of what the thread uses now (also when that is the process
    // locale), with only its numbers replaced.
    const locale_t current = duplocale(FPrevious);
    if (current != locale_t()) {
        FLocale = newlocale(LC_NUMERIC_MASK, "C", current);
        if (FLocale == locale_t())
            freelocale(current);
        else
            uselocale(FLocale);
    }
    FHeld = FLocale != locale_t() || InEffect();
}

TCNumericLocale::~TCNumericLocale()
{
    if (FLocale == locale_t())
        return;
    uselocale(FPrevious);
    freelocale(FLocale);
}

bool TCNumericLocale::InEffect()
{
    return std::strcmp(nl_langinfo(RADIXCHAR), ".") == 0;
}
