// Finding GNU Backgammon's dice dialog, reading what it asks for, deciding where a roll is
// clicked into it, and clicking.
#pragma once

#include "dialog/desktop.h"
#include "dialog/dialog_kind.h"
#include "dialog/dice_grid.h"
#include "dialog/pointer_way.h"
#include "feeder/roll.h"

#include <cstdint>
#include <variant>

inline constexpr char DICE_DIALOG_TITLE[] = "GNU Backgammon - Dice";

// The fixed points of the dice grid at the size where its cells are 75 x 45 pixels, relative
// to the client-area origin: the cell's column die picks x, its row die y.
inline constexpr std::int32_t COLUMN_PITCH = 75;
inline constexpr std::int32_t ROW_PITCH = 45;
inline constexpr std::int32_t COLUMN_OFFSET = 30;
inline constexpr std::int32_t ROW_OFFSET = -5;

// A position relative to a client-area origin, in pixels.
struct ClientPoint {
    std::int32_t x;
    std::int32_t y;
};

WindowSearch find_dice_dialog();

// The cell's fixed point.
ClientPoint fixed_point(Cell cell);

// Where in the grid the cell is clicked: its fixed point when that lies in the cell, else the
// cell's centre.
ClientPoint cell_point(const DiceGrid &grid, Cell cell);

// Why a roll can't be clicked now.
enum class Refusal {
    gone,       // the dialog has gone
    lost,       // the desktop is lost
    undrawn,    // the dialog has drawn nothing yet (its picture is of one colour)
    unreadable, // the dialog's pixels can't be read
    covered,    // another window lies over the roll's cell, or over so much of the dialog that
                // its grid or its kind can't be told
    off_screen, // the same, where the screen's edge cuts the dialog off
    no_grid,    // the dialog's picture shows no dice grid
    unclear,    // the grid is in view, but not whether it asks for the opening roll
    stuck,      // the pointer can't be put on the roll's cell
    unplaced    // the desktop has not put the dialog in its place yet (WindowView::placed)
};

// What the dialog shows, read from its pixels: where its client area was, its grid, which roll it
// asks for, and whether parts of it were out of sight (under windows above it, off the screen).
struct DialogShown {
    ClientArea area;
    DiceGrid grid;
    DialogKind kind;
    bool covered;
    bool off_screen;
};

// Reads the dialog into `view` (its storage reused): its pixels, with what lies off the screen
// and (unless the desktop composes) under the windows above it marked unseen; then the grid and
// the dialog's kind. Never a grid guessed where the pixels show none. Moves and presses nothing.
std::variant<DialogShown, Refusal> read_dialog(DialogHandle dialog, WindowView &view);

// Where a click enters the roll into the dialog that `view` shows: the cell the dialog's kind
// gives the roll, and its point on the screen; or why not, when that point is out of sight.
struct Aim {
    ScreenPoint target;
    Cell cell;
};
std::variant<Aim, Refusal> aim_roll(const WindowView &view, const DialogShown &shown, Roll roll);

// Clicks the aim's point as one guarded step (click_window): only while the dialog's client area
// is still where `view` showed it, and a click there reaches it. The pointer then leaves the
// dialog's top-level window by the nearest way off it, unless the user had it elsewhere; `after`
// tells where it was left.
ClickOutcome enter_roll(DialogHandle dialog, const WindowView &view, const DialogShown &shown,
                        const Aim &aim, PointerAfter &after);
