/*
 * Computes MD5 and CRC-32 checksums, makes random identifiers, and converts text to and from
 * Base64 and percent-encoding. GLib does the digest, Base64, UUID and escaping work; the CRC, the
 * strict Base64 check and percent decoding are written out here. The functions can be called in
 * any order, and the path-segment encoder hands ordinary text to the query encoder. The CRC table
 * is the only state kept between calls.
 */
#include "platform/foundation/Crypto.h"

#include "platform/base/GLibHandles.h"
#include "platform/base/Utf8.h"

#include <glib.h>

#include <array>

namespace zx {

namespace {

    // Each entry is what eight one-bit steps, low bit first, make of one byte value, so that crc32
    // needs a single lookup per byte. For n = 128, seven shifts bring the bit down to 1 and the
    // eighth step gives 0xEDB88320.
    std::array<std::uint32_t, 256> makeCrcTable()
    {
        std::array<std::uint32_t, 256> table {};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }

    bool isBase64Digit(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    }

    // GLib's decoder skips what is not in the alphabet; the texts we decode
    // (tide series) must be refused whole when they are damaged.
    bool isStrictBase64(std::string_view text)
    {
        if (text.size() % 4 != 0)
            return false;
        std::size_t padding = 0;
        // Takes off two '=' at most: a third, as in "Z===", stays among the digits and is refused
        // by the loop below.
        while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
            ++padding;
        std::string_view digits = text.substr(0, text.size() - padding);
        if (padding > 0 && digits.size() % 4 < 2)
            return false;
        for (char c : digits) {
            if (!isBase64Digit(c))
                return false;
        }
        return true;
    }

} // namespace

std::string md5Hash(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    GLibString hex(g_compute_checksum_for_data(
        G_CHECKSUM_MD5, reinterpret_cast<const guchar*>(text.data()), static_cast<gsize>(text.size())));
    return hex ? std::string(hex.get()) : std::string();
}

std::string base64Encode(std::string_view bytes)
{
    GLibString text(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
    return text ? std::string(text.get()) : std::string();
}

std::optional<std::string> base64Decode(std::string_view text)
{
    if (!isStrictBase64(text))
        return std::nullopt;
    // The copy is decoded in place: four digits give at most three bytes, so the result fits, and
    // the resize cuts off what is left of the text.
    std::string decoded(text);
    gsize length = 0;
    g_base64_decode_inplace(decoded.data(), &length);
    decoded.resize(length);
    return decoded;
}

std::uint32_t crc32(std::string_view bytes)
{
    static const auto table = makeCrcTable();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string uuidString()
{
    GLibString random(g_uuid_string_random());
    GLibString upper(g_ascii_strup(random.get(), -1));
    return upper.get();
}

std::string percentEncodeQuery(std::string_view text)
{
    GLibString escaped(g_uri_escape_bytes(reinterpret_cast<const guint8*>(text.data()), text.size(), nullptr));
    return escaped.get();
}

std::string percentEncodePathSegment(std::string_view text)
{
    // Dots are unreserved, so percentEncodeQuery would let ".." through unchanged. "../x" needs no
    // such care, since its slash becomes %2F.
    if (!text.empty() && text.find_first_not_of('.') == std::string_view::npos) {
        std::string dots;
        for (std::size_t i = 0; i < text.size(); ++i)
            dots += "%2E";
        return dots;
    }
    return percentEncodeQuery(text);
}

std::string percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0
            && hexDigitValue(text[i + 2]) >= 0) {
            // A decoded byte is not looked at again: "%2541" gives "%41", not "A".
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace zx
