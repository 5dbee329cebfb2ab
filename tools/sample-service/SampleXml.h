#pragma once

#include <string>
#include <string_view>

namespace zx {

// Text made safe for the generated documents, in element text and in
// attribute values alike.
std::string xmlEscaped(std::string_view text);

} // namespace zx
