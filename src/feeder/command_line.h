// What the command line asks for. With no argument the tool feeds ./dicefile.txt, as it always
// has; an argument never starts anything the user did not ask for.
#pragma once

#include <string>

struct CommandLine {
    enum class Action {
        feed,    // feed the rolls of dice_file
        check,   // --check: say what each number of dice_file becomes, and end
        help,    // -h, --help (and /? on Windows): print the usage
        version, // --version
        mistake  // anything else: problem says what
    };
    Action action;
    std::string dice_file; // feed, check: the file to read
    std::string problem;   // mistake: one line, without its line end
};

#ifdef _WIN32
#define DICEFEEDER_HELP_OPTIONS "-h, --help, /?  "
#else
#define DICEFEEDER_HELP_OPTIONS "-h, --help      "
#endif

// The usage, in lines short enough for an 80-column console.
inline constexpr char USAGE[] =
    "Usage: dicefeeder [--check] [DICE_FILE]\n"
    "Enters the rolls of DICE_FILE (dicefile.txt in the working directory if\n"
    "none is named) into GNU Backgammon's dice dialog, one each time the dialog\n"
    "appears, in a cycle without end; ends with Ctrl+C.\n"
    "  --check         say what each number of the file becomes, and end\n"
    "  " DICEFEEDER_HELP_OPTIONS "show this text and end\n"
    "  --version       show the version and end\n"
    "  --              what follows is the dice file, even if it starts with -\n";

CommandLine read_command_line(int argc, const char *const *argv);
