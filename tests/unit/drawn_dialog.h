// Pictures of a dice dialog drawn for the tests: a background, a 6 x 6 grid of dice cells with
// gaps between them, and the dialog's other parts around it.
#pragma once

#include "dialog/desktop.h"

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
    bool label_column = true; // the opening roll's label at the left
    int columns = 6;
    int rows = 6;
    bool one_colour = false; // every die black, as a later roll's dialog has them
    std::int32_t corner = 0; // the radius of each cell's rounded corners
};

inline void fill(std::vector<Pixel> &pixels, std::int32_t width, std::int32_t x, std::int32_t y,
                 std::int32_t w, std::int32_t h, Pixel colour) {
    for (std::int32_t j = y; j < y + h; ++j) {
        for (std::int32_t i = x; i < x + w; ++i) {
            pixels[std::size_t(j) * std::size_t(width) + std::size_t(i)] = colour;
        }
    }
}

// Each cell is two dice side by side, red or black, with pips; a label above the grid, two
// buttons below it, and (opening roll) a light bulb and a label at its left.
inline std::vector<Pixel> draw(const DrawnDialog &d) {
    std::vector<Pixel> pixels(std::size_t(d.width) * std::size_t(d.height), d.background);
    const std::int32_t grid_width = d.columns * (d.cell_width + d.gap_x) - d.gap_x;
    const std::int32_t grid_height = d.rows * (d.cell_height + d.gap_y) - d.gap_y;
    const std::int32_t line = d.top > 12 ? 8 : 0; // the label above, when there is room
    fill(pixels, d.width, d.left + grid_width / 4, d.top - line - 4, grid_width / 2, line,
         0x202020);
    if (d.label_column && d.left > 50) {
        fill(pixels, d.width, d.left - 24, d.top, 10, grid_height, 0x303030); // vertical text
        fill(pixels, d.width, d.left - 44, d.top + grid_height / 2 - 12, 16, 24, 0xf0f0e0);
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
            const Pixel die = c > r && !d.one_colour ? 0xd03030 : 0x050505;
            const Pixel shade = d.one_colour ? 0 : 0x0a0a0a;
            fill(pixels, d.width, x, y, d.cell_width / 2, d.cell_height, die);
            fill(pixels, d.width, x + d.cell_width / 2, y, d.cell_width - d.cell_width / 2,
                 d.cell_height, die + shade);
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
