/*
 * Checks the printed text and the exit status of ProgramOptions together. The answer and refusal
 * methods take the stream to print to, so written() hands them a temporary file and reads it back,
 * while the status comes out through a variable the lambda captures. The cases of the first test
 * go through answer(), which builds an argv from plain words; the refusal test calls written()
 * directly.
 */
#include "platform/runtime/ProgramOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Captured {
    std::optional<int> status;
    std::string text;
};

// Runs `run` with a file it writes into, and answers what was written.
template<typename Run> std::string written(Run run)
{
    std::FILE* file = std::tmpfile();
    run(file);
    std::fflush(file);
    // The same stream is read after being written, and C requires a flush or a reposition between
    // the two; rewind also returns to the first byte.
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file))
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

Captured answer(std::vector<std::string> words)
{
    zx::ProgramOptions options("zx-thing", "zx-thing [--png FILE]", "Draws a thing.");
    // The pointers refer to the strings in words, which is this function's own copy and outlives
    // the call. No closing null is added, because answerStandard stops at argc.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    Captured captured;
    captured.text = written(
        [&](std::FILE* out) { captured.status = options.answerStandard(int(argv.size()), argv.data(), out); });
    return captured;
}

TEST(ProgramOptionsTest, HelpAndVersionAnswerOnTheirOwnAndEverythingElseRuns)
{
    struct Case {
        std::vector<std::string> words;
        std::optional<int> status;
        const char* says;
    };
    const Case cases[] = {
        { { "zx-thing", "--help" }, 0, "usage: zx-thing [--png FILE]\n\nDraws a thing.\n" },
        { { "zx-thing", "--png", "a.png", "-h" }, 0, "usage: zx-thing" },
        { { "zx-thing", "--version" }, 0, "zx-thing " },
        { { "zx-thing", "--png", "a.png" }, std::nullopt, "" },
        // An operand after "--" that reads like an option is not one.
        { { "zx-thing", "--", "--help" }, std::nullopt, "" },
    };
    for (const auto& c : cases) {
        auto captured = answer(c.words);
        EXPECT_EQ(captured.status, c.status) << c.words.back();
        // rfind limited to position 0 can match only at the start, so this compares a prefix.
        EXPECT_EQ(captured.text.rfind(c.says, 0), 0u) << captured.text;
    }
    EXPECT_EQ(
        answer({ "zx-thing", "--version" }).text, std::string("zx-thing ") + zx::ProgramOptions::version() + "\n");
}

TEST(ProgramOptionsTest, ARefusalSaysWhyAndPointsAtTheHelp)
{
    zx::ProgramOptions options("zx-thing", "zx-thing [--png FILE]");
    int status = 0;
    auto text = written([&](std::FILE* err) { status = options.refuse("unknown option --pgn", err); });
    EXPECT_EQ(status, 2);
    EXPECT_EQ(text, "zx-thing: unknown option --pgn\nusage: zx-thing [--png FILE]\nTry 'zx-thing --help' for more.\n");
}

} // namespace
