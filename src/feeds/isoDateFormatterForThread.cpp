/*
 * Hands out a thread_local formatter by reference, valid until the calling thread ends.
 */
#include "feeds/isoDateFormatterForThread.h"

zx::DateFormatter& isoDateFormatterForThread()
{
    thread_local zx::DateFormatter formatter("yyyy-MM-dd'T'HH:mm:ss", zx::TimeZone::gmt(), zx::Locale("en_US_POSIX"));
    return formatter;
}
