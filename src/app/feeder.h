// The program: open the dice file, then serve the dice dialog each time it opens, for as long as
// the tool runs. The tool wakes on the window system's news of its windows, and looks at least
// once a second whatever the news.
#pragma once

#include "app/command_line.h"
#include "app/dice_dialog.h"
#include "rolls/roll_source.h"
#include "vision/pointer_way.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// A moment on the feeder's clock (any steady clock), in milliseconds.
using Millis = std::int64_t;

// The loop's times, in milliseconds; docs/reliability.md tells how each was chosen.
inline constexpr Millis LOOK_MS = 1000;    // the longest wait between two looks for the dialog
inline constexpr Millis TAKE_MS = 1000;    // a pressed dialog still open this long did not take it
inline constexpr Millis WATCH_MS = 10;     // how often a pressed dialog is looked at meanwhile
inline constexpr Millis SETTLE_MS = 1000;  // a new dialog's refusal is said once it lasts this long
inline constexpr Millis DRAW_RETRY_MS = 4; // where drawing is not news: re-reads of a new dialog,
inline constexpr Millis DRAW_EAGER_MS = 64; // this often while it is this young, then doubling
inline constexpr Millis PLACE_MS = 3000;   // the longest a dialog waits for the desktop to place it
inline constexpr Millis AWAY_MS = TAKE_MS; // the longest the pointer stays off a dialog still open
inline constexpr Millis MOVED_RETRY_MS = 10; // the wait after MOVED_TRIES reads all found it moved
inline constexpr int MOVED_TRIES = 3;  // reads of a dialog that moved before its press, a poll
inline constexpr int MOST_PRESSES = 3; // presses of a roll into one appearance of the dialog

// The appearance of the dialog served now: replaced when another shows.
struct Appearance {
    DialogHandle dialog = 0;
    std::uint32_t shown = 0;        // WindowSearch::shown
    Millis since = 0;               // when it was first seen
    std::optional<Refusal> waiting; // why its roll waited at the last try
    Millis waiting_since = 0;       // and since when, for that reason
    PlaceWait placing;              // how it waits for the desktop to place it
    Millis retry = 0;      // the wait before the next read while it draws itself (on the clock)
    int presses = 0;       // of its roll
    bool given_up = false; // it took none of MOST_PRESSES: pressed no more
    const char *said_none = nullptr; // why the source has no roll for it, as said
};

// A roll pressed into a dialog, not yet known to be taken: it is when that dialog closes.
struct Pressed {
    Roll roll;
    Cell cell;
    DialogHandle dialog;
    std::uint32_t shown; // the dialog's appearance (WindowSearch::shown)
    Millis at;
};

// What the polls share.
struct Feeder {
    RollSource source;
    WindowView view; // the dialog as last read; its storage is reused
    std::optional<Appearance> serving;
    std::optional<Pressed> pressed;
    std::optional<PointerAway> away; // the pointer left off the dialog pressed last
    std::optional<Refusal> said;     // why the roll waits, as last said
    // What the lookup for the dialog keeps, and the titles it was found under that were said
    // (not the English one).
    DialogLookup lookup;
    std::vector<std::string> titles_said;
};

// What the loop does next: poll again no later than `wake_at` (sooner on the window system's
// news), or end with `status`.
struct Step {
    bool go_on;
    int status;
    Millis wake_at;
};

// Feeds the rolls of the command line's dice file, in a cycle or once; or, when the file is a
// match record, replays it from the game asked for. Says first what it loaded and that it waits
// for the dialog. Returns only when the tool can't go on, or is done: 1 when the file can't be
// opened (after saying where it looked), a match record can't be read whole (after saying where
// and why) or has no such game, or the desktop can't be used or its connection is lost, each
// after a key press where there is a console to press it on; 0 once (--once) the last roll has
// gone in.
int run_feeder(const CommandLine &command);

// One poll at the moment `now`: looks for the dice dialog, and says once under which title it
// found it, when that is not the English one; when the dialog that took the last
// press has closed, counts its roll in; when a dialog is open and waits for a roll, reads it,
// takes the roll for its kind, presses it in, and writes "Rolled" to `out`; when the dialog
// pressed last is still open TAKE_MS later, presses the same roll again and says so, up to
// MOST_PRESSES times. A roll that can't go in waits and says why, once for each roll and reason.
// The pointer left off a pressed dialog goes back where the user had it once that dialog is no
// longer in view (or AWAY_MS later), unless the user has moved it. Returns when to poll next.
Step poll_once(Feeder &feeder, std::FILE *out, Millis now);

// Puts the pointer left off a dialog back where the user had it, as poll_once does, waiting for
// the dialog to go for AWAY_MS at the most: before the tool ends, whatever ends it.
void settle_pointer(Feeder &feeder, Millis (*clock)());
