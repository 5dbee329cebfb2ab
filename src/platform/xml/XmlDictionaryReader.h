#pragma once

#include "platform/xml/XmlParser.h"
#include "platform/xml/XmlValue.h"

#include <optional>
#include <string>

namespace zx {

// Reads a whole XML document into nested dictionaries:
// - the answer maps the root element's name to the root's dictionary;
// - an element's dictionary holds its attributes as texts, each child
//   element under its name (a list of dictionaries when the name occurs more
//   than once), and its character content under "text";
// - character content that is only white space (the indentation between
//   child elements) is left out; other content is kept as it stands.
// A document that is not well-formed (or that the parser refuses) answers
// nothing and fills `error`.
class XmlDictionaryReader {
public:
    static constexpr const char* textKey = "text";

    static std::optional<XmlDictionary> dictionaryForXMLString(const std::string& xml, XmlError* error = nullptr);
};

} // namespace zx
