#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zx {

// A fixed set of names known when the program is built (the elements a reader
// reacts to), found by a perfect hash: one hash of the name picks the only
// slot it can be in, and one comparison tells whether it is that name. The
// hash seed is searched for while compiling, so a set that cannot be hashed
// without collisions, or a name given twice, fails the build.
template<std::size_t N> class XmlNameTable {
public:
    static constexpr int notFound = -1;

    consteval explicit XmlNameTable(const std::array<std::string_view, N>& names)
        : m_names(names)
    {
        for (std::size_t i = 0; i < N; ++i) {
            for (std::size_t j = i + 1; j < N; ++j) {
                if (names[i] == names[j])
                    throw "a name is in the table twice";
            }
        }
        // Most name sets are told apart by their length and four of their
        // letters, which hash quicker than every letter.
        m_wholeNames = !samplesDiffer(names);
        for (int attempt = 0; attempt < 2; ++attempt) {
            for (std::uint32_t seed = 1; seed < kSeedLimit; ++seed) {
                if (place(seed))
                    return;
            }
            if (m_wholeNames)
                break;
            m_wholeNames = true;
        }
        throw "no seed hashes the names without a collision";
    }

    // The position of the name in the list the table was built from, or
    // notFound for any other text.
    constexpr int indexOf(std::string_view name) const
    {
        std::uint16_t entry = m_slots[slotOf(m_seed, m_wholeNames, name)];
        if (entry == 0 || !same(m_names[entry - 1], name))
            return notFound;
        return entry - 1;
    }

    constexpr std::string_view nameAt(std::size_t index) const { return m_names[index]; }
    static constexpr std::size_t size() { return N; }

    // The slot a text hashes to: tests use it to find texts that share a
    // known name's slot.
    constexpr std::size_t slotOf(std::string_view name) const { return slotOf(m_seed, m_wholeNames, name); }
    // Whether the table hashes every letter of a name (a set that its
    // lengths and sampled letters cannot tell apart) or only those.
    constexpr bool hashesWholeNames() const { return m_wholeNames; }
    static constexpr std::size_t slotCount() { return kSlots; }

private:
    // Eight slots per name keep the seed search short.
    static constexpr std::size_t kSlots = std::bit_ceil(N * 8 < 16 ? std::size_t(16) : N * 8);
    static constexpr std::uint32_t kSeedLimit = 100000;
    static_assert(N < 0xffff, "slots hold 16-bit entries");

    // Element names are a few letters: comparing them in place is quicker
    // than calling the library's comparison.
    static constexpr bool same(std::string_view known, std::string_view name)
    {
        if (known.size() != name.size())
            return false;
        for (std::size_t i = 0; i < known.size(); ++i) {
            if (known[i] != name[i])
                return false;
        }
        return true;
    }

    // The length and the first two and last two letters of a name.
    static constexpr std::uint64_t sample(std::string_view name)
    {
        std::size_t n = name.size();
        if (n == 0)
            return 0;
        auto at = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])); };
        std::size_t second = n > 1 ? 1 : 0;
        std::size_t beforeLast = n > 1 ? n - 2 : 0;
        return at(0) | at(second) << 8 | at(beforeLast) << 16 | at(n - 1) << 24 | static_cast<std::uint64_t>(n) << 32;
    }

    static constexpr bool samplesDiffer(const std::array<std::string_view, N>& names)
    {
        for (std::size_t i = 0; i < N; ++i) {
            for (std::size_t j = i + 1; j < N; ++j) {
                if (sample(names[i]) == sample(names[j]))
                    return false;
            }
        }
        return true;
    }

    static constexpr std::size_t slotOf(std::uint32_t seed, bool wholeNames, std::string_view name)
    {
        std::uint32_t hash = 0;
        if (wholeNames) {
            hash = seed * 0x9e3779b9u ^ static_cast<std::uint32_t>(name.size());
            for (char c : name)
                hash = (hash ^ static_cast<unsigned char>(c)) * 0x01000193u;
        } else {
            std::uint64_t mixed = (sample(name) ^ seed * 0x9e3779b97f4a7c15ull) * 0xbf58476d1ce4e5b9ull;
            hash = static_cast<std::uint32_t>(mixed >> 32);
        }
        hash ^= hash >> 16;
        return hash & (kSlots - 1);
    }

    consteval bool place(std::uint32_t seed)
    {
        std::array<std::uint16_t, kSlots> slots {};
        for (std::size_t i = 0; i < N; ++i) {
            std::size_t slot = slotOf(seed, m_wholeNames, m_names[i]);
            if (slots[slot] != 0)
                return false;
            slots[slot] = static_cast<std::uint16_t>(i + 1);
        }
        m_slots = slots;
        m_seed = seed;
        return true;
    }

    std::array<std::string_view, N> m_names;
    // Index + 1 of the name in each slot; 0 for an empty slot.
    std::array<std::uint16_t, kSlots> m_slots {};
    std::uint32_t m_seed { 0 };
    bool m_wholeNames { false };
};

} // namespace zx
