// A match record's games, as rolls: the Jellyfish ".mat" text that servers and programs export
// (GNU Backgammon's `export match mat`), or GNU Backgammon's own SGF (`save match`, `save game`).
//
// Player 0 is the .mat's left player (the first name of a game's names line) and the SGF's white
// player (PW, whose moves are W[...]); player 1 the .mat's right player and the SGF's black one
// (PB, B[...]). That is who GNU Backgammon itself calls player 0 and player 1.
//
// What counts as a problem: whatever would leave a roll unread or put one out of step: a row out
// of sequence, a cell that is neither a roll nor a known action, a die outside 1 to 6, a roll out
// of turn (rolls take turns; a double waits for its answer), an opening roll that is a double or
// missing, a roll whose player the game's own layout can't tell, play after a row that ended the
// game's play, a game header without its names line, a game without a result that another game
// follows, game numbers out of sequence, a game set up from a position of its own (SGF AB, AW, AE;
// a .mat game beginning after row 1), an SGF bracket left open, a variation, ... What can't
// change the rolls is let through: tags, comments, blank lines, odd spacing, a move's text with
// words this reader does not know, results and resignations however written ("Wins", "Losses 2
// point", "Concedes", an SGF's resign, accept and reject), turns marked as never rolled ("????"),
// rolls whose play is not recorded ("63: ????": the roll is read), row numbers that jump after
// the game's end, rows with nothing but their number, empty or missing names, an SGF's analysis
// and other properties. Each problem says its game and, in a .mat, its row.
//
// A game that has not begun (the record's last, with neither a roll nor a result: the program
// was saved while it waited for the opening roll) is no game of the record and no problem.
#pragma once

#include "core/roll.h"
#include "core/text.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class RecordForm { mat, sgf };

// A roll as the record writes it: the dice in the record's order; `place` is where its first
// die is written; `player` who rolled it, 0 or 1.
struct RecordedRoll {
    Roll roll;
    TextPlace place;
    int player;
};

// What the record says was done in a game, as --moves shows it: a roll's play, a cube action, a
// resignation and its answer, the result.
struct RecordedMove {
    std::size_t rolls; // how many of the game's rolls, its opening counted, come before it: 1 for
                       // the opening roll's play and what follows it before the next roll
    int player;        // who did it, 0 or 1; -1 when the record does not tell (a result on a line
                       // of its own whose place tells neither player)
    std::string text;  // "52: 13/11 13/8" (the dice as written, then the play, or "no move", or
                       // "the play is not recorded"), "doubles to 2", "takes", "drops", "wins 1
                       // point", ...; the record's own words where the player is not told
};

struct RecordedGame {
    int number;                       // the record's own game number (1, 2, ...)
    TextPlace place;                  // where the game begins: its "Game N" line, or its '('
    std::array<std::string, 2> names; // player 0's and player 1's, as recorded
    std::array<int, 2> scores;        // the score before the game, as recorded
    int starter;                      // 0 or 1: who plays the opening roll
    Roll opening;                     // as entered into the opening dialog: `first` is player
                                      // 0's die, `second` player 1's; the starter's die is the
                                      // higher, whatever order the record writes the dice in
    TextPlace opening_place;          // where the record writes the opening roll
    std::vector<RecordedRoll> rolls;  // every later roll, in play order (both players)
    bool finished;                    // the record gives the game's result (a win or a drop)
    std::vector<RecordedMove> moves;  // the record's plays and actions, in play order
};

// One problem: where it stands, and a short reason in plain words, one line, no line end.
struct RecordProblem {
    TextPlace place;
    std::string reason;
};

struct MatchRecord {
    RecordForm form;
    int match_length; // points; 0 for money play (no "N point match" line, or "0 point match")
    std::vector<RecordedGame> games;     // the games read, in the record's order; a game whose
                                         // opening roll could not be read is left out (its
                                         // problem says why)
    std::vector<RecordProblem> problems; // whatever could not be read; empty when read whole
};

// Whether the bytes are a match record, and of which form, by their content alone (not the
// file's name): an SGF collection begins with "(;" (after blanks, and a byte-order mark); a .mat
// holds a "Game N" line whose next line that is not blank names the two players with their
// scores ("alice : 0    bob : 3", a name perhaps empty). A plain dice file (numbers and separators,
// perhaps stray text) is neither.
std::optional<RecordForm> record_form(std::string_view bytes);

// What a file is, decided once from all of its bytes, the same way when it is fed and when it is
// checked: a dice file, a match record, or a file that looks like a record (a "Game N" line, an
// "N point match" line, a "; [" tag, an SGF's "(;") but holds no game this reader can place. The
// last is refused as a record, with its reason; it is never fed as numbers.
enum class FileKind { dice_file, record, unplaced_record };

struct FileForm {
    FileKind kind;
    RecordForm form;    // for a record
    TextPlace place;    // for an unplaced record: where it looks like one
    std::string reason; // for an unplaced record: what it looks like, and why it can't be placed
};

FileForm file_form(std::string_view bytes);

// The same decision made as a file's bytes come, a piece at a time, in memory that does not grow
// with the file, so that a dice file of millions of numbers is told in one pass without being
// held: read_form for each piece in turn, then form_read. A line is judged by its first
// FORM_LINE_BYTES bytes (no record writes a longer one): a longer line is neither a "Game N" line,
// an "N point match" line nor the players' names, whatever follows. file_form is one piece.
inline constexpr std::size_t FORM_LINE_BYTES = 4096;

// How far the bytes begin an SGF collection, "(;" after blanks and line ends.
enum class SgfStart { before, opened, yes, no };

struct FormReading {
    std::string head;       // the first bytes, while they may be a byte-order mark
    bool head_done = false; // the mark is known to be there, taken off, or not
    std::string line;       // the line being read: its first FORM_LINE_BYTES bytes
    bool cut = false;       // it is longer than that
    bool after_cr = false;  // the last byte was a CR (an LF after it ends no other line)
    int line_number = 1;
    SgfStart sgf = SgfStart::before;
    bool header_waits = false; // a "Game N" line waits for its next line that is neither blank
                               // nor a comment
    bool mat_game = false;     // it found the players' names or a row there
    std::optional<TextPlace> sign_place; // the first line that looks like a record
    std::string sign;                    // and what it is, quoted
};

void read_form(FormReading &reading, std::string_view piece);
FileForm form_read(FormReading &reading);

// Whether the file is to be read as a match record (placed or not) rather than as dice.
inline bool read_as_record(std::string_view bytes) {
    return file_form(bytes).kind != FileKind::dice_file;
}

// The record's games. Never throws, never crashes, whatever the bytes. Bytes that are no match
// record (record_form gives nothing) give no games, form mat, and one problem that says so.
MatchRecord read_match_record(std::string_view bytes);

// The record as a replay from its game numbered `number` meets it: without the problems that stand
// before that game (in the games before it, or before them all), which such a replay never reaches.
// The record as it is when it has no such game.
MatchRecord record_from_game(MatchRecord record, int number);

// The first game of the record that stands after all of its problems, if any: a replay can start
// there (--game).
std::optional<int> first_game_after_problems(const MatchRecord &record);

// How many rolls the record holds: every game's opening roll and its later rolls.
std::size_t rolls_of(const MatchRecord &record);

// What is played: "7 point match", or "money play".
std::string length_of(const MatchRecord &record);

// A player's name as recorded, on one line, for the console: UTF-8 as it is, a byte that is no
// UTF-8 read as Latin-1, a control character (an SGF value may hold a line end) as a blank; an
// empty name as "".
std::string name_on_one_line(const std::string &name);
