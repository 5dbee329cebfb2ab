#include "platform/foundation/PlistNesting.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <plist/plist.h>
#include <utility>
#include <vector>

namespace zx {

namespace {

    // The last 32 bytes of a binary document: sizes, the object count, the
    // root object and where the table of object offsets starts.
    constexpr std::size_t kTrailerSize = 32;
    constexpr std::size_t kHeaderSize = 8;

    // Markers (high half of an object's first byte) of the objects that hold
    // references: array, ordered set, set, dictionary (keys, then values).
    constexpr unsigned kArrayMarker = 0xA, kOrderedSetMarker = 0xB, kSetMarker = 0xC, kDictMarker = 0xD;
    // A count of 15 or more follows the marker as an integer object.
    constexpr unsigned kCountFollows = 0xF;
    constexpr unsigned kIntegerMarker = 0x1;
    constexpr unsigned kLargestIntegerPower = 3;

    // A big-endian unsigned number of `size` bytes at `at`; nullopt outside the bytes.
    std::optional<std::uint64_t> bigEndian(std::string_view bytes, std::uint64_t at, std::uint64_t size)
    {
        if (size == 0 || size > 8 || at > bytes.size() || size > bytes.size() - at)
            return std::nullopt;
        std::uint64_t value = 0;
        for (std::uint64_t i = 0; i < size; ++i)
            value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
        return value;
    }

    // The object graph of a binary document, read only as far as nesting needs.
    class BinaryGraph {
    public:
        struct References {
            bool container { false };
            std::uint64_t first { 0 }; // where the references start
            std::uint64_t count { 0 };
        };

        explicit BinaryGraph(std::string_view bytes)
            : m_bytes(bytes)
        {
            if (bytes.size() < kHeaderSize + kTrailerSize)
                return;
            std::uint64_t trailer = bytes.size() - kTrailerSize;
            m_offsetSize = static_cast<std::uint8_t>(bytes[trailer + 6]);
            m_referenceSize = static_cast<std::uint8_t>(bytes[trailer + 7]);
            m_count = bigEndian(bytes, trailer + 8, 8).value_or(0);
            m_root = bigEndian(bytes, trailer + 16, 8).value_or(0);
            m_table = bigEndian(bytes, trailer + 24, 8).value_or(0);
            bool sizes = m_offsetSize >= 1 && m_offsetSize <= 8 && m_referenceSize >= 1 && m_referenceSize <= 8;
            bool table = m_table >= kHeaderSize && m_table <= trailer && m_count <= (trailer - m_table) / m_offsetSize;
            m_valid = sizes && table && m_root < m_count;
        }

        bool valid() const { return m_valid; }
        std::uint64_t count() const { return m_count; }
        std::uint64_t root() const { return m_root; }

        // What the object refers to; nullopt when it lies outside the document.
        std::optional<References> references(std::uint64_t object) const
        {
            auto offset = bigEndian(m_bytes, m_table + object * m_offsetSize, m_offsetSize);
            if (!offset || *offset < kHeaderSize || *offset >= m_table)
                return std::nullopt;
            auto marker = static_cast<std::uint8_t>(m_bytes[*offset]);
            unsigned kind = marker >> 4;
            if (kind != kArrayMarker && kind != kOrderedSetMarker && kind != kSetMarker && kind != kDictMarker)
                return References {};
            References found { true, *offset + 1, marker & 0xFu };
            if (found.count == kCountFollows) {
                auto countMarker = bigEndian(m_bytes, found.first, 1);
                if (!countMarker || (*countMarker >> 4) != kIntegerMarker
                    || (*countMarker & 0xF) > kLargestIntegerPower)
                    return std::nullopt;
                std::uint64_t size = std::uint64_t { 1 } << (*countMarker & 0xF);
                auto count = bigEndian(m_bytes, found.first + 1, size);
                if (!count)
                    return std::nullopt;
                found.count = *count;
                found.first += 1 + size;
            }
            std::uint64_t room = m_bytes.size() - found.first;
            std::uint64_t perEntry = kind == kDictMarker ? 2 * m_referenceSize : m_referenceSize;
            if (found.count > room / perEntry)
                return std::nullopt;
            found.count *= kind == kDictMarker ? 2 : 1;
            return found;
        }

        std::optional<std::uint64_t> reference(const References& references, std::uint64_t index) const
        {
            auto object = bigEndian(m_bytes, references.first + index * m_referenceSize, m_referenceSize);
            if (!object || *object >= m_count)
                return std::nullopt;
            return object;
        }

    private:
        std::string_view m_bytes;
        bool m_valid { false };
        std::uint8_t m_offsetSize { 0 };
        std::uint8_t m_referenceSize { 0 };
        std::uint64_t m_count { 0 };
        std::uint64_t m_root { 0 };
        std::uint64_t m_table { 0 };
    };

    bool isContainer(plist_t node)
    {
        auto type = plist_get_node_type(node);
        return type == PLIST_ARRAY || type == PLIST_DICT;
    }

    // The values a container holds (a dictionary's keys are no nodes of their own here).
    std::vector<plist_t> childrenOf(plist_t node)
    {
        std::vector<plist_t> children;
        if (plist_get_node_type(node) == PLIST_ARRAY) {
            std::uint32_t count = plist_array_get_size(node);
            for (std::uint32_t i = 0; i < count; ++i)
                children.push_back(plist_array_get_item(node, i));
            return children;
        }
        if (plist_get_node_type(node) != PLIST_DICT)
            return children;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (plist_t item = nullptr; iter;) {
            char* key = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            std::free(key);
            if (!item)
                break;
            children.push_back(item);
        }
        std::free(iter);
        return children;
    }

    bool holdsNodes(plist_t node)
    {
        switch (plist_get_node_type(node)) {
        case PLIST_ARRAY:
            return plist_array_get_size(node) > 0;
        case PLIST_DICT:
            return plist_dict_get_size(node) > 0;
        default:
            return false;
        }
    }

    // The first child of node that holds more nodes, or nullptr.
    plist_t branchOf(plist_t node)
    {
        if (plist_get_node_type(node) == PLIST_ARRAY) {
            std::uint32_t count = plist_array_get_size(node);
            for (std::uint32_t i = 0; i < count; ++i) {
                if (plist_t item = plist_array_get_item(node, i); holdsNodes(item))
                    return item;
            }
            return nullptr;
        }
        plist_t branch = nullptr;
        plist_dict_iter iter = nullptr;
        if (plist_get_node_type(node) == PLIST_DICT)
            plist_dict_new_iter(node, &iter);
        while (iter && !branch) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            std::free(key);
            if (!item)
                break;
            if (holdsNodes(item))
                branch = item;
        }
        std::free(iter);
        return branch;
    }

    // Frees a child whose own children hold nothing, so that plist_free goes one level down.
    void removeShallowChild(plist_t parent, plist_t child)
    {
        if (plist_get_node_type(parent) == PLIST_ARRAY) {
            plist_array_item_remove(child);
            return;
        }
        char* key = nullptr;
        plist_dict_get_item_key(child, &key);
        if (key)
            plist_dict_remove_item(parent, key);
        std::free(key);
    }

    // Markup that holds no elements, from its opening to its end.
    struct Markup {
        std::string_view open;
        std::string_view close;
    };
    constexpr Markup kMarkupWithoutElements[] = {
        { "<!--", "-->" },
        { "<![CDATA[", "]]>" },
        { "<?", "?>" },
    };

    // Where a declaration ("<!DOCTYPE plist ...>", with its internal subset in
    // brackets) that starts at `at` ends.
    std::size_t declarationEnd(std::string_view text, std::size_t at)
    {
        std::size_t end = text.find_first_of("[>", at);
        if (end == std::string_view::npos || text[end] == '>')
            return end;
        end = text.find(']', end);
        return end == std::string_view::npos ? end : text.find('>', end);
    }

    // Where the markup at `at` ends, and whether it opens an element that is not empty.
    std::pair<std::size_t, bool> markupAt(std::string_view text, std::size_t at)
    {
        std::string_view rest = text.substr(at);
        for (const Markup& markup : kMarkupWithoutElements) {
            if (!rest.starts_with(markup.open))
                continue;
            std::size_t end = text.find(markup.close, at + markup.open.size());
            return { end == std::string_view::npos ? end : end + markup.close.size() - 1, false };
        }
        if (rest.starts_with("<!"))
            return { declarationEnd(text, at), false };
        // A tag ends at its first '>', even inside quotes, and one with quotes
        // is never taken for empty: where a reader sees quotes differently, the
        // scan counts more levels than it, never fewer.
        std::size_t end = text.find('>', at);
        if (end == std::string_view::npos)
            return { end, false };
        std::string_view tag = text.substr(at, end - at + 1);
        bool empty = tag.ends_with("/>") && tag.find_first_of("\"'") == std::string_view::npos;
        return { end, !tag.starts_with("</") && !empty };
    }

} // namespace

PlistNesting::Verdict PlistNesting::xml(std::string_view document, int levels)
{
    // The plist element around the containers and a value in the deepest one.
    const int elementLevels = levels + 2;
    int depth = 0;
    for (std::size_t at = document.find('<'); at != std::string_view::npos; at = document.find('<', at)) {
        auto [end, opens] = markupAt(document, at);
        // Cut short: the reader refuses it, having gone no deeper than this.
        if (end == std::string_view::npos)
            return Verdict::Within;
        if (opens && ++depth > elementLevels)
            return Verdict::TooDeep;
        if (document.substr(at).starts_with("</"))
            depth = std::max(depth - 1, 0);
        at = end + 1;
    }
    return Verdict::Within;
}

PlistNesting::Verdict PlistNesting::binary(std::string_view document, int levels, std::uint64_t values)
{
    BinaryGraph graph(document);
    if (!graph.valid())
        return Verdict::Unreadable;
    // Each object once known: the containers on its longest chain, and the
    // values it expands to (itself and every copy below it), counted from
    // the deepest objects up.
    constexpr int kUnknown = -1;
    std::vector<int> height(graph.count(), kUnknown);
    std::vector<std::uint64_t> expanded(graph.count(), 0);
    struct Frame {
        std::uint64_t object;
        BinaryGraph::References references;
        std::uint64_t next { 0 };
        int tallest { 0 };
        std::uint64_t below { 0 };
    };
    std::vector<Frame> path;
    auto enter = [&](std::uint64_t object) -> std::optional<Verdict> {
        auto references = graph.references(object);
        if (!references)
            return Verdict::Unreadable;
        if (!references->container) {
            height[object] = 0;
            expanded[object] = 1;
            return std::nullopt;
        }
        // A cycle comes back here too, and so is refused as too deep.
        if (path.size() >= static_cast<std::size_t>(levels))
            return Verdict::TooDeep;
        path.push_back({ object, *references });
        return std::nullopt;
    };
    // Adds a child's values to its container's; past the limit the count
    // stops, so that it cannot wrap around.
    auto count = [&](Frame& frame, std::uint64_t child) {
        frame.tallest = std::max(frame.tallest, height[child]);
        frame.below += expanded[child];
        return frame.below < values;
    };
    if (auto verdict = enter(graph.root()))
        return *verdict;
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next == frame.references.count) {
            int own = frame.tallest + 1;
            if (own > levels)
                return Verdict::TooDeep;
            height[frame.object] = own;
            expanded[frame.object] = frame.below + 1;
            std::uint64_t object = frame.object;
            path.pop_back();
            if (!path.empty() && !count(path.back(), object))
                return Verdict::TooManyValues;
            continue;
        }
        auto child = graph.reference(frame.references, frame.next++);
        if (!child)
            return Verdict::Unreadable;
        if (height[*child] != kUnknown) {
            if (!count(frame, *child))
                return Verdict::TooManyValues;
            continue;
        }
        if (auto verdict = enter(*child))
            return *verdict;
        if (height[*child] == 0 && !count(frame, *child))
            return Verdict::TooManyValues;
    }
    return expanded[graph.root()] <= values ? Verdict::Within : Verdict::TooManyValues;
}

bool PlistNesting::treeWithin(void* root, int levels)
{
    // Level by level: no stack grows with the depth.
    std::vector<plist_t> level;
    if (root && isContainer(root))
        level.push_back(root);
    for (int depth = 0; !level.empty(); ++depth) {
        if (depth >= levels)
            return false;
        std::vector<plist_t> below;
        for (plist_t node : level) {
            for (plist_t child : childrenOf(node)) {
                if (isContainer(child))
                    below.push_back(child);
            }
        }
        level = std::move(below);
    }
    return true;
}

void PlistNesting::freeTree(void* root)
{
    if (!root)
        return;
    std::vector<plist_t> path { root };
    for (;;) {
        if (plist_t branch = branchOf(path.back())) {
            path.push_back(branch);
            continue;
        }
        if (path.size() == 1)
            break;
        plist_t shallow = path.back();
        path.pop_back();
        removeShallowChild(path.back(), shallow);
    }
    plist_free(root);
}

} // namespace zx
