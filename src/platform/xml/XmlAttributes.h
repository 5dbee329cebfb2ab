#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace zx {

// One attribute of a start tag: its name and its value with the entities
// already replaced.
struct XmlAttribute {
    std::string_view name;
    std::string_view value;
};

// The attributes of one start tag, in document order: a flat view over the
// tokenizer's own strings, so that a start tag costs no copy of them and no
// allocation. The view, and every text it hands out, is valid only during the
// callback that received it; a reader keeps what it needs as its own strings.
//
// Start tags carry a handful of attributes, so a lookup by name is a scan.
class XmlAttributes {
public:
    using const_iterator = const XmlAttribute*;
    using iterator = const_iterator;

    XmlAttributes() = default;
    XmlAttributes(const XmlAttribute* first, std::size_t count)
        : m_first(first)
        , m_count(count)
    { }
    // Attributes spelled out in place, for an argument of a call: the list
    // lives only until the end of the full expression that holds it, which
    // is the whole call (the compiler warns that it is no longer).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winit-list-lifetime"
    XmlAttributes(std::initializer_list<XmlAttribute> attributes)
        : m_first(attributes.begin())
        , m_count(attributes.size())
    { }
#pragma GCC diagnostic pop

    bool empty() const
    {
        return m_count == 0;
    }
    std::size_t size() const
    {
        return m_count;
    }
    const_iterator begin() const
    {
        return m_first;
    }
    const_iterator end() const
    {
        return m_first + m_count;
    }

    // The value of the attribute of that name, if the tag has it.
    std::optional<std::string_view> find(std::string_view name) const
    {
        for (const XmlAttribute& attribute : *this) {
            if (attribute.name == name)
                return attribute.value;
        }
        return std::nullopt;
    }
    bool contains(std::string_view name) const
    {
        return find(name).has_value();
    }
    // The value as a string of its own; an empty text when the tag lacks it.
    std::string value(std::string_view name) const
    {
        return std::string(find(name).value_or(std::string_view()));
    }

private:
    const XmlAttribute* m_first { nullptr };
    std::size_t m_count { 0 };
};

} // namespace zx
