#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zx {

// The texts of the platform's own screens and items (the voice-shortcut
// screens, a bar's Done and Cancel, a navigation bar's Back) in the
// interface language. The platform holds no catalogue: the program gives
// the translator it uses for its own texts in its context, and without one,
// or where the translator has none, the English text shows.
class SystemText {
public:
    using Translator = std::function<std::string(std::string_view english)>;

    struct Hooks {
        Translator translator;
    };

    // The text in the interface language. Any thread.
    static std::string text(std::string_view english);
};

} // namespace zx
