// Finding GNU Backgammon's dice dialog, deciding where a roll is clicked into it, and clicking.
#pragma once

#include "dialog/desktop.h"
#include "dialog/dialog_kind.h"
#include "dialog/dice_grid.h"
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
    unclear     // the grid is in view, but not whether it asks for the opening roll
};

// Where on the screen a click enters the roll, and the cell it lands in.
struct Aim {
    ScreenPoint target;
    Cell cell;
};

// Where a click enters the roll into the dialog, or why there is no such point now: reads the
// dialog's pixels, counts as unseen what lies off the screen and (unless the desktop composes)
// under the windows above it, finds the grid and the dialog's kind, takes the cell's point and
// checks that a click there would reach the dialog. Never a point without a grid found around
// it. Speaks the dialog's coordinate space throughout; moves and presses nothing.
std::variant<Aim, Refusal> aim_roll(DialogHandle dialog, Roll roll);

// Clicks `target` (in the dialog's space, as aim_roll gave it) with the left button, and puts
// the pointer back exactly where it was.
void enter_roll(DialogHandle dialog, ScreenPoint target);
