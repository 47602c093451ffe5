// The dice dialog's 6 x 6 grid of dice cells, found in a picture of its client area.
#pragma once

#include "core/screen.h"

#include <array>
#include <cstdint>
#include <optional>

// Pixels [begin, end) along one axis.
struct Span {
    std::int32_t begin;
    std::int32_t end;
};

// The cells' columns, left to right, and rows, top to bottom, in client-area pixels, and the
// colour of the background between them. The cell of column c and row r (from 1) shows the dice
// c and r.
struct DiceGrid {
    std::array<Span, 6> columns;
    std::array<Span, 6> rows;
    Pixel background;
};

// The grid as the dialog draws it: 36 cells of one size, in 6 columns and 6 rows at even
// pitches, with gaps of background between them, whatever the theme's background colour and
// whatever else (labels, buttons) the dialog shows around them. A pixel that can't be read
// (UNREAD_PIXEL: another window hides it) may be anything: the grid is found from what can be
// seen, when that shows its six columns and six rows. Nothing when the picture holds no such
// grid.
std::optional<DiceGrid> find_dice_grid(Picture picture);
