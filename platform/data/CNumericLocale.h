#pragma once

#include <locale.h>

// The C library writes and reads numbers after LC_NUMERIC, which Qt sets from
// the user's environment, so under a German or French locale printf writes
// "0,7". A file format wants "0.7" whatever the user's locale, so a library
// that writes one (libxlsxwriter) is called under this guard: while it lives
// the calling thread's numbers are those of the C locale. The thread's other
// categories, the process locale that Qt and the cell texts follow, and every
// other thread stay as they were.
class TCNumericLocale
{
public:
    TCNumericLocale() noexcept;
    ~TCNumericLocale();
    TCNumericLocale(const TCNumericLocale &) = delete;
    TCNumericLocale &operator=(const TCNumericLocale &) = delete;

    // False when the thread's numbers could not be switched (out of memory)
    // and do not have a '.' point already.
    bool Held() const { return FHeld; }

    // True when numbers the C library formats on the calling thread come out
    // with a '.' for their point.
    static bool InEffect();

private:
    locale_t FLocale = locale_t();
    locale_t FPrevious = locale_t();
    bool FHeld = false;
};
