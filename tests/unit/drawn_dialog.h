// Pictures of a dice dialog drawn for the tests: a background, a 6 x 6 grid of dice cells with
// gaps between them, and the dialog's other parts around it.
#pragma once

#include "desktop/desktop.h"

#include <cstdint>
#include <vector>

struct DrawnDialog {
    std::int32_t width = 449;
    std::int32_t height = 276;
    Pixel background = 0xdcdad5;
    std::int32_t left = 87; // the grid's first column
    std::int32_t top = 23;  // its first row
    std::int32_t cell_width = 56;
    std::int32_t cell_height = 28;
    std::int32_t gap_x = 4;
    std::int32_t gap_y = 8;
    // The opening roll's dialog: cells above the diagonal in `above`, below it in `below`, on it
    // in `diagonal`, and a label column at the left. A later roll's: every cell in `below`, and
    // only the light bulb at the left.
    bool opening = true;
    int columns = 6;
    int rows = 6;
    std::int32_t corner = 0; // the radius of each cell's rounded corners
    Pixel above = 0xdb3535;
    Pixel below = 0x000009;
    Pixel diagonal = 0x9c9c9c;
    Pixel ink = 0x202020;   // the labels' text
    Pixel shade = 0x0a0a0a; // how much lighter a cell's right die is
};

inline void fill(std::vector<Pixel> &pixels, std::int32_t width, std::int32_t x, std::int32_t y,
                 std::int32_t w, std::int32_t h, Pixel colour) {
    for (std::int32_t j = y; j < y + h; ++j) {
        for (std::int32_t i = x; i < x + w; ++i) {
            pixels[std::size_t(j) * std::size_t(width) + std::size_t(i)] = colour;
        }
    }
}

// Each cell is two dice side by side, the right one a shade lighter, with a pip; a label above
// the grid, two buttons below it, and at its left a light bulb and (opening roll) a label
// column: upright words, 10 pixels wide, with gaps between them.
inline std::vector<Pixel> draw(const DrawnDialog &d) {
    std::vector<Pixel> pixels(std::size_t(d.width) * std::size_t(d.height), d.background);
    const std::int32_t grid_width = d.columns * (d.cell_width + d.gap_x) - d.gap_x;
    const std::int32_t grid_height = d.rows * (d.cell_height + d.gap_y) - d.gap_y;
    const std::int32_t line = d.top > 12 ? 8 : 0; // the label above, when there is room
    fill(pixels, d.width, d.left + grid_width / 4, d.top - line - 4, grid_width / 2, line, d.ink);
    if (d.left > 50) {
        fill(pixels, d.width, d.left - 46, d.top + grid_height / 2 - 12, 16, 24, 0xf0f0e0);
    }
    if (d.opening && d.left > 26) {
        for (std::int32_t y = d.top + 4; y + 12 <= d.top + grid_height - 4; y += 16) {
            fill(pixels, d.width, d.left - 24, y, 10, 12, d.ink);
        }
    }
    const std::int32_t below = d.top + grid_height + 6;
    if (below + 20 <= d.height) {
        fill(pixels, d.width, d.left + grid_width / 3, below, grid_width / 3 - 4, 20, 0xe8e8e8);
        fill(pixels, d.width, d.left + 2 * grid_width / 3, below, grid_width / 3, 20, 0xe8e8e8);
    }
    for (int c = 0; c < d.columns; ++c) {
        for (int r = 0; r < d.rows; ++r) {
            const std::int32_t x = d.left + c * (d.cell_width + d.gap_x);
            const std::int32_t y = d.top + r * (d.cell_height + d.gap_y);
            const Pixel die = !d.opening ? d.below
                              : c > r    ? d.above
                              : c == r   ? d.diagonal
                                         : d.below;
            fill(pixels, d.width, x, y, d.cell_width / 2, d.cell_height, die);
            fill(pixels, d.width, x + d.cell_width / 2, y, d.cell_width - d.cell_width / 2,
                 d.cell_height, die | d.shade);
            fill(pixels, d.width, x + d.cell_width / 4, y + d.cell_height / 2, 2, 2, 0x909090);
            for (std::int32_t i = 0; i < d.corner; ++i) {
                for (std::int32_t j = 0; j < d.corner; ++j) {
                    const std::int32_t dx = d.corner - i;
                    const std::int32_t dy = d.corner - j;
                    if (dx * dx + dy * dy <= d.corner * d.corner) {
                        continue;
                    }
                    for (const auto &[cx, cy] :
                         {std::pair{x + i, y + j},
                          {x + d.cell_width - 1 - i, y + j},
                          {x + i, y + d.cell_height - 1 - j},
                          {x + d.cell_width - 1 - i, y + d.cell_height - 1 - j}}) {
                        pixels[std::size_t(cy) * std::size_t(d.width) + std::size_t(cx)] =
                            d.background;
                    }
                }
            }
        }
    }
    return pixels;
}
