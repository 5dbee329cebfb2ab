#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zx {

// Hands URLs to other programs without a shell: the program and the URL are
// separate argv entries, and only well-formed URLs are handed over at all.
class URLLauncher {
public:
    // Starts a program with the given argv; answers whether it started.
    using Function = std::function<bool(const std::vector<std::string>& argv)>;

    // The longest URL handed over: far below the kernel's limit for one
    // argument, and as long as desktop mail programs and browsers take a link.
    // Who hands over longer text (a mail body) cuts it to fit and says so.
    static constexpr std::size_t kMaxURLLength = 8192;

    // The lower-cased scheme of an absolute URL, or nullopt when the text is
    // not one: empty, too long, containing spaces or control characters, or
    // not starting with a letter followed by letters, digits, '+', '-' or '.'
    // and a ':'.
    static std::optional<std::string> schemeOf(const std::string& url);
    // http and https need "//" and a host after the scheme.
    static bool hasHost(const std::string& url);

    // Starts argv[0] (looked up on PATH) as a program of its own, not a child
    // of this one, with standard input from /dev/null; answers false when it
    // could not be found or run.
    static bool spawn(const std::vector<std::string>& argv);
    // Starts argv[0] as a child with standard input from /dev/null and waits
    // for it to end: for the desktop's opener, which ends once it has handed
    // the URL on and fails ("no method available") when nothing takes it.
    // Answers whether it ran and exited with 0. It blocks: call it off the
    // main thread.
    static bool runToEnd(const std::vector<std::string>& argv);
    static bool isProgramOnPath(const std::string& program);
};

} // namespace zx
