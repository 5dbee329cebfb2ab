#pragma once

#include <string>
#include <string_view>

namespace zx {

// Text made safe for the generated documents, in element text and in
// attribute values alike: markup characters and line breaks become
// references, and what XML cannot carry at all (other control characters,
// bytes that are not UTF-8) becomes U+FFFD.
std::string xmlEscaped(std::string_view text);

// Text in the service's percent-escaped form (station names of the air-quality
// answers): every byte but A-Z a-z 0-9 - . _ as %XX. The result needs no XML
// escaping.
std::string percentEscaped(std::string_view text);

} // namespace zx
