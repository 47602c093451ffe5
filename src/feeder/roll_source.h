// Where the rolls come from, as the feeder asks for them: one roll for the dialog that is open,
// taken from the source once it has been pressed, and counted once the dialog has closed.
#pragma once

#include "dialog/dialog_kind.h"
#include "feeder/dice_source.h"
#include "feeder/roll.h"

#include <cstdint>
#include <cstdio>
#include <optional>

// A plain dice file: one number a roll, in file order, whatever the dialog's kind; in a cycle
// without end, or once.
struct RollSource {
    DiceSource dice;
    bool once = false;
    // The roll read from the file for a dialog and not yet pressed: the next dialog gets it.
    std::optional<Roll> held;
    bool gave_any = false; // whether a roll has been pressed
    // Where the roll offered last stands among the file's rolls: 1 for its first.
    std::int32_t roll_place = 0;
};

// What a dice file holds: its rolls, and its numbers that are not rolls.
struct SourceSummary {
    std::int32_t rolls;
    std::int32_t not_rolls;
};

// Reads the whole file for its summary, before any number is read for a dialog; leaves it at its
// start.
SourceSummary summarise(RollSource &source);

// What the source has for the dialog now.
struct Offer {
    enum class What {
        roll, // `roll` goes in
        none, // nothing now, for the reason `why` (a line, without its line end); ask again later
        end   // the rolls are over (once): enter nothing more
    };
    What what;
    Roll roll{*Die::of(1), *Die::of(1)};
    const char *why = nullptr;
};

// The roll for a dialog of `kind` (nothing when its kind is not known yet): the one held, else
// the file's next. Writes to `out` what happens on the way, as it happens: a number that is not
// a roll ("Not a roll: 70"), the file started again from its first number. Never reads more than
// one pass of the file.
Offer offer_roll(RollSource &source, std::optional<DialogKind> kind, std::FILE *out);

// The roll offered last has been pressed into the dialog: the next offer reads on.
void take_roll(RollSource &source);

// The dialog that took the roll pressed last has closed: the roll is in. True when that was the
// last roll the source will give (once, at the file's end), after saying so.
bool roll_entered(RollSource &source, std::FILE *out);
