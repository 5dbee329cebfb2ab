#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zx {

// The MD5 digest of a text's UTF-8 bytes as 32 lower-case hexadecimal digits. It
// hashes a C string: the bytes up to the first NUL byte, because the names it makes
// (the on-disk URL cache's file names) have always been computed from NUL-terminated
// text, and existing caches must keep their names.
std::string md5Hash(std::string_view text);

// Standard Base64 with padding, no line breaks.
std::string base64Encode(std::string_view bytes);
// Strict Base64: the length must be a multiple of four, only the standard alphabet,
// '=' only as one or two final padding characters. Anything else (including white
// space) answers nullopt.
std::optional<std::string> base64Decode(std::string_view text);

// CRC-32 (IEEE 802.3, as zip and PNG use it).
std::uint32_t crc32(std::string_view bytes);

// A random (version 4) UUID as upper-case "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX".
std::string uuidString();

// Percent-encodes every byte except the unreserved characters A-Z a-z 0-9 - . _ ~,
// so the result is safe as one query key or value.
std::string percentEncodeQuery(std::string_view text);
// The same for one path segment, which must also never read as "." or "..": a
// text made only of dots has them encoded too (an empty text stays empty).
std::string percentEncodePathSegment(std::string_view text);
// Replaces every %XX (hexadecimal digits) with its byte; '+' and malformed sequences
// stay as they are.
std::string percentDecode(std::string_view text);

} // namespace zx
