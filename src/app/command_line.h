// What the command line asks for. With no argument the tool feeds ./dicefile.txt, as it always
// has; an argument never starts anything the user did not ask for.
#pragma once

#include <string>

struct CommandLine {
    enum class Action {
        feed,    // feed the rolls of dice_file
        check,   // --check: say what is wrong or doubtful in dice_file, and end
        help,    // -h, --help (and /? on Windows): print the usage
        version, // --version
        mistake  // anything else: problem says what
    };
    Action action;
    std::string dice_file;  // feed, check: the file to read (a dice file or a match record)
    std::string problem;    // mistake: one line, without its line end
    bool once = false;      // --once: feed the file's rolls once, then end
    int game = 1;           // --game N: the match record's game to start with, from 1
    bool check_all = false; // --all, -v (check only): a line for every number
    bool moves = false;     // --moves: the match record's plays shown as the game goes (or, with
                            // --check, game by game)
};

#ifdef _WIN32
#define DICEFEEDER_HELP_OPTIONS "-h, --help, /?  "
#else
#define DICEFEEDER_HELP_OPTIONS "-h, --help      "
#endif

// The usage, in lines short enough for an 80-column console.
inline constexpr char USAGE[] =
    "Usage: dicefeeder [OPTIONS] [DICE_FILE]\n"
    "Enters the rolls of DICE_FILE (dicefile.txt in the working directory if\n"
    "none is named) into GNU Backgammon's dice dialog, one each time the dialog\n"
    "appears; after the last it starts again from the first. Ends with Ctrl+C.\n"
    "DICE_FILE may also be a match record (.mat or .sgf), whose rolls it enters.\n"
    "GNU Backgammon may speak any of its languages: there is nothing to set.\n"
    "  --once          enter the rolls once, then end\n"
    "  --game N        start with game N of a match record (else game 1)\n"
    "  --moves         show the record's play of each roll once it is made, its\n"
    "                  cube actions and results (with --check: game by game)\n"
    "  --check         say what is wrong in the file, with fixes, and end\n"
    "  --all, -v       with --check: say what every number becomes\n"
    "  " DICEFEEDER_HELP_OPTIONS "show this text and end\n"
    "  --version       show the version and end\n"
    "  --              what follows is the dice file, even if it starts with -\n";

// Reads the arguments after the program's name. Options and the file's name come in any order;
// the first of a help or version request, or a mistake, decides; an option's mistake that only
// the whole line shows (--all without --check) comes after a help or version request.
CommandLine read_command_line(int argc, const char *const *argv);
