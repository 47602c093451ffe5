// The dice dialog on the desktop: found by its title in any language, or by its dice grid; placed
// by the desktop, read, and clicked.
#pragma once

#include "app/dialog_titles.h"
#include "desktop/desktop.h"
#include "vision/dialog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// How long a dialog of the program's own under a title the tool does not know is read for the
// dice grid, in milliseconds from when it was first found: while it may still be drawing itself.
// It is read every UNKNOWN_RETRY_MS while it is UNKNOWN_EAGER_MS young, then after waits that
// double. Each appearance's verdict is kept from then on.
inline constexpr std::int64_t UNKNOWN_WATCH_MS = 1000;
inline constexpr std::int64_t UNKNOWN_RETRY_MS = 4;
inline constexpr std::int64_t UNKNOWN_EAGER_MS = 64;

// A dialog of the program's own under a title the tool does not know: one appearance of it, and
// whether its pixels have shown the dice grid.
struct Unknown {
    DialogHandle window;
    std::uint32_t shown;
    std::int64_t since;     // when it was first found
    std::int64_t read_at;   // when to read it again
    std::int64_t retry = 0; // the wait before that, while it may be drawing itself
    bool grid = false;      // its pixels showed the grid: it is the dice dialog
    bool settled = false;   // the verdict is kept for this appearance
};

// What the lookup keeps from one look to the next.
struct DialogLookup {
    std::vector<WindowFound> found; // the windows the desktop found; storage reused
    std::vector<Unknown> unknown;   // the verdicts on dialogs under titles not known
    WindowView view;                // where they are read; storage reused
};

// The dice dialog found, if any, and its appearance.
struct WindowSearch {
    Link link = Link::up;
    std::optional<DialogHandle> window;
    std::uint32_t shown = 0;
    std::string title;    // as the window system gives it (UTF-8)
    bool by_grid = false; // under a title the tool does not know: a dialog of the program's own
                          // whose pixels show the dice grid
    // When a dialog of the program's own under an unknown title is to be read again, while it
    // may still be drawing itself: look again then, whatever the news.
    std::optional<std::int64_t> look_again_at;
};

// The topmost window in view that is the dice dialog (judge_window) at the moment `now` (in
// milliseconds, on any steady clock). A dialog of the program's own under an unknown title is
// read (view_window) until its pixels show the grid, or for UNKNOWN_WATCH_MS at the most while
// they show none; a read that finds part of it hidden (covered, off the screen) tells nothing,
// and it is read again at the next look.
WindowSearch find_dice_dialog(DialogLookup &lookup, std::int64_t now);

// Whether the desktop has put the window `view` shows in its place, from what it has told:
// - the window manager's word (ICCCM's ConfigureNotify it sends when it places a window: mutter,
//   GNOME Shell and kwin, openbox and icewm), once it puts the client area where the window is;
// - else, for a window in a window manager's frame, once the frame holds the whole window (kwin
//   maps a new frame at 1 x 1 and sizes it as it places it, the corner too) and, for a frame
//   shown whole, has left the screen's corner, where weston frames every new window and moves it
//   once it has shown it;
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
