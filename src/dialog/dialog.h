// Finding GNU Backgammon's dice dialog and clicking a roll into it.
#pragma once

#include "dialog/desktop.h"
#include "dialog/dice_grid.h"
#include "feeder/roll.h"

#include <cstdint>
#include <optional>
#include <variant>

inline constexpr char DICE_DIALOG_TITLE[] = "GNU Backgammon - Dice";

// The fixed points of the dice grid at the size where its cells are 75 x 45 pixels, relative
// to the client-area origin: the larger die picks the column, the smaller the row.
inline constexpr std::int32_t COLUMN_PITCH = 75;
inline constexpr std::int32_t ROW_PITCH = 45;
inline constexpr std::int32_t COLUMN_OFFSET = 30;
inline constexpr std::int32_t ROW_OFFSET = -5;

// A position relative to a client-area origin, in pixels.
struct ClientPoint {
    std::int32_t x;
    std::int32_t y;
};

std::optional<DialogHandle> find_dice_dialog();

// The roll's fixed point.
ClientPoint fixed_point(Roll roll);

// Where in a client area of `width` x `height` the roll is clicked: with a grid, the fixed point
// when it lies in the roll's cell, else the cell's centre; without one, the fixed point when it
// lies in the client area. Nothing when there is no point to click, or the roll is not two
// dice from 1 to 6.
std::optional<ClientPoint> roll_point(const std::optional<DiceGrid> &grid, std::int32_t width,
                                      std::int32_t height, Roll roll);

// Why a roll can't be clicked now.
enum class Refusal {
    gone,      // the dialog has gone
    undrawn,   // the dialog has drawn nothing yet (its picture is of one colour)
    covered,   // a click at the roll's point would reach another window, or the grid can't be
               // found where part of the dialog is hidden (under another window, off the screen)
    no_grid,   // the dialog's picture shows no dice grid
    off_dialog // the pixels can't be read, and the fixed point is off the client area
};

// Where on the screen a click enters the roll into the dialog, or why there is no such point
// now: reads the dialog's pixels, finds its grid, picks the roll's point (roll_point) and
// checks that a click there would reach the dialog. Only when the pixels can't be read at all
// is the fixed point taken without a grid: in a picture without one it would be a guess, and at
// most sizes of the dialog another roll's cell. Moves and presses nothing.
std::variant<ScreenPoint, Refusal> aim_roll(DialogHandle dialog, Roll roll);

// Clicks `target` with the left button and puts the pointer back where it was.
void enter_roll(ScreenPoint target);
