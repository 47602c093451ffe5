// Which roll the dice dialog asks for, told from its pixels: the opening roll, whose grid is the
// two players' dice (the column player 0's, the row player 1's), or a later roll, whose grid is
// the two dice of one player (the larger die's column, the smaller die's row); and so which cell
// enters a roll.
#pragma once

#include "core/roll.h"
#include "vision/dice_grid.h"

#include <optional>

enum class DialogKind { opening, later };

// The opening roll's dialog draws the cells above the grid's diagonal (player 0 wins) in one
// colour, those below it (player 1 wins) in another, which may be the same, and the diagonal
// (a tie) in a third that differs from both; at the grid's left, between the light bulb and the
// grid, stands a label column of upright text ("... wins opening roll"). A later roll's dialog
// draws all 36 cells alike and has only the bulb at the left. The dialog is of a kind only when
// both signs say so, whatever the theme, the size and the dice colours chosen; nothing when they
// disagree or can't be read (UNREAD_PIXEL where the cells or the label column would show).
std::optional<DialogKind> find_dialog_kind(Picture picture, const DiceGrid &grid);

// A cell of the dice grid: the die of its column (1 at the left) and of its row (1 at the top).
struct Cell {
    Die column;
    Die row;
};

// The cell that enters `roll` into a dialog of `kind`: for a later roll the larger die's column
// and the smaller die's row, whichever was written first; for the opening roll the first die's
// column (player 0's) and the second die's row (player 1's), as written.
Cell cell_for(Roll roll, DialogKind kind);
