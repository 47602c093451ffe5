// The dice dialog on the desktop: found by its title, read, and clicked.
#pragma once

#include "desktop/desktop.h"
#include "vision/dialog.h"

#include <variant>

WindowSearch find_dice_dialog();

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
