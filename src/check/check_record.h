// The dry run of a match record (--check on a .mat or an SGF): its games as the feeder will
// replay them, and whatever keeps it from being replayed, without a display or a dialog.
#pragma once

#include "check/check.h" // CheckDetail

#include <cstdio>
#include <string_view>

// Writes to `out` what the match record holding `bytes` gives, naming it `name` (as the user
// named the file), one line each:
//
//   Game 1: opening 36, root (player 1) starts; 19 rolls after it; gnubg 0, root 0
//   Game 1 rolls: 36, then 65 11 62 21 ...          (CheckDetail::every_number only)
//   In the record: root 63: 24/18 18/15              (`moves` only: the game's plays)
//   NAME:LINE:COLUMN: reason                         (each thing it could not read)
//   NAME: 4 games, 95 rolls, 7 point match: read whole
//
// A game's line gives its number as recorded, its opening roll as the opening dialog takes it
// (player 0's die first, then player 1's), who starts it, how many rolls follow the opening, and
// the players' names and scores as recorded; names are shown on one line (a control character
// as a blank). With CheckDetail::every_number a second line gives the game's rolls in play order
// as the feeder enters them, each as its "Rolled:" line names the cell: the opening, then every
// later roll (the larger die first). With `moves`, a line follows for each of the game's plays,
// cube actions and result, as the replay shows it with --moves (move_line). The problems come in
// the record's order, from its top. The last line counts the games and the rolls (the openings
// included) and gives the match's length or money play, then whether the record was read whole.
//
// Returns 0 when the record was read whole and holds a game that has begun (the feeder would
// replay it), else 1. Bytes that are no match record give 1 and say so.
int check_match_record(const char *name, std::string_view bytes, CheckDetail detail, bool moves,
                       std::FILE *out);
