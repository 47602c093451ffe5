#include "feeder/command_line.h"

#include "feeder/dice_source.h"

namespace {

bool asks_for_help(const std::string &argument) {
#ifdef _WIN32
    if (argument == "/?") {
        return true;
    }
#endif
    return argument == "-h" || argument == "--help";
}

} // namespace

CommandLine read_command_line(int argc, const char *const *argv) {
    CommandLine command{CommandLine::Action::feed, DICE_FILE_NAME, ""};
    bool named_file = false;
    bool options_over = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!options_over && asks_for_help(argument)) {
            return {CommandLine::Action::help, "", ""};
        }
        if (!options_over && argument == "--version") {
            return {CommandLine::Action::version, "", ""};
        }
        if (!options_over && argument == "--") {
            options_over = true;
        } else if (!options_over && argument == "--check") {
            command.action = CommandLine::Action::check;
        } else if (!options_over && argument.size() > 1 && argument[0] == '-') {
            return {CommandLine::Action::mistake, "", "Unknown option: " + argument};
        } else if (named_file) {
            return {CommandLine::Action::mistake, "", "One dice file only: " + argument};
        } else if (argument.empty()) {
            return {CommandLine::Action::mistake, "", "An empty dice file name"};
        } else {
            command.dice_file = argument;
            named_file = true;
        }
    }
    return command;
}
