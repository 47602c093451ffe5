// Where the pointer goes after a press, so that it never rests on the dialog that may be closing:
// a program that asks what lies under the pointer while the window manager destroys the dialog's
// frame can be told of a window that is gone the moment after (GTK 2 ends on that error).
#pragma once

#include "core/screen.h"

#include <cstdint>

#include <vector>

// The points just outside `frame` on the screen, on each side of it that the screen has room
// beyond, each level with `from` where the screen allows, nearest to `from` first. None when the
// frame covers the whole screen.
std::vector<ScreenPoint> ways_off(ScreenRect frame, ScreenRect screen, ScreenPoint from);

// The pointer left off a dialog after a press, to be put back where the user had it.
struct PointerAway {
    ScreenPoint user;
    ScreenPoint at;
    DialogHandle top_level; // the dialog's top-level window, whose end frees the way back
    std::int64_t since;     // when it was left there, on the feeder's clock (milliseconds)
};

// Whether the pointer goes back now: once the dialog's top-level window is no longer in view (no
// question about the pointer can name it any more), or once `bound` milliseconds have passed.
bool time_to_put_back(const PointerAway &away, bool top_level_in_view, std::int64_t now,
                      std::int64_t bound);
