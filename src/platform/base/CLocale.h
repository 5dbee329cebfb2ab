#pragma once

#include <locale.h>

namespace zx {

// The "C" locale, made once for the whole program: reals written and read
// under it keep their '.' on every thread, whatever the process's locale.
inline locale_t cLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace zx
