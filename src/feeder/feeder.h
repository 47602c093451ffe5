// The program: open the dice file, then poll for the dice dialog once a second, forever.
#pragma once

#include "dialog/dialog.h"
#include "feeder/dice_source.h"
#include "feeder/roll.h"

#include <cstdio>
#include <optional>

inline constexpr int POLL_PAUSE_SECONDS = 1;

// What the polls share: the dice file; the roll read from it that no click has entered yet,
// which the next poll that finds the dialog enters first; why it waited at the last poll; and
// why it waits, as last said.
struct Feeder {
    DiceSource dice;
    std::optional<Roll> waiting;
    std::optional<Refusal> last;
    std::optional<Refusal> said;
};

// Feeds the rolls of the dice file at `dice_file`. Returns only when the tool can't go on: 1 when
// the dice file can't be opened (after a key press), the desktop can't be used, or its
// connection is lost.
int run_feeder(const char *dice_file);

// One poll without its pause: when the dice dialog is there, takes the waiting roll or reads one
// number, and either writes "Rolled" to `out` and clicks the roll into the dialog, or keeps the
// roll waiting and says why, once for each roll and reason (a dialog that shows no grid, or no
// kind, only from the second poll in a row: it may be drawing itself). False when the desktop is
// lost, after saying so.
bool poll_once(Feeder &feeder, std::FILE *out);
