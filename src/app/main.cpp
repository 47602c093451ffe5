// The process entry: what the command line asks for, then the feeder.
#include "app/command_line.h"
#include "app/feeder.h"
#include "check/check.h"
#include "check/check_record.h"
#include "core/printable.h"
#include "desktop/console.h"
#include "records/match_record.h"

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

int main(int argc, char **argv) {
    // Asked first, before any other program (a console reader, an accessibility tool) may
    // attach to the console and make it look shared.
    const bool own_console = console_is_own();
    use_utf8_console();
    // Every name as it was typed or dropped, in UTF-8, as the tool's text is.
    std::vector<std::string> arguments = command_line_arguments(argc, argv);
    std::vector<char *> pointers;
    for (std::string &argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    const CommandLine command =
        read_command_line(static_cast<int>(arguments.size()), pointers.data());
    switch (command.action) {
    case CommandLine::Action::help:
        std::fputs(USAGE, stdout);
        return 0;
    case CommandLine::Action::version:
        std::fputs("dicefeeder " DICEFEEDER_VERSION "\n", stdout);
        return 0;
    case CommandLine::Action::mistake:
        std::fprintf(stderr, "%s\n%s", printable(command.problem).c_str(), USAGE);
        std::fflush(stderr);
        if (own_console) {
            wait_for_key(); // else the window would close before the line could be read
        }
        return 2;
    case CommandLine::Action::check: {
        // The file is read once and told by its content, as the feeder tells it: a match
        // record's games, or a plain dice file's numbers.
        const char *path = command.dice_file.c_str();
        const CheckDetail detail =
            command.check_all ? CheckDetail::every_number : CheckDetail::findings;
        int status = 1;
        const std::variant<std::string, OpenFailure> read = read_dice_file(path);
        if (const OpenFailure *failure = std::get_if<OpenFailure>(&read)) {
            std::printf("Can't open dice file\n%s: %s\n", printable(path).c_str(),
                        failure->reason.c_str());
        } else {
            const std::string &bytes = std::get<std::string>(read);
            status = read_as_record(bytes)
                         ? check_match_record(path, bytes, detail, command.moves, stdout)
                         : check_dice_text(path, bytes, detail, stdout);
        }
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
