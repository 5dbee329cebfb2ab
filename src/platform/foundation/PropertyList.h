#pragma once

#include "platform/foundation/PlistValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zx {

// Reading and writing property-list documents (libplist).
class PropertyList {
public:
    // Why a document was not read.
    enum class Error { None, Unreadable, NotAFile, TooLarge, TooDeep, TooManyValues, NotAPropertyList };
    // What no real document reaches: the settings and feed indexes are a few
    // kilobytes, a few levels deep. A document past either is refused before it
    // is parsed, so that it cannot exhaust the memory or (nested) the stack.
    static constexpr std::size_t kMaxBytes = 16 << 20;
    static constexpr int kMaxDepth = 256;
    // A binary document may refer to one object many times, and each
    // reference is read as a copy of its own: one whose references expand
    // to more values than this is refused before it is read, however few
    // its bytes.
    static constexpr std::uint64_t kMaxValues = 1 << 18;
    // The error's text, for a log line or a message ("nested deeper than 256 levels").
    static std::string errorText(Error error);

    // Reads an XML or binary property list from a regular file; nullopt (and
    // why, where error is given) when there is none, or it is not a property
    // list or is past the limits above. A FIFO or device is never opened for
    // reading, so that the read cannot wait or go on forever.
    static std::optional<PlistValue> readFile(const std::string& path, Error* error = nullptr);
    // The bytes of a regular file within kMaxBytes, read the same careful way,
    // for a reader that also salvages what it can.
    static std::optional<std::string> readFileBytes(const std::string& path, Error* error = nullptr);
    // Writes value as an XML property list, atomically (see FileUtil::writeAtomically).
    // XML dates keep whole seconds, as the format defines them.
    static bool writeFile(const std::string& path, const PlistValue& value);

    static std::string toXml(const PlistValue& value);
    // Parses an XML (or binary) property-list document; nullopt (and why) when
    // it is not one or is past the limits above.
    static std::optional<PlistValue> fromXml(std::string_view text, Error* error = nullptr);

    // The records of a damaged XML property list whose root is a dictionary (cut
    // short, or with a broken record): every key of the root whose value can still
    // be read, up to the point where the document stops making sense. Anything
    // else (binary, random bytes, empty) gives an empty dictionary, and a record
    // past the limits above is left out as any broken one is.
    static PlistDict salvageDictionary(std::string_view text);

private:
    static std::optional<PlistValue> parse(std::string_view text, Error& error);
};

} // namespace zx
