#include "check/check_record.h"

#include "core/printable.h"
#include "records/match_record.h"
#include "rolls/roll_source.h"
#include "vision/dialog_kind.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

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

// What a player can do about a record that can't be replayed.
constexpr char WHAT_TO_DO[] =
    "a record is replayed only when read whole: fix each line named above (its game and row "
    "say where), or export the match again, and check it again";

constexpr char WHAT_TO_DO_UNPLACED[] =
    "export the match again, whole (each game's \"Game N\" line and the line naming its players "
    "with their scores), or, for a dice file, take out the line named above";

} // namespace

int check_match_record(const char *path, std::string_view bytes, CheckDetail detail, bool moves,
                       std::FILE *out) {
    const std::string shown_path = printable(path);
    const char *name = shown_path.c_str();
    const bool is_record = file_form(bytes).kind == FileKind::record; // decided as feeding does
    const MatchRecord record = read_match_record(bytes);

    for (const RecordedGame &game : record.games) {
        write_game(game, out);
        if (detail == CheckDetail::every_number) {
            write_rolls(game, out);
        }
        for (std::size_t i = 0; moves && i < game.moves.size(); ++i) {
            std::fprintf(out, "%s\n", move_line(game, game.moves[i]).c_str());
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
    if (!is_record) { // the problem has said why; there are no games to count
        if (file_form(bytes).kind == FileKind::unplaced_record) {
            std::fprintf(out, "%s: not replayed, and not read as a dice file either: %s\n", name,
                         WHAT_TO_DO_UNPLACED);
        }
        return 1;
    }

    const std::size_t rolls = rolls_of(record);
    const std::string length = length_of(record);
    const std::size_t games = record.games.size();
    std::fprintf(out, "%s: %zu game%s, %zu roll%s, %s: ", name, games, plural(games), rolls,
                 plural(rolls), length.c_str());
    if (!problems.empty()) {
        std::fprintf(out, "%zu problem%s: can't be replayed\n", problems.size(),
                     plural(problems.size()));
        std::fprintf(out, "%s: %s", name, WHAT_TO_DO);
        if (const std::optional<int> after = first_game_after_problems(record)) {
            std::fprintf(out,
                         "; or replay only the games after the last of them, from game %d: "
                         "--game %d",
                         *after, *after);
        }
        std::fputs("\n", out);
        return 1;
    }
    if (games == 0) {
        std::fputs("no game has begun in it: nothing to replay\n", out);
        return 1;
    }
    std::fputs("read whole\n", out);
    return 0;
}
