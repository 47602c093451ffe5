// The program: open the dice file, then poll for the dice dialog once a second, forever.
#pragma once

#include "feeder/dice_source.h"
#include "feeder/roll.h"

#include <cstdio>
#include <optional>

inline constexpr int POLL_PAUSE_SECONDS = 1;

// What the polls share: the dice file, and the roll read from it that no click has entered
// yet (its point was covered), which the next poll that finds the dialog enters first.
struct Feeder {
    DiceSource dice;
    std::optional<Roll> waiting;
};

// Feeds the rolls of the dice file at `dice_file`. Returns only when the tool can't start: 0
// when the dice file can't be opened (after a key press), 1 when the desktop can't be used.
int run_feeder(const char *dice_file);

// One poll without its pause: when the dice dialog is there, takes the waiting roll or reads
// one number, and either writes "Rolled" to `out` and clicks the roll into the dialog, or
// writes why it can't and keeps the roll waiting.
void poll_once(Feeder &feeder, std::FILE *out);
