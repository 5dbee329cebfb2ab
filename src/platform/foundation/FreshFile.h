#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace zx {

// Files the user keeps (a saved picture, a mail draft) are named by when they
// were made and never replace one another: "<stem> <YYYY-MM-DD-HH-MM-SS><ext>"
// in local time, and "<stem> <time> (2)<ext>", "(3)" and so on when that name
// is taken, also by a file another program made a moment before.
class FreshFile {
public:
    FreshFile() = delete;

    // The name for a count: 1 is the plain name, 2 and up carry " (count)".
    static std::string name(std::string_view stem, std::string_view extension, std::time_t when, int count = 1);
    // Writes bytes as a new file in folder (made when missing) under the first
    // free name; a reader sees either no file or the whole of it. Answers the
    // path, nullopt when nothing could be written.
    static std::optional<std::string> write(const std::string& folder, std::string_view stem,
        std::string_view extension, std::string_view bytes, std::time_t when = std::time(nullptr));
};

} // namespace zx
