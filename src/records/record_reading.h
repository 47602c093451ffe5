// What the match record's two readers share, inside the record reader only (match_record.cpp,
// mat_record.cpp, sgf_record.cpp); the rest of the program goes through match_record.h.
//
// A reader walks the record's text, makes a GameRead for each game it meets (begin_game), plays
// the game's rolls and actions into it as it reads them (add_roll, add_act) and hands it back
// (end_game); whatever it can't read it adds to the record's problems (problem). The game's
// turns are kept here, so that a roll out of turn is the same problem in either form.
#pragma once

#include "core/text.h"
#include "records/match_record.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace record_reading {

// Numbers of the record (game and row numbers, scores, lengths) stop growing here.
inline constexpr int NUMBER_CAP = 999'999'999;

// ---- Text ----

constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
constexpr bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Whether a byte is a UTF-8 continuation byte: part of the character before it.
constexpr bool continues_character(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// `text` without the blanks and tabs at either end.
std::string_view trim(std::string_view text);

// The value of a run of digits, stopping at NUMBER_CAP.
int number_of(std::string_view digits);

// How many digits `text` begins with.
std::size_t digits_at_start(std::string_view text);

// Text of the record as a console can show it, on one line: UTF-8 as it is, any other byte read
// as Latin-1 (and written as UTF-8), a control character (a line end, an escape) as a blank; cut
// short with "..." past `most` characters.
std::string shown_text(std::string_view text, std::size_t most);

// The record's own text, for a problem: in quotes, on one line (control characters as blanks),
// cut short with "..." past a few words.
std::string quote(std::string_view text);

// ---- A game's turns ----

// What a player does in a game: roll, or act on the cube or the result. `resign` ends the play
// (a .mat's "Resigns", "Losses 2 point", "Concedes"); an SGF's resignation is offered
// (`offer_resign`) and then accepted, which ends the game with its result, or rejected, which
// lets the play go on. `no_roll` marks the game's last turn as Studio writes it: "????", dice
// never rolled, or "63: ????", a roll whose play is not recorded; nothing but the result after it.
enum class Act {
    roll,
    double_offer,
    take,
    drop,
    win,
    resign,
    offer_resign,
    accept,
    reject,
    no_roll
};

// The turns of one game: rolls take turns, a double waits for its answer, nothing but the result
// comes after the end.
struct Turns {
    int on_roll = -1;           // who rolls next; -1 before the opening roll
    int offered_by = -1;        // whose double waits for its answer; -1 for none
    int resigning = -1;         // whose resignation waits for its answer; -1 for none
    bool no_more_rolls = false; // a turn marked "????": the play is over
    bool over = false;
    bool finished = false; // the result is known: a drop or a win
    int cube = 1;          // the cube's value, as offered last (a double, a beaver, a raccoon)
    int winner = -1;       // who the result says won, when its place tells
};

// ---- The record as it is read ----

// Gathers the problems, and the games as they are read.
struct Reading {
    MatchRecord record;
    std::optional<int> last_number; // the number of the game read last
    std::string where;              // what a roll's or an action's problem begins with: the
                                    // game and row being read ("game 2, row 7: ")
};

// Adds a problem at `place`.
void problem(Reading &reading, TextPlace place, std::string reason);

// One game as it is read.
struct GameRead {
    RecordedGame game; // made by blank_game
    Turns turns;
    bool has_opening = false;
    bool has_play = false; // a roll, a cube action or a result
};

// A game with nothing read yet (its opening a placeholder until it is read).
GameRead blank_game(int number, TextPlace place);

// A game numbered `number` begins at `place`: a problem when the number does not follow the
// last game's.
GameRead begin_game(Reading &reading, int number, TextPlace place);

// Plays an action that takes no roll (any but Act::roll) by `player`, written at `place`; a result
// or a resignation may have -1, a player not told.
void add_act(Reading &reading, GameRead &read, int player, Act act, TextPlace place);

// Plays a roll of dice `a` and `b` (digits as written) by `player`, written at `place`: the
// opening roll, or a later one. False when it can't be played (a problem says why).
bool add_roll(Reading &reading, GameRead &read, int player, int a, int b, TextPlace place);

// ---- What the record says was done, for --moves ----

// What a roll's line says: "52: 13/11 13/8", the dice `a` and `b` as written and the play;
// "52: no move" when the play is empty; "52: the play is not recorded" without one.
std::string roll_text(int a, int b, std::optional<std::string_view> play);

// Adds what `player` did (-1: not told) after the game's rolls read so far.
void add_move(GameRead &read, int player, std::string text);

// Ends a game: kept in the record when its opening roll was read. `last` says whether it is the
// record's last (which alone may lack a result, or not have begun).
void end_game(Reading &reading, GameRead read, bool last);

// ---- The two forms (mat_record.cpp, sgf_record.cpp) ----

// How far the bytes begin an SGF collection, with the next byte `c` (after the byte-order mark).
SgfStart sgf_start(SgfStart state, char c);

// Judges one line of a file for its form (file_form.cpp), without its line end: its first
// FORM_LINE_BYTES bytes, `cut` when it is longer. A .mat game is a "Game N" line whose next line
// that is neither blank nor a comment names the players or is a row (mat_game); the first line
// that makes the file look like a match record (a "Game N" line, an "N point match" line, a "; ["
// tag, a line beginning an SGF tree "(;") is its sign.
void judge_line(FormReading &reading, std::string_view line, bool cut);

// Reads the whole of the bytes as the one form or the other into `reading`.
void read_sgf(Reading &reading, std::string_view bytes);
void read_mat(Reading &reading, std::string_view bytes);

} // namespace record_reading
