#include "vision/dialog_kind.h"

#include "drawn_dialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char *name(std::optional<DialogKind> kind) {
    return !kind ? "unclear" : *kind == DialogKind::opening ? "opening" : "later";
}

// The kind told from the picture, through the grid found in it.
const char *kind_in(const DrawnDialog &d, const std::vector<Pixel> &pixels) {
    const Picture picture{pixels.data(), d.width, d.height};
    const std::optional<DiceGrid> grid = find_dice_grid(picture);
    if (!grid) {
        return "no grid";
    }
    return name(find_dialog_kind(picture, *grid));
}

const char *kind_in(const DrawnDialog &d) {
    return kind_in(d, draw(d));
}

// Both variants of one look: the opening and the later dialog.
std::string both(DrawnDialog d) {
    d.opening = true;
    std::string kinds = kind_in(d);
    d.opening = false;
    return kinds + " " + kind_in(d);
}

} // namespace

TEST(FindDialogKind, TellsBothVariantsAtAnySizeThemeAndDiceColour) {
    struct Case {
        const char *what;
        DrawnDialog look;
    };
    DrawnDialog odd{317, 251, 0xdcdad5, 61, 17, 37, 23, 3, 5};
    DrawnDialog large{995, 600, 0xdcdad5, 110, 30, 140, 70, 6, 14};
    DrawnDialog dark;
    dark.background = 0x33393b;
    dark.ink = 0xeeeeee;
    DrawnDialog black_background;
    black_background.background = 0x000000;
    black_background.ink = 0xeeeeee;
    DrawnDialog user_colours; // blue against green, as chosen in the program's appearance
    user_colours.above = 0x2f58ba;
    user_colours.below = 0x208220;
    DrawnDialog one_colour_for_both; // both players' dice alike: only the diagonal differs
    one_colour_for_both.above = one_colour_for_both.below = 0x000009;
    DrawnDialog later_in_player_0s_colour;
    later_in_player_0s_colour.below = 0xdb3535;
    DrawnDialog rounded = large;
    rounded.corner = 9;
    const Case cases[] = {
        {"the default size", {}},
        {"odd sizes and gaps", odd},
        {"maximised", large},
        {"a dark theme", dark},
        {"a black background", black_background},
        {"dice colours chosen by the user", user_colours},
        {"one colour for both players", one_colour_for_both},
        {"a later roll in player 0's colour", later_in_player_0s_colour},
        {"rounded dice", rounded},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(both(c.look), "opening later") << c.what;
    }
}

TEST(FindDialogKind, CantTellWhereTheSignsDisagreeOrAreUnclear) {
    DrawnDialog all_alike; // cells all alike, yet a label column
    all_alike.above = all_alike.diagonal = all_alike.below;
    EXPECT_STREQ(kind_in(all_alike), "unclear");

    DrawnDialog no_label; // the opening's colours, but no label column: a later dialog's bulb only
    const std::vector<Pixel> opening_cells = draw(no_label);
    no_label.opening = false;
    std::vector<Pixel> pixels = draw(no_label);
    for (std::int32_t y = no_label.top; y < no_label.top + 6 * 36; ++y) {
        for (std::int32_t x = no_label.left; x < no_label.width; ++x) {
            pixels[std::size_t(y) * no_label.width + x] =
                opening_cells[std::size_t(y) * no_label.width + x];
        }
    }
    EXPECT_STREQ(kind_in(no_label, pixels), "unclear");

    DrawnDialog near_grey; // the diagonal neither alike nor clearly unlike the others
    near_grey.diagonal = 0x9c9c9c;
    near_grey.above = near_grey.below = 0x9c9c9c + 0x202020;
    EXPECT_STREQ(kind_in(near_grey), "unclear");

    DrawnDialog mixed; // the cells below the diagonal in two colours
    std::vector<Pixel> mixed_pixels = draw(mixed);
    fill(mixed_pixels, mixed.width, mixed.left, mixed.top + 5 * 36, 56, 28, 0x2f58ba);
    EXPECT_STREQ(kind_in(mixed, mixed_pixels), "unclear");
}

TEST(FindDialogKind, TakesABarBesideTheGridForNoLabel) {
    // A theme's frame line down the grid's left side, in a later dialog.
    DrawnDialog d;
    d.opening = false;
    std::vector<Pixel> pixels = draw(d);
    fill(pixels, d.width, d.left - 10, d.top, 2, 6 * 36 - 8, 0x808080);
    EXPECT_STREQ(kind_in(d, pixels), "later");
    fill(pixels, d.width, d.left - 20, d.top, 8, 6 * 36 - 8, 0x808080); // a solid block
    EXPECT_STREQ(kind_in(d, pixels), "later");
}

TEST(FindDialogKind, TellsFromWhatIsInViewAndNothingMore) {
    for (const bool opening : {true, false}) {
        DrawnDialog d;
        d.opening = opening;
        std::vector<Pixel> pixels = draw(d);
        // Two cells and the gaps around them hidden by another window: still told.
        fill(pixels, d.width, d.left + 4 * 60 - 4, d.top + 2 * 36 - 6, 124, 40, UNREAD_PIXEL);
        EXPECT_STREQ(kind_in(d, pixels), opening ? "opening" : "later");
        // The label column's place hidden as well: no longer.
        fill(pixels, d.width, 0, 0, d.left - 2, d.height, UNREAD_PIXEL);
        EXPECT_STREQ(kind_in(d, pixels), "unclear") << opening;
    }
    // Most of the diagonal hidden: the opening's three colours can't be told.
    DrawnDialog d;
    std::vector<Pixel> pixels = draw(d);
    for (int i = 0; i < 4; ++i) {
        fill(pixels, d.width, d.left + i * 60, d.top + i * 36, 56, 28, UNREAD_PIXEL);
    }
    EXPECT_STREQ(kind_in(d, pixels), "unclear");
}
