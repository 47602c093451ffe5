// The process entry: what the command line asks for, then the feeder.
#include "feeder/check.h"
#include "feeder/command_line.h"
#include "feeder/console.h"
#include "feeder/feeder.h"

#include <cstdio>

int main(int argc, char **argv) {
    // Asked first, before any other program (a console reader, an accessibility tool) may
    // attach to the console and make it look shared.
    const bool own_console = console_is_own();
    const CommandLine command = read_command_line(argc, argv);
    switch (command.action) {
    case CommandLine::Action::help:
        std::fputs(USAGE, stdout);
        return 0;
    case CommandLine::Action::version:
        std::fputs("dicefeeder " DICEFEEDER_VERSION "\n", stdout);
        return 0;
    case CommandLine::Action::mistake:
        std::fprintf(stderr, "%s\n%s", command.problem.c_str(), USAGE);
        std::fflush(stderr);
        if (own_console) {
            wait_for_key(); // else the window would close before the line could be read
        }
        return 2;
    case CommandLine::Action::check: {
        // A plain dice file; a match record will have a check of its own.
        const int status = check_dice_file(
            command.dice_file.c_str(),
            command.check_all ? CheckDetail::every_number : CheckDetail::findings, stdout);
        std::fflush(stdout);
        if (own_console) {
            wait_for_key();
        }
        return status;
    }
    case CommandLine::Action::feed:
        break;
    }
    return run_feeder(command);
}
