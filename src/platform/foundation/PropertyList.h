#pragma once

#include "platform/foundation/PlistValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace zx {

// Reading and writing property-list documents (libplist).
class PropertyList {
public:
    // Reads an XML or binary property list; nullopt when the file is missing or is
    // not a property list.
    static std::optional<PlistValue> readFile(const std::string& path);
    // Writes value as an XML property list, atomically (see FileUtil::writeAtomically).
    // XML dates keep whole seconds, as the format defines them.
    static bool writeFile(const std::string& path, const PlistValue& value);

    static std::string toXml(const PlistValue& value);
    // Parses an XML (or binary) property-list document.
    static std::optional<PlistValue> fromXml(std::string_view text);

    // The records of a damaged XML property list whose root is a dictionary (cut
    // short, or with a broken record): every key of the root whose value can still
    // be read, up to the point where the document stops making sense. Anything
    // else (binary, random bytes, empty) gives an empty dictionary.
    static PlistDict salvageDictionary(std::string_view text);
};

} // namespace zx
