#include "feeder/check_record.h"

#include "core/printable.h"
#include "dialog/dialog_kind.h"
#include "feeder/match_record.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

const char *plural(std::size_t count) {
    return count == 1 ? "" : "s";
}

// A roll as the "Rolled:" line names its cell: the column's die, then the row's.
std::string cell_digits(Roll roll, DialogKind kind) {
    const Cell cell = cell_for(roll, kind);
    return std::to_string(cell.column.face()) + std::to_string(cell.row.face());
}

// "Game 1: opening 36, root (player 1) starts; 19 rolls after it; gnubg 0, root 0".
void write_game(const RecordedGame &game, std::FILE *out) {
    const std::string names[2] = {printable(name_on_one_line(game.names[0])),
                                  printable(name_on_one_line(game.names[1]))};
    const std::size_t rolls = game.rolls.size();
    std::fprintf(out,
                 "Game %d: opening %s, %s (player %d) starts; %zu roll%s after it; %s %d, %s %d\n",
                 game.number, cell_digits(game.opening, DialogKind::opening).c_str(),
                 names[game.starter].c_str(), game.starter, rolls, plural(rolls), names[0].c_str(),
                 game.scores[0], names[1].c_str(), game.scores[1]);
}

// "Game 1 rolls: 36, then 65 11 62": every roll of the game as the feeder enters it, in play
// order.
void write_rolls(const RecordedGame &game, std::FILE *out) {
    std::string line = cell_digits(game.opening, DialogKind::opening);
    for (std::size_t i = 0; i < game.rolls.size(); ++i) {
        line += (i == 0 ? ", then " : " ") + cell_digits(game.rolls[i].roll, DialogKind::later);
    }
    std::fprintf(out, "Game %d rolls: %s\n", game.number, line.c_str());
}

bool before(TextPlace a, TextPlace b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

} // namespace

int check_match_record(const char *path, std::string_view bytes, CheckDetail detail,
                       std::FILE *out) {
    const std::string shown_path = printable(path);
    const char *name = shown_path.c_str();
    const bool is_record = record_form(bytes).has_value();
    const MatchRecord record = read_match_record(bytes);

    for (const RecordedGame &game : record.games) {
        write_game(game, out);
        if (detail == CheckDetail::every_number) {
            write_rolls(game, out);
        }
    }

    // In the record's order: a reader may find a game's problem only once it has read on.
    std::vector<RecordProblem> problems = record.problems;
    std::stable_sort(
        problems.begin(), problems.end(),
        [](const RecordProblem &a, const RecordProblem &b) { return before(a.place, b.place); });
    for (const RecordProblem &problem : problems) {
        std::fprintf(out, "%s:%d:%d: %s\n", name, problem.place.line, problem.place.column,
                     printable(problem.reason).c_str());
    }
    if (!is_record) {
        return 1; // the problem has said so; there are no games to count
    }

    const std::size_t rolls = rolls_of(record);
    const std::string length = length_of(record);
    const std::size_t games = record.games.size();
    std::fprintf(out, "%s: %zu game%s, %zu roll%s, %s: ", name, games, plural(games), rolls,
                 plural(rolls), length.c_str());
    if (!problems.empty()) {
        std::fprintf(out, "%zu problem%s: can't be replayed\n", problems.size(),
                     plural(problems.size()));
        return 1;
    }
    if (games == 0) {
        std::fputs("no game has begun in it: nothing to replay\n", out);
        return 1;
    }
    std::fputs("read whole\n", out);
    return 0;
}
