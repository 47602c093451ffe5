// Where the rolls come from, as the feeder asks for them: one roll for the dialog that is open,
// taken from the source once it has been pressed, and counted once the dialog has closed. Either a
// plain dice file, one number a roll, or a match record, replayed game by game.
#pragma once

#include "core/roll.h"
#include "records/match_record.h"
#include "rolls/dice_source.h"
#include "vision/dialog_kind.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

// A match record replayed in step with the program: each opening roll's dialog starts the
// record's next game (the replay's game may end sooner than the recorded one), and a game's later
// rolls go in one per later roll's dialog, in play order, until the recorded game has none left.
struct MatchReplay {
    MatchRecord record;
    std::size_t game = 0;         // the record's game in play, or the next to start
    bool started = false;         // its opening roll has been pressed
    std::size_t next = 0;         // its next later roll
    bool offered_opening = false; // the roll offered last was its opening roll
    bool announced = false;       // its start has been said
    bool said_out = false;        // that it (or the record) has no more rolls, said since the last
                                  // opening dialog
    bool moves = false;           // --moves: the record's play of each roll is shown, once made
    std::size_t moves_shown = 0;  // of the game in play's moves
};

struct RollSource {
    DiceSource dice;
    std::optional<MatchReplay> replay; // a match record, in place of the file's numbers
    bool once = false;
    // The plain file's roll read for a dialog and not yet pressed: the next dialog gets it.
    std::optional<Roll> held;
    bool gave_any = false; // whether a roll has been pressed
    bool barren = false;   // a whole pass of the plain file found no roll: its numbers said once
    // Where the plain file's roll offered last stands among its rolls: 1 for its first.
    std::int32_t roll_place = 0;
    std::int32_t rolls = 0; // the plain file's rolls, as counted at start-up
};

// A line of the record's play, as --moves shows it (without its line end): "In the record: bob
// 52: 13/11 13/8", "In the record: alice doubles to 2", "In the record: bob wins 1 point"; where
// the record does not tell the player, its own words ("In the record: Wins 1 point"). The
// record's text comes escaped for the console.
std::string move_line(const RecordedGame &game, const RecordedMove &move);

// What a dice file holds: its rolls, and its numbers that are not rolls.
struct SourceSummary {
    std::int32_t rolls;
    std::int32_t not_rolls;
};

// What the open file is, decided from its bytes as file_form decides it (a dice file, a match
// record, one that looks like a record but can't be placed), and, were it a dice file, its
// summary: the file read through once from its start, in little pieces, none of it kept (a dice
// file of ten million numbers costs no more memory than one of three); left at its start.
struct SourceRead {
    FileForm form;
    SourceSummary summary;
};

SourceRead read_source(DiceSource &dice);

// What the source has for the dialog now.
struct Offer {
    enum class What {
        roll,       // `roll` goes in
        none,       // nothing now, for the reason `why` (a line, without its line end, said once
                    // a dialog; nullptr when the source has said it itself); ask again later
        needs_kind, // which roll depends on the dialog's kind, not yet known
        end         // the rolls are over (once): enter nothing more, and end with `status`
    };
    What what;
    Roll roll = PLACEHOLDER_ROLL;
    const char *why = nullptr;
    int status = 0;
};

// The roll for a dialog of `kind` (nothing when its kind is not known yet). From a plain file:
// the one held, else the file's next, whatever the kind; what happens on the way is written to
// `out` as it happens (a number that is not a roll: "Not a roll: 70", said once while no pass of
// the file finds a roll; the file started again from its first number), and never more than one
// pass of the file is read. Once, at the file's end: the end, status 0 when a roll has gone in,
// else 1 after "No rolls in dice file". From a match record: for
// an opening roll's dialog the opening roll of the game in play, or, once that has gone in, of
// the record's next game, whose start is said; for a later roll's dialog the game's next roll;
// when the record has none, nothing, said once. With --moves, a dialog first gets the record's
// lines for the game in play's rolls that have gone in and are not yet shown (their plays have
// been made): each roll's play, then the cube actions after it and, after its last roll, the
// game's result.
Offer offer_roll(RollSource &source, std::optional<DialogKind> kind, std::FILE *out);

// The roll offered last has been pressed into the dialog: the next offer goes on from it.
void take_roll(RollSource &source);

// The dialog that took the roll pressed last has closed: the roll is in. True when that was the
// last roll the source will give (once, at the file's or the record's end), after saying so
// (and, with --moves, after the record's lines not yet shown).
bool roll_entered(RollSource &source, std::FILE *out);

// Where the roll pressed last stands, for the console's title: "roll 3 of 40", "game 2 of 7,
// roll 5 of 31", "game 2 of 7, opening roll".
std::string progress(const RollSource &source);
