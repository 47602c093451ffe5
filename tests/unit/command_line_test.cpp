#include "feeder/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The command line's reading, as "feed FILE", "check FILE", "help", "version" or
// "mistake: PROBLEM".
std::string read(std::vector<const char *> arguments) {
    arguments.insert(arguments.begin(), "dicefeeder");
    const CommandLine command =
        read_command_line(static_cast<int>(arguments.size()), arguments.data());
    switch (command.action) {
    case CommandLine::Action::feed:
        return "feed " + command.dice_file;
    case CommandLine::Action::check:
        return "check " + command.dice_file;
    case CommandLine::Action::help:
        return "help";
    case CommandLine::Action::version:
        return "version";
    case CommandLine::Action::mistake:
        return "mistake: " + command.problem;
    }
    return "?";
}

} // namespace

TEST(ReadCommandLine, StartsFeedingOnlyWhenAskedTo) {
    const std::pair<std::vector<const char *>, const char *> cases[] = {
        {{}, "feed dicefile.txt"},
        {{"rolls.txt"}, "feed rolls.txt"},
        {{"C:\\Games\\my rolls.txt"}, "feed C:\\Games\\my rolls.txt"},
        {{"-"}, "feed -"},
        {{"--", "-rolls.txt"}, "feed -rolls.txt"},
        {{"-h"}, "help"},
        {{"--help"}, "help"},
#ifdef _WIN32
        {{"/?"}, "help"},
#else
        {{"/?"}, "feed /?"}, // a file's name on Linux
#endif
        {{"rolls.txt", "--help"}, "help"},
        {{"--version"}, "version"},
        {{"--", "--help"}, "feed --help"},
        {{"--check"}, "check dicefile.txt"},
        {{"--check", "rolls.txt"}, "check rolls.txt"},
        {{"rolls.txt", "--check"}, "check rolls.txt"},
        {{"--check", "--help"}, "help"},
        {{"--check", "a.txt", "b.txt"}, "mistake: One dice file only: b.txt"},
        {{"--bogus"}, "mistake: Unknown option: --bogus"},
        {{"-x", "--help"}, "mistake: Unknown option: -x"},
        {{"a.txt", "b.txt"}, "mistake: One dice file only: b.txt"},
        {{""}, "mistake: An empty dice file name"},
    };
    for (const auto &[arguments, expected] : cases) {
        EXPECT_EQ(read(arguments), expected);
    }
}
