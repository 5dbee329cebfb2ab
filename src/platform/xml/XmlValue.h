#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace zx {

class XmlValue;
using XmlDictionary = std::map<std::string, XmlValue>;
using XmlList = std::vector<XmlValue>;

// One node of the tree the XML-to-dictionary reader builds: a text (an
// attribute value or an element's character content), an element's
// dictionary, or the list of dictionaries of a repeated child element.
class XmlValue {
public:
    XmlValue() = default;
    XmlValue(std::string text)
        : m_value(std::move(text))
    { }
    XmlValue(XmlDictionary dictionary)
        : m_value(std::move(dictionary))
    { }
    XmlValue(XmlList list)
        : m_value(std::move(list))
    { }

    bool isText() const { return std::holds_alternative<std::string>(m_value); }
    bool isDictionary() const { return std::holds_alternative<XmlDictionary>(m_value); }
    bool isList() const { return std::holds_alternative<XmlList>(m_value); }

    // Accessors of the wrong kind answer an empty value instead of failing,
    // so that readers can probe optional parts of a reply.
    const std::string& text() const;
    const XmlDictionary& dictionary() const;
    const XmlList& list() const;
    XmlDictionary& dictionary();
    XmlList& list();

    // Dictionary member, or nullptr when this is no dictionary or has no such key.
    const XmlValue* find(const std::string& key) const;
    // Dictionary member that is text, or the empty text.
    const std::string& textFor(const std::string& key) const;

    bool operator==(const XmlValue&) const = default;

private:
    std::variant<std::string, XmlDictionary, XmlList> m_value;
};

} // namespace zx
