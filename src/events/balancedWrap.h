#pragma once

#include "platform/gfx/Font.h"

#include <string>

namespace zx {
class Label;
}

namespace events_ui {

// Chinese and Japanese wrap between any two characters, so a message that
// just overruns its width leaves one or two characters alone on the last
// line. For such texts this answers the narrowest width (at most `width`)
// that keeps the same number of lines, which evens the lines out; any other
// text, or one that fits one line, keeps `width`.
double balancedWrapWidth(const std::string& text, const zx::Font& font, double width);

// Narrows a centred, wrapping label about its middle to its balanced width.
void balanceCentredLabel(zx::Label& label);

// Whether the text holds Han, kana or Hangul characters.
bool hasCJK(const std::string& text);

}
