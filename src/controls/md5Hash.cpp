#include "controls/md5Hash.h"

#include "platform/foundation/Crypto.h"

std::string md5Hash(std::string_view text)
{
    // The text ends at its first zero byte, as a C string would.
    auto end = text.find('\0');
    return zx::md5Hex(text.substr(0, end));
}
