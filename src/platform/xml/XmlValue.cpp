/*
 * Reads and builds the nodes of an XML tree: const accessors answer a shared empty object for the
 * wrong kind, while the non-const ones convert the node.
 */
#include "platform/xml/XmlValue.h"

namespace zx {

namespace {

    // These live as long as the program, so references to them can be returned safely.
    const std::string emptyText;
    const XmlDictionary emptyDictionary;
    const XmlList emptyList;

} // namespace

const std::string& XmlValue::text() const
{
    auto* text = std::get_if<std::string>(&m_value);
    return text ? *text : emptyText;
}

const XmlDictionary& XmlValue::dictionary() const
{
    auto* dictionary = std::get_if<XmlDictionary>(&m_value);
    return dictionary ? *dictionary : emptyDictionary;
}

const XmlList& XmlValue::list() const
{
    auto* list = std::get_if<XmlList>(&m_value);
    return list ? *list : emptyList;
}

XmlDictionary& XmlValue::dictionary()
{
    // Discards a text or list held before; a non-const node picks this overload even for reading.
    if (!isDictionary())
        m_value = XmlDictionary {};
    return std::get<XmlDictionary>(m_value);
}

XmlList& XmlValue::list()
{
    if (!isList())
        m_value = XmlList {};
    return std::get<XmlList>(m_value);
}

const XmlValue* XmlValue::find(const std::string& key) const
{
    auto* dictionary = std::get_if<XmlDictionary>(&m_value);
    if (!dictionary)
        return nullptr;
    auto it = dictionary->find(key);
    return it == dictionary->end() ? nullptr : &it->second;
}

const std::string& XmlValue::textFor(const std::string& key) const
{
    auto* value = find(key);
    // A member that is no text also ends up empty, through text().
    return value ? value->text() : emptyText;
}

} // namespace zx
