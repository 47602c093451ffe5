#include "vision/dice_grid.h"

#include "drawn_dialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::optional<DiceGrid> find_in(const DrawnDialog &d, std::vector<Pixel> pixels) {
    return find_dice_grid({pixels.data(), d.width, d.height});
}

std::optional<DiceGrid> find_in(const DrawnDialog &d) {
    return find_in(d, draw(d));
}

// The grid as it was drawn, "b-e" spans: columns, then rows.
std::string drawn_spans(const DrawnDialog &d) {
    std::string text;
    for (int i = 0; i < 6; ++i) {
        const std::int32_t b = d.left + i * (d.cell_width + d.gap_x);
        text += std::to_string(b) + "-" + std::to_string(b + d.cell_width) + " ";
    }
    for (int i = 0; i < 6; ++i) {
        const std::int32_t b = d.top + i * (d.cell_height + d.gap_y);
        text += std::to_string(b) + "-" + std::to_string(b + d.cell_height) + " ";
    }
    return text;
}

std::string found_spans(const std::optional<DiceGrid> &grid) {
    if (!grid) {
        return "nothing";
    }
    std::string text;
    for (const Span s : grid->columns) {
        text += std::to_string(s.begin) + "-" + std::to_string(s.end) + " ";
    }
    for (const Span s : grid->rows) {
        text += std::to_string(s.begin) + "-" + std::to_string(s.end) + " ";
    }
    return text;
}

} // namespace

TEST(FindDiceGrid, FindsDrawnGridsOfAnySizeAndPlace) {
    struct Case {
        const char *what;
        DrawnDialog dialog;
    };
    const Case cases[] = {
        {"the default size, opening roll", {}},
        {"the default size, later rolls", {432, 276, 0xdcdad5, 70, 23, 56, 28, 4, 8, false}},
        {"75 x 45 cells", {540, 330, 0xdcdad5, 70, 20, 70, 38, 5, 7, true}},
        {"maximised", {995, 600, 0xdcdad5, 110, 30, 140, 70, 6, 14, true}},
        {"odd sizes and gaps", {317, 251, 0xdcdad5, 61, 17, 37, 23, 3, 5, true}},
        {"gaps of one pixel", {200, 150, 0xdcdad5, 20, 20, 21, 15, 1, 1, false}},
        {"the smallest cells", {80, 80, 0xdcdad5, 3, 3, 8, 6, 2, 3, false}},
        {"a grid in the picture's corner", {400, 260, 0xdcdad5, 0, 0, 56, 28, 4, 8, false}},
        {"a dark theme", {449, 276, 0x2e3436, 87, 23, 56, 28, 4, 8, true}},
        {"a background as white as a button", {449, 276, 0xe8e8e8, 87, 23, 56, 28, 4, 8, true}},
        {"a black background", {449, 276, 0x000000, 87, 23, 56, 28, 4, 8, true}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(found_spans(find_in(c.dialog)), drawn_spans(c.dialog)) << c.what;
    }
}

TEST(FindDiceGrid, CopesWithCellsLargerThanTheBackground) {
    // Black cells cover more of a maximised dialog than its background does.
    DrawnDialog d{900, 470, 0xdcdad5, 20, 20, 140, 70, 4, 4, false};
    d.shade = 0;
    EXPECT_EQ(found_spans(find_in(d)), drawn_spans(d));
}

TEST(FindDiceGrid, CopesWithRoundedCorners) {
    for (const std::int32_t corner : {2, 7, 12}) {
        DrawnDialog d{995, 600, 0xdcdad5, 110, 30, 140, 70, 6, 14, true};
        d.corner = corner;
        EXPECT_EQ(found_spans(find_in(d)), drawn_spans(d)) << "radius " << corner;
    }
}

TEST(FindDiceGrid, CopesWithStrayPixelsAndCutCorners) {
    const DrawnDialog d;
    std::vector<Pixel> pixels = draw(d);
    // A pixel of the background's colour inside a die, and corners cut from every cell.
    pixels[std::size_t(30) * 449 + 100] = d.background;
    for (int c = 0; c < 6; ++c) {
        for (int r = 0; r < 6; ++r) {
            const int x = d.left + c * 60;
            const int y = d.top + r * 36;
            for (const auto &[cx, cy] :
                 {std::pair{x, y}, {x + 55, y}, {x, y + 27}, {x + 55, y + 27}}) {
                pixels[std::size_t(cy) * 449 + std::size_t(cx)] = d.background;
            }
        }
    }
    EXPECT_EQ(found_spans(find_in(d, pixels)), drawn_spans(d));
}

TEST(FindDiceGrid, FindsTheGridAroundAWindowThatHidesPartOfIt) {
    const DrawnDialog d;
    std::vector<Pixel> pixels = draw(d);
    // Cell 5-3 hidden, and the gaps around it, as a window over it leaves the picture.
    fill(pixels, d.width, d.left + 4 * 60 - 4, d.top + 2 * 36 - 6, 64, 40, UNREAD_PIXEL);
    EXPECT_EQ(found_spans(find_in(d, pixels)), drawn_spans(d));
    // A whole row of cells hidden: the grid can't be told.
    fill(pixels, d.width, 0, d.top + 2 * 36 - 2, d.width, 32, UNREAD_PIXEL);
    EXPECT_EQ(found_spans(find_in(d, pixels)), "nothing");
}

TEST(FindDiceGrid, FindsNothingWhereThereIsNoSuchGrid) {
    DrawnDialog five_columns;
    five_columns.columns = 5;
    DrawnDialog five_rows;
    five_rows.rows = 5;
    DrawnDialog no_gaps;
    no_gaps.gap_x = 0;
    no_gaps.gap_y = 0;
    DrawnDialog no_row_gaps;
    no_row_gaps.gap_y = 0;
    DrawnDialog tiny_cells{100, 100, 0xdcdad5, 10, 10, 5, 5, 2, 2, false};
    EXPECT_EQ(found_spans(find_in(five_columns)), "nothing");
    EXPECT_EQ(found_spans(find_in(five_rows)), "nothing");
    EXPECT_EQ(found_spans(find_in(no_gaps)), "nothing");
    EXPECT_EQ(found_spans(find_in(no_row_gaps)), "nothing");
    EXPECT_EQ(found_spans(find_in(tiny_cells)), "nothing");

    const DrawnDialog d;
    const std::vector<Pixel> empty(std::size_t(d.width) * d.height, d.background);
    EXPECT_EQ(found_spans(find_in(d, empty)), "nothing");
    std::vector<Pixel> unread(std::size_t(d.width) * d.height, UNREAD_PIXEL);
    EXPECT_EQ(found_spans(find_in(d, unread)), "nothing");

    // One column wider than the others, one row out of step.
    std::vector<Pixel> wide = draw(d);
    fill(wide, d.width, d.left + 5 * 60 + 56, d.top, 3, 6 * 36 - 8, 0x050505);
    EXPECT_EQ(found_spans(find_in(d, wide)), "nothing");
    std::vector<Pixel> shifted(std::size_t(d.width) * d.height, d.background);
    const std::vector<Pixel> drawn = draw(d);
    for (std::int32_t y = 0; y + 5 < d.height; ++y) {
        for (std::int32_t x = 0; x < d.width; ++x) {
            // The last row of cells five pixels lower.
            const bool last_row = y >= d.top + 5 * 36 + 5;
            shifted[std::size_t(y) * d.width + x] =
                drawn[std::size_t(last_row ? y - 5 : y) * d.width + x];
        }
    }
    EXPECT_EQ(found_spans(find_in(d, shifted)), "nothing");
}

TEST(FindDiceGrid, TakesNothingFromAPictureTooSmallOrMissing) {
    const Pixel one = 0;
    EXPECT_EQ(find_dice_grid({nullptr, 400, 300}), std::nullopt);
    EXPECT_EQ(find_dice_grid({&one, 1, 1}), std::nullopt);
}
