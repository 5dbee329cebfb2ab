#include "feeds/FeedCacheName.h"

#include "platform/foundation/Crypto.h"

namespace {

constexpr std::string_view kIndexSuffix = ".idx";
constexpr std::string_view kMapSuffix = "-map";
constexpr std::string_view kLongLead = "%%";
constexpr std::string_view kLayerNames[]
    = { "sst1", "air1", "tide1", "goes1", "quakes1", "wxmap1", "ridge1", "alerts1" };

// Room for the longest ending the cache adds ("-map.idx", or "." and a
// session) within the 200 bytes a name may have.
constexpr std::size_t kLongestCode = 150;
constexpr std::size_t kLongestSession = 40;

// Writes the first letter of every layer name in an escaped name %XX.
void escapeLayerNames(std::string& name)
{
    for (std::string_view layer : kLayerNames) {
        for (auto at = name.find(layer); at != std::string::npos; at = name.find(layer, at)) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            auto byte = static_cast<unsigned char>(name[at]);
            name.replace(at, 1, { '%', kHex[byte >> 4], kHex[byte & 0xf] });
        }
    }
}

bool needsEscape(unsigned char c)
{
    return c == '%' || c == '.' || c == '/' || c < 0x20 || c == 0x7f;
}

std::string escaped(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (!needsEscape(byte)) {
            out += c;
            continue;
        }
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
    return out;
}

bool endsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Where a long name may be cut: never inside a %XX nor a UTF-8 sequence.
std::size_t cutPoint(std::string_view text, std::size_t limit)
{
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    for (std::size_t back = 1; back <= 2 && back <= end; ++back) {
        if (text[end - back] == '%')
            return end - back;
    }
    return end;
}

} // namespace

std::string FeedCacheName::written(std::string_view text, std::size_t longest, bool apartFromLayers)
{
    std::string name = escaped(text);
    if (apartFromLayers)
        escapeLayerNames(name);
    // The '-' of a final "-map" is written, so that the map copy of one code
    // is never the data of another.
    if (endsWith(name, kMapSuffix))
        name.replace(name.size() - kMapSuffix.size(), 1, "%2D");
    if (name.empty())
        return std::string(kLongLead);
    if (name.size() <= longest)
        return name;
    // md5Hash stops at a NUL byte; hashing the Base64 form lets the whole code count.
    std::string digest = zx::md5Hash(zx::base64Encode(text));
    std::size_t kept = longest - kLongLead.size() - digest.size();
    return name.substr(0, cutPoint(name, kept)) + std::string(kLongLead) + digest;
}

bool FeedCacheName::isLayerName(std::string_view name)
{
    for (std::string_view layer : kLayerNames) {
        if (name.find(layer) != std::string_view::npos)
            return true;
    }
    return false;
}

std::string FeedCacheName::layerData(std::string_view name)
{
    return written(name, kLongestCode);
}

std::string FeedCacheName::layerIndex(std::string_view name)
{
    return layerData(name) + std::string(kIndexSuffix);
}

std::string FeedCacheName::data(std::string_view code)
{
    return written(code, kLongestCode, true);
}

std::string FeedCacheName::index(std::string_view code)
{
    return data(code) + std::string(kIndexSuffix);
}

std::string FeedCacheName::mapData(std::string_view code)
{
    return data(code) + std::string(kMapSuffix);
}

std::string FeedCacheName::mapIndex(std::string_view code)
{
    return mapData(code) + std::string(kIndexSuffix);
}

std::string FeedCacheName::pending(std::string_view code, std::string_view sessionID)
{
    std::string session = written(sessionID, kLongestSession);
    // A session named "idx" would make the index's name.
    if (session == kIndexSuffix.substr(1))
        session = "%69dx";
    return data(code) + "." + session;
}
