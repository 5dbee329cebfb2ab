#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zx::fixtures {

// A binary property list of a few hundred bytes that expands to 2^depth
// values or more when read: a dictionary whose one record `key` is the first
// of `depth` arrays, each holding `copies` references to the next one, the
// deepest holding a string. Nothing in it is nested deeper than depth + 1.
inline std::string repeatedReferencesBinary(int depth, int copies = 2, std::string_view key = "ls")
{
    auto bigEndian = [](std::string& bytes, std::uint64_t value, int size) {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
            bytes += static_cast<char>((value >> shift) & 0xFF);
    };
    auto asciiString = [](std::string_view text) { return static_cast<char>(0x50 | text.size()) + std::string(text); };
    // One-byte references: the objects are the dictionary, its key, the
    // arrays and the string.
    std::vector<std::string> objects;
    objects.push_back(std::string { '\xD1', '\x01', '\x02' });
    objects.push_back(asciiString(key.substr(0, 14)));
    for (int i = 0; i < depth; ++i)
        objects.push_back(static_cast<char>(0xA0 | copies) + std::string(copies, static_cast<char>(3 + i)));
    objects.push_back(asciiString("leaf"));

    std::string bytes = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(bytes.size());
        bytes += object;
    }
    std::uint64_t table = bytes.size();
    for (auto offset : offsets)
        bigEndian(bytes, offset, 2);
    bytes += std::string(6, '\0');
    bytes += '\x02'; // offset size
    bytes += '\x01'; // reference size
    bigEndian(bytes, objects.size(), 8);
    bigEndian(bytes, 0, 8); // the root: the dictionary
    bigEndian(bytes, table, 8);
    return bytes;
}

} // namespace zx::fixtures
