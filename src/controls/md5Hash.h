#pragma once

#include <string>
#include <string_view>

// The MD5 digest of a text's UTF-8 bytes up to its first zero byte, as 32
// lower-case hexadecimal digits. Names the entries of the on-disk URL cache.
std::string md5Hash(std::string_view text);
