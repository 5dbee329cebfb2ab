/*
 * Scans a command line for the shared help and version requests and words the refusals for what a
 * program cannot use. A status from answerStandard means the answer is already printed and the
 * program should end with it. Otherwise the program reads its own words and hands a bad one to
 * refuseArgument, which builds the complaint and leaves the printing to refuse.
 */
#include "platform/runtime/ProgramOptions.h"

#include <cstring>

#ifndef ZX_VERSION
#define ZX_VERSION "0.0.0"
#endif

namespace zx {

ProgramOptions::ProgramOptions(std::string name, std::string usage, std::string about)
    : m_name(std::move(name))
    , m_usage(std::move(usage))
    , m_about(std::move(about))
{ }

const char* ProgramOptions::version()
{
    return ZX_VERSION;
}

std::optional<int> ProgramOptions::answerStandard(int argc, char** argv, std::FILE* out) const
{
    // The first match wins, so "--help --version" prints only the help. Option values are not
    // skipped: in "--png -h" the "-h" still asks for help.
    for (int i = 1; i < argc; ++i) {
        // Whatever follows "--" is an operand, even when it reads like an option.
        if (!std::strcmp(argv[i], "--"))
            break;
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fprintf(out, "usage: %s\n", m_usage.c_str());
            if (!m_about.empty())
                std::fprintf(out, "\n%s%s", m_about.c_str(), m_about.back() == '\n' ? "" : "\n");
            std::fprintf(
                out, "\n  -h, --help     show this help and exit\n  --version      show the version and exit\n");
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::fprintf(out, "%s %s\n", m_name.c_str(), version());
            return 0;
        }
    }
    return std::nullopt;
}

int ProgramOptions::refuse(const std::string& complaint, std::FILE* err) const
{
    if (!complaint.empty())
        std::fprintf(err, "%s: %s\n", m_name.c_str(), complaint.c_str());
    std::fprintf(err, "usage: %s\nTry '%s --help' for more.\n", m_usage.c_str(), m_name.c_str());
    return 2;
}

int ProgramOptions::refuseArgument(const std::string& word, std::FILE* err) const
{
    // A lone "-" has size 1 and is refused as an unexpected argument, not as an option.
    if (word.size() > 1 && word.front() == '-')
        return refuse("unknown option " + word + ", or " + word + " without its value", err);
    return refuse("unexpected argument \"" + word + "\"", err);
}

} // namespace zx
