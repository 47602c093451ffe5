#include "app/command_line.h"

#include "rolls/dice_source.h"

#include <limits>
#include <string_view>
#include <utility>

namespace {

constexpr char GAME_OPTION[] = "--game";
constexpr char GAME_OPTION_IS[] = "--game=";

bool asks_for_help(const std::string &argument) {
#ifdef _WIN32
    if (argument == "/?") {
        return true;
    }
#endif
    return argument == "-h" || argument == "--help";
}

// A game number: decimal digits only, 1 or more, no larger than an int holds.
bool read_game_number(const std::string &text, int &game) {
    long long value = 0;
    for (const char c : text) {
        if (!is_digit(c)) {
            return false;
        }
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int>::max()) {
            return false;
        }
    }
    if (value < 1) {
        return false;
    }
    game = static_cast<int>(value);
    return true;
}

CommandLine mistake(std::string problem) {
    return {CommandLine::Action::mistake, "", std::move(problem)};
}

} // namespace

CommandLine read_command_line(int argc, const char *const *argv) {
    CommandLine command{CommandLine::Action::feed, DICE_FILE_NAME, ""};
    bool named_file = false;
    bool options_over = false;
    std::string all_option; // --all or -v, as written, when given
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool option = !options_over && ((argument.size() > 1 && argument[0] == '-') ||
                                              asks_for_help(argument));
        if (!option) {
            if (named_file) {
                return mistake("One dice file only: " + argument);
            }
            if (argument.empty()) {
                return mistake("An empty dice file name");
            }
            command.dice_file = argument;
            named_file = true;
        } else if (asks_for_help(argument)) {
            return {CommandLine::Action::help, "", ""};
        } else if (argument == "--version") {
            return {CommandLine::Action::version, "", ""};
        } else if (argument == "--") {
            options_over = true;
        } else if (argument == "--check") {
            command.action = CommandLine::Action::check;
        } else if (argument == "--once") {
            command.once = true;
        } else if (argument == "--moves") {
            command.moves = true;
        } else if (argument == "--all" || argument == "-v") {
            command.check_all = true;
            all_option = argument;
        } else if (argument == GAME_OPTION || argument.starts_with(GAME_OPTION_IS)) {
            // "--game N", or "--game=N"
            std::string number;
            if (argument != GAME_OPTION) {
                number = argument.substr(std::string_view(GAME_OPTION_IS).size());
            } else if (i + 1 < argc) {
                number = argv[++i];
            }
            if (!read_game_number(number, command.game)) {
                return mistake(std::string("--game needs a game number from 1") +
                               (number.empty() ? "" : ": " + number));
            }
        } else {
            return mistake("Unknown option: " + argument);
        }
    }
    if (command.check_all && command.action != CommandLine::Action::check) {
        return mistake(all_option + " goes with --check");
    }
    return command;
}
