#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace zx {

// The options every program of the project answers alike, and how it refuses
// the rest:
// - "--help" or "-h" anywhere prints the usage and what the program does to
//   standard output; exit status 0.
// - "--version" prints "NAME VERSION" (the project's version); exit status 0.
// - an option it does not know prints the usage to standard error; exit status 2.
class ProgramOptions {
public:
    // `usage` is the one-line synopsis after "usage: ", `about` the lines
    // that say what the program does and what its options mean.
    ProgramOptions(std::string name, std::string usage, std::string about = {});

    // The exit status when the command line asks only for help or the
    // version (after printing it to `out`); nothing when the program runs.
    std::optional<int> answerStandard(int argc, char** argv, std::FILE* out = stdout) const;
    // The usage on standard error (after `complaint`, when there is one), for
    // a command line the program does not understand: returns 2.
    int refuse(const std::string& complaint = {}, std::FILE* err = stderr) const;
    // refuse() for a word of the command line that is no option the program
    // takes, or one whose value is missing at the end.
    int refuseArgument(const std::string& word, std::FILE* err = stderr) const;

    const std::string& name() const { return m_name; }
    static const char* version();

private:
    std::string m_name;
    std::string m_usage;
    std::string m_about;
};

} // namespace zx
