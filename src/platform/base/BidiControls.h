#pragma once

#include <string>
#include <string_view>

namespace zx {

// The invisible characters that steer the direction text is shown in: the
// embeddings and overrides (U+202A to U+202E), the isolates (U+2066 to
// U+2069) and the marks (U+200E, U+200F, U+061C). In a text from outside they
// change how the rest reads (a right-to-left override shows "gpj.exe" as
// "exe.jpg"), so names taken from outside are kept without them.
bool isBidiControl(char32_t character);

// The text without its direction controls; everything else, including bytes
// that are no valid UTF-8, stays as it is.
std::string withoutBidiControls(std::string_view text);

} // namespace zx
