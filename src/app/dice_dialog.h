// The dice dialog on the desktop: found by its title in any language, or by its dice grid, read,
// and clicked.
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

// Reads the dialog into `view` (its storage reused): its pixels, with what lies off the screen
// and (unless the desktop composes) under the windows above it marked unseen; then the grid and
// the dialog's kind. Never a grid guessed where the pixels show none. Moves and presses nothing.
std::variant<DialogShown, Refusal> read_dialog(DialogHandle dialog, WindowView &view);

// Clicks the aim's point as one guarded step (click_window): only while the dialog's client area
// is still where `view` showed it, and a click there reaches it. The pointer then leaves the
// dialog's top-level window by the nearest way off it, unless the user had it elsewhere; `after`
// tells where it was left.
ClickOutcome enter_roll(DialogHandle dialog, const WindowView &view, const DialogShown &shown,
                        const Aim &aim, PointerAfter &after);
