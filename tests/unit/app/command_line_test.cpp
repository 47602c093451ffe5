#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The command line's reading, as "feed FILE", "check FILE", "help", "version" or
// "mistake: PROBLEM", then what the options set apart from their defaults: " once",
// " game N", " all", " moves".
std::string read(std::vector<const char *> arguments) {
    arguments.insert(arguments.begin(), "dicefeeder");
    const CommandLine command =
        read_command_line(static_cast<int>(arguments.size()), arguments.data());
    std::string reading;
    switch (command.action) {
    case CommandLine::Action::feed:
        reading = "feed " + command.dice_file;
        break;
    case CommandLine::Action::check:
        reading = "check " + command.dice_file;
        break;
    case CommandLine::Action::help:
        reading = "help";
        break;
    case CommandLine::Action::version:
        reading = "version";
        break;
    case CommandLine::Action::mistake:
        reading = "mistake: " + command.problem;
        break;
    }
    if (command.once) {
        reading += " once";
    }
    if (command.game != 1) {
        reading += " game " + std::to_string(command.game);
    }
    if (command.check_all) {
        reading += " all";
    }
    if (command.moves) {
        reading += " moves";
    }
    return reading;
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

TEST(ReadCommandLine, ReadsTheOptionsOfFeedingAndChecking) {
    const std::pair<std::vector<const char *>, const char *> cases[] = {
        {{"--once"}, "feed dicefile.txt once"},
        {{"match.mat", "--once"}, "feed match.mat once"},
        {{"--game", "3", "match.mat"}, "feed match.mat game 3"},
        {{"match.sgf", "--game=12"}, "feed match.sgf game 12"},
        {{"--game", "007"}, "feed dicefile.txt game 7"},
        {{"--game", "2", "--game", "5"}, "feed dicefile.txt game 5"}, // the last one says
        {{"--once", "--game", "2", "m.mat"}, "feed m.mat once game 2"},
        {{"--check", "--all"}, "check dicefile.txt all"},
        {{"-v", "rolls.txt", "--check"}, "check rolls.txt all"},
        {{"--check", "--game", "2", "m.mat"}, "check m.mat game 2"},
        {{"--moves", "m.mat"}, "feed m.mat moves"},
        {{"m.sgf", "--once", "--moves"}, "feed m.sgf once moves"},
        {{"--check", "--moves", "m.mat"}, "check m.mat moves"},
        {{"--moves", "-v", "--check"}, "check dicefile.txt all moves"},
        {{"--move"}, "mistake: Unknown option: --move"},
        // A game is a whole number from 1, given right after the option.
        {{"--game"}, "mistake: --game needs a game number from 1"},
        {{"--game="}, "mistake: --game needs a game number from 1"},
        {{"--game", "x"}, "mistake: --game needs a game number from 1: x"},
        {{"--game", "0"}, "mistake: --game needs a game number from 1: 0"},
        {{"--game", "-2"}, "mistake: --game needs a game number from 1: -2"},
        {{"--game", "+2"}, "mistake: --game needs a game number from 1: +2"},
        {{"--game", "2.5"}, "mistake: --game needs a game number from 1: 2.5"},
        {{"--game", " 2"}, "mistake: --game needs a game number from 1:  2"},
        {{"--game", "2147483648"}, "mistake: --game needs a game number from 1: 2147483648"},
        {{"--game", "2147483647"}, "feed dicefile.txt game 2147483647"},
        {{"--game", "--check", "m.mat"}, "mistake: --game needs a game number from 1: --check"},
        {{"--game", "m.mat"}, "mistake: --game needs a game number from 1: m.mat"},
        {{"--games", "2"}, "mistake: Unknown option: --games"},
        {{"--", "--game", "2"}, "mistake: One dice file only: 2"},
        // --all and -v belong to --check; a help or version request still wins.
        {{"--all"}, "mistake: --all goes with --check"},
        {{"-v", "rolls.txt"}, "mistake: -v goes with --check"},
        {{"--all", "--help"}, "help"},
        {{"-v", "--version"}, "version"},
        {{"--once", "--help"}, "help"},
        {{"--", "--all"}, "feed --all"},
    };
    for (const auto &[arguments, expected] : cases) {
        EXPECT_EQ(read(arguments), expected);
    }
}

// Every line of the usage fits an 80-column console, which would otherwise wrap it.
TEST(Usage, FitsAnEightyColumnConsole) {
    const std::string usage = USAGE;
    EXPECT_EQ(usage.rfind("Usage: dicefeeder [OPTIONS] [DICE_FILE]\n", 0), 0u);
    std::size_t start = 0;
    for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LT(end - start, 80u) << usage.substr(start, end - start);
    }
    EXPECT_EQ(start, usage.size()) << "the usage ends with a line end";
}
