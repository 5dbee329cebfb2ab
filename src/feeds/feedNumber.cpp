/*
 * Passes the texts that the direct path turns down to the general readers.
 */
#include "feeds/feedNumber.h"

#include "platform/base/Numbers.h"

int32_t feedNumber::generalInteger(std::string_view text)
{
    return zx::intValue(text);
}

double feedNumber::generalDecimal(std::string_view text)
{
    return zx::doubleValue(text);
}
