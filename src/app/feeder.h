// The program: open the dice file, then serve the dice dialog each time it opens, for as long as
// the tool runs. The tool wakes on the window system's news of its windows, and looks at least
// once a second whatever the news.
#pragma once

#include "app/command_line.h"
#include "app/dice_dialog.h"
#include "rolls/roll_source.h"

#include <cstdint>
#include <cstdio>
#include <optional>

// A moment on the feeder's clock (any steady clock), in milliseconds.
using Millis = std::int64_t;

// The longest wait between two looks for the dialog.
inline constexpr Millis LOOK_MS = 1000;
// How long a dialog that was clicked has to close: still open after that, it did not take the
// click, and the same roll goes in again.
inline constexpr Millis TAKE_MS = 1000;
// How soon a dialog that is still drawing itself is read again: every DRAW_RETRY_MS while it is
// younger than DRAW_EAGER_MS (GTK draws a new dialog within a few tens of milliseconds), then
// after waits that double, up to LOOK_MS.
inline constexpr Millis DRAW_RETRY_MS = 4;
inline constexpr Millis DRAW_EAGER_MS = 64;
// How long a dialog may show no grid, or not which roll it asks for, before the roll says so: it
// may be drawing itself. A dialog newly shown is read again soon for any reason in that time.
inline constexpr Millis SETTLE_MS = 1000;
// A dialog newly shown that may not have been put in its place yet (awaiting_placement) is shown
// by a compositor that places windows itself, and is moved by it within a few hundred
// milliseconds, two seconds at times. It is clicked once it has been moved and PLACED_MS
// have passed since it was shown (GNU Backgammon 1.07 under weston can end on a click sooner,
// even after the move), or, left where it is, once PLACE_MS have.
inline constexpr Millis PLACED_MS = 400;
inline constexpr Millis PLACE_MS = 3000;
// How many times one poll reads the dialog again when it moved between its reading and the
// press, and how long it then waits before trying again.
inline constexpr int MOVED_TRIES = 3;
inline constexpr Millis MOVED_RETRY_MS = 10;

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
    std::optional<Pressed> pressed;
    // The dialog appearance served now, and how its roll has fared.
    std::optional<DialogHandle> dialog;
    std::uint32_t shown = 0;
    Millis shown_at = 0;             // when this appearance was first seen
    bool placing = false;            // it was seen where a compositor shows what it will place
    std::optional<Refusal> last;     // why the roll waited at the last try
    Millis last_since = 0;           // since when it has waited for that reason
    std::optional<Refusal> said;     // why it waits, as last said
    const char *said_none = nullptr; // why the source has no roll, as last said
    Millis retry = 0;                // the wait before the next read of a dialog drawing itself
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

// One poll at the moment `now`: looks for the dice dialog; when the dialog that took the last
// press has closed, counts its roll in; when a dialog is open and waits for a roll, reads it,
// takes the roll for its kind, presses it in, and writes "Rolled" to `out`; when the dialog
// pressed last is still open TAKE_MS later, presses the same roll again and says so. A roll that
// can't go in waits and says why, once for each roll and reason. Returns when to poll next.
Step poll_once(Feeder &feeder, std::FILE *out, Millis now);
