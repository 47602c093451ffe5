// GNU Backgammon's dice dialog told from a view of it: what it asks for, and where a roll is
// clicked into it. Pure functions of the view; finding the dialog and clicking are the desktop's.
#pragma once

#include "core/roll.h"
#include "core/screen.h"
#include "vision/dialog_kind.h"
#include "vision/dice_grid.h"

#include <cstdint>
#include <optional>
#include <variant>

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
    unplaced,   // the desktop has not put the dialog in its place yet (WindowView::placed)
    elevated    // the dialog's program runs above the tool (runs_above): its input is dropped
};

// Whether a program at integrity level `owner` runs above one at `own`: Windows drops the input
// that a lower one sends it, without an error. A level that can't be read counts as not above:
// a process of the same user can read an elevated one's level (only writing up is barred), so an
// unread level tells of something else (a protected process, a window gone while asked), and
// refusing on it would stop the feeding for good on a guess, where a press that is dropped
// shows as a dialog that does not take it.
bool runs_above(std::optional<std::uint32_t> owner, std::optional<std::uint32_t> own);

// What the dialog shows, read from its pixels: where its client area was, its grid, which roll it
// asks for, and whether parts of it were out of sight (under windows above it, off the screen).
struct DialogShown {
    ClientArea area;
    DiceGrid grid;
    DialogKind kind;
    bool covered;
    bool off_screen;
};

// Reads the dialog from `view`, as the desktop gave it (its pixels, with what lies off the screen
// and, unless the desktop composes, under the windows above it marked unseen in place); then the
// grid and the dialog's kind. Never a grid guessed where the pixels show none.
std::variant<DialogShown, Refusal> read_view(WindowView &view);

// Where a click enters the roll into the dialog that `view` shows: the cell the dialog's kind
// gives the roll, and its point on the screen; or why not, when that point is out of sight.
struct Aim {
    ScreenPoint target;
    Cell cell;
};
std::variant<Aim, Refusal> aim_roll(const WindowView &view, const DialogShown &shown, Roll roll);
