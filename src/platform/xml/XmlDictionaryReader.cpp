/*
 * Builds nested dictionaries from the parser's events, using a stack of open elements. A start tag
 * pushes an entry with its attributes, text goes to the entry on top, and an end tag pops the
 * entry and attaches it to the one below, or to the root map once the stack is empty. The map is
 * handed out only after a successful parse.
 */
#include "platform/xml/XmlDictionaryReader.h"

#include <algorithm>
#include <vector>

namespace zx {

namespace {

    // Only these four characters count as blank. An empty text is blank too, so an element without
    // content gets no text entry.
    bool isBlank(const std::string& text)
    {
        return std::all_of(
            text.begin(), text.end(), [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    }

    class TreeBuilder final : public XmlParserDelegate {
    public:
        XmlDictionary result() { return std::move(m_root); }

        void parser(XmlParser&, std::string_view name, std::string_view, std::string_view,
            const XmlAttributes& attributes) override
        {
            Open element { std::string(name), {}, {} };
            for (const XmlAttribute& attribute : attributes)
                element.dictionary[std::string(attribute.name)] = XmlValue(std::string(attribute.value));
            m_stack.push_back(std::move(element));
        }

        void parser(XmlParser&, std::string_view, std::string_view, std::string_view) override
        {
            if (m_stack.empty())
                return;
            // Moved out first, because the pop destroys the entry; after the pop the top of the
            // stack is the parent.
            Open element = std::move(m_stack.back());
            m_stack.pop_back();
            if (!isBlank(element.text))
                element.dictionary[XmlDictionaryReader::textKey] = XmlValue(std::move(element.text));
            XmlDictionary& parent = m_stack.empty() ? m_root : m_stack.back().dictionary;
            attach(parent, element.name, XmlValue(std::move(element.dictionary)));
        }

        void parser(XmlParser&, std::string_view characters) override
        {
            // Chunks on either side of a child are joined: x, a child element, then y leaves the
            // text xy.
            if (!m_stack.empty())
                m_stack.back().text += characters;
        }

    private:
        struct Open {
            std::string name;
            XmlDictionary dictionary;
            std::string text;
        };

        // A repeated child name turns the entry into a list, in document order.
        static void attach(XmlDictionary& parent, const std::string& name, XmlValue child)
        {
            auto it = parent.find(name);
            if (it == parent.end()) {
                parent.emplace(name, std::move(child));
                return;
            }
            // The second child of a name turns the entry A into the list A, B; a third finds a
            // list already and is only appended.
            if (!it->second.isList()) {
                XmlValue first = std::move(it->second);
                it->second = XmlValue(XmlList { std::move(first) });
            }
            it->second.list().push_back(std::move(child));
        }

        std::vector<Open> m_stack;
        XmlDictionary m_root;
    };

} // namespace

std::optional<XmlDictionary> XmlDictionaryReader::dictionaryForXMLString(const std::string& xml, XmlError* error)
{
    XmlParser parser(xml);
    TreeBuilder builder;
    parser.setDelegate(&builder);
    if (!parser.parse()) {
        if (error && parser.parserError())
            *error = *parser.parserError();
        return std::nullopt;
    }
    return builder.result();
}

} // namespace zx
