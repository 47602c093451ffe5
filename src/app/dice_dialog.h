// The dice dialog on the desktop: found by its title, placed by the desktop, read, and clicked.
#pragma once

#include "desktop/desktop.h"
#include "vision/dialog.h"

#include <cstdint>
#include <optional>
#include <variant>

WindowSearch find_dice_dialog();

// Whether the desktop has put the window `view` shows in its place, from what it has told:
// - the window manager's word (ICCCM's ConfigureNotify it sends when it places a window: mutter,
//   GNOME Shell and kwin, openbox and icewm), once it puts the client area where the window is;
// - else, for a window in a window manager's frame, once the frame holds the whole window (kwin
//   maps a new frame at 1 x 1 and sizes it a moment later) and has left the screen's corner,
//   where weston frames every new window and moves it once it has shown it;
// - else, where the window manager marks the window it focuses (sway), once it is marked so;
// - else (no window manager, or one that places a window before it shows it: Windows) at once.
bool placed_by_desktop(const WindowView &view);

// How a dialog's placing is waited for, through one appearance of it.
struct PlaceWait {
    bool over = false; // it has waited long enough (PLACE_MS): read where it is
    // The desktop's count of the window's changes (WindowView::changes) when the dialog was last
    // asked to draw itself again, if it has been.
    std::optional<std::uint32_t> asked;
};

// Reads the dialog into `view` (its storage reused): Refusal::unplaced while the desktop has not
// placed it (placed_by_desktop) and `wait` is not over, its pixels unread. Meanwhile a dialog in a
// frame is asked to draw itself again each time the window manager has changed something of it
// since it was last asked: weston moves a window from the corner it shows it in only on a drawing
// after it has shown it. Once placed: its pixels, with what lies off the screen and (unless the
// desktop composes) under the windows above it marked unseen; then the grid and the dialog's kind.
// Never a grid guessed where the pixels show none. Moves and presses nothing.
std::variant<DialogShown, Refusal> read_dialog(DialogHandle dialog, WindowView &view,
                                               PlaceWait &wait);

// Clicks the aim's point as one guarded step (click_window): only while the dialog's client area
// is still where `view` showed it, and a click there reaches it. The pointer then leaves the
// dialog's top-level window by the nearest way off it, unless the user had it elsewhere; `after`
// tells where it was left.
ClickOutcome enter_roll(DialogHandle dialog, const WindowView &view, const DialogShown &shown,
                        const Aim &aim, PointerAfter &after);
