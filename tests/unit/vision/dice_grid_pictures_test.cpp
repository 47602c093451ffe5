// The grid finder on screenshots of the real dice dialog (tests/unit/pictures, described in
// its README) and on pictures of the program that hold no dice grid.
#include "vision/dialog.h"

#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

namespace {

struct Loaded {
    std::vector<Pixel> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

Loaded load(const std::string &name) {
    const std::string path = std::string(PICTURES) + "/" + name;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Loaded loaded;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return loaded;
    }
    image.format = PNG_FORMAT_BGRA; // 0xAARRGGBB on this machine, as a 32-bit word
    std::vector<std::uint32_t> words(PNG_IMAGE_SIZE(image) / 4);
    if (!png_image_finish_read(&image, nullptr, words.data(), 0, nullptr)) {
        ADD_FAILURE() << path << ": " << image.message;
        return loaded;
    }
    for (const std::uint32_t word : words) {
        loaded.pixels.push_back(word & 0x00ffffff);
    }
    loaded.width = static_cast<std::int32_t>(image.width);
    loaded.height = static_cast<std::int32_t>(image.height);
    return loaded;
}

std::string found_spans(const std::string &name) {
    const Loaded picture = load(name);
    const std::optional<DiceGrid> grid =
        find_dice_grid({picture.pixels.data(), picture.width, picture.height});
    if (!grid) {
        return "nothing";
    }
    std::string text = "columns:";
    for (const Span s : grid->columns) {
        text += " " + std::to_string(s.begin) + "-" + std::to_string(s.end);
    }
    text += " rows:";
    for (const Span s : grid->rows) {
        text += " " + std::to_string(s.begin) + "-" + std::to_string(s.end);
    }
    return text;
}

// Each picture's grid as measured (tests/unit/pictures/README), and the dialog's kind.
struct RealDialog {
    const char *name;
    const char *spans;
    std::optional<DialogKind> kind;
};

const RealDialog REAL_DIALOGS[] = {
    {"opening_449x276.png",
     "columns: 87-143 147-203 207-263 267-323 327-383 387-443 rows: 23-51 59-87 95-123 131-159 "
     "167-195 203-231",
     DialogKind::opening},
    {"later_432x276.png",
     "columns: 70-126 130-186 190-246 250-306 310-366 370-426 rows: 23-51 59-87 95-123 131-159 "
     "167-195 203-231",
     DialogKind::later},
    {"later_player0_432x276.png",
     "columns: 70-126 130-186 190-246 250-306 310-366 370-426 rows: 23-51 59-87 95-123 131-159 "
     "167-195 203-231",
     DialogKind::later},
    {"opening_540x330.png",
     "columns: 88-158 163-233 238-308 313-383 388-458 463-533 rows: 24-59 69-104 114-149 159-194 "
     "204-239 249-284",
     DialogKind::opening},
    {"later_523x330.png",
     "columns: 71-141 146-216 221-291 296-366 371-441 446-516 rows: 24-59 69-104 114-149 159-194 "
     "204-239 249-284",
     DialogKind::later},
    {"opening_631x384.png",
     "columns: 89-173 179-263 269-353 359-443 449-533 539-623 rows: 25-67 79-121 133-175 187-229 "
     "241-283 295-337",
     DialogKind::opening},
    {"later_614x384.png",
     "columns: 72-156 162-246 252-336 342-426 432-516 522-606 rows: 25-67 79-121 133-175 187-229 "
     "241-283 295-337",
     DialogKind::later},
    {"opening_722x438.png",
     "columns: 90-188 195-293 300-398 405-503 510-608 615-713 rows: 26-75 89-138 152-201 215-264 "
     "278-327 341-390",
     DialogKind::opening},
    {"later_705x438.png",
     "columns: 73-171 178-276 283-381 388-486 493-591 598-696 rows: 26-75 89-138 152-201 215-264 "
     "278-327 341-390",
     DialogKind::later},
    {"opening_813x492.png",
     "columns: 91-203 211-323 331-443 451-563 571-683 691-803 rows: 27-83 99-155 171-227 243-299 "
     "315-371 387-443",
     DialogKind::opening},
    {"later_796x492.png",
     "columns: 74-186 194-306 314-426 434-546 554-666 674-786 rows: 27-83 99-155 171-227 243-299 "
     "315-371 387-443",
     DialogKind::later},
    {"opening_995x600.png",
     "columns: 93-233 243-383 393-533 543-683 693-833 843-983 rows: 29-99 119-189 209-279 299-369 "
     "389-459 479-549",
     DialogKind::opening},
    {"later_978x600.png",
     "columns: 76-216 226-366 376-516 526-666 676-816 826-966 rows: 29-99 119-189 209-279 299-369 "
     "389-459 479-549",
     DialogKind::later},
    // A dark theme; both players' dice colours (and player 0's pips) changed; a 16-bit screen.
    {"opening_dark_540x332.png",
     "columns: 88-158 163-233 238-308 313-383 388-458 463-533 rows: 24-59 69-104 114-149 159-194 "
     "204-239 249-284",
     DialogKind::opening},
    {"later_dark_523x332.png",
     "columns: 71-141 146-216 221-291 296-366 371-441 446-516 rows: 24-59 69-104 114-149 159-194 "
     "204-239 249-284",
     DialogKind::later},
    {"opening_dice_colours_449x276.png",
     "columns: 87-143 147-203 207-263 267-323 327-383 387-443 rows: 23-51 59-87 95-123 131-159 "
     "167-195 203-231",
     DialogKind::opening},
    {"later_dice_colours_432x276.png",
     "columns: 70-126 130-186 190-246 250-306 310-366 370-426 rows: 23-51 59-87 95-123 131-159 "
     "167-195 203-231",
     DialogKind::later},
    {"later_dice_colours_player0_432x276.png",
     "columns: 70-126 130-186 190-246 250-306 310-366 370-426 rows: 23-51 59-87 95-123 131-159 "
     "167-195 203-231",
     DialogKind::later},
    {"opening_depth16_449x276.png",
     "columns: 87-143 147-203 207-263 267-323 327-383 387-443 rows: 23-51 59-87 95-123 131-159 "
     "167-195 203-231",
     DialogKind::opening},
    {"later_depth16_432x276.png",
     "columns: 70-126 130-186 190-246 250-306 310-366 370-426 rows: 23-51 59-87 95-123 131-159 "
     "167-195 203-231",
     DialogKind::later},
};

const char *kind_name(std::optional<DialogKind> kind) {
    return !kind ? "unclear" : *kind == DialogKind::opening ? "opening" : "later";
}

} // namespace

TEST(FindDiceGridInTheRealDialog, FindsTheGridAtEverySizeThemeAndColour) {
    for (const RealDialog &dialog : REAL_DIALOGS) {
        EXPECT_EQ(found_spans(dialog.name), dialog.spans) << dialog.name;
    }
}

TEST(FindDialogKindInTheRealDialog, TellsTheOpeningRollsDialogFromALaterOne) {
    for (const RealDialog &dialog : REAL_DIALOGS) {
        const Loaded picture = load(dialog.name);
        const Picture whole{picture.pixels.data(), picture.width, picture.height};
        const std::optional<DiceGrid> grid = find_dice_grid(whole);
        ASSERT_TRUE(grid) << dialog.name;
        EXPECT_STREQ(kind_name(find_dialog_kind(whole, *grid)), kind_name(dialog.kind))
            << dialog.name;
    }
}

TEST(FindDialogKindInTheRealDialog, CantTellWhereTheLabelColumnOrTheDiagonalIsHidden) {
    for (const char *name : {"opening_449x276.png", "later_432x276.png"}) {
        const Loaded picture = load(name);
        const Picture whole{picture.pixels.data(), picture.width, picture.height};
        const std::optional<DiceGrid> grid = find_dice_grid(whole);
        ASSERT_TRUE(grid) << name;
        // Everything left of the grid hidden: the label column may or may not be there.
        std::vector<Pixel> left_hidden = picture.pixels;
        for (std::int32_t y = 0; y < picture.height; ++y) {
            std::fill_n(left_hidden.begin() + std::ptrdiff_t(y) * picture.width,
                        grid->columns[0].begin - 1, UNREAD_PIXEL);
        }
        EXPECT_EQ(find_dialog_kind({left_hidden.data(), picture.width, picture.height}, *grid),
                  std::nullopt)
            << name;
    }
}

TEST(FindDiceGridInTheRealDialog, FindsNothingWhereThereIsNoGrid) {
    for (const char *name : {"board.png", "no_grid_copying.png", "no_grid_plain.png"}) {
        EXPECT_EQ(found_spans(name), "nothing") << name;
    }
}

TEST(FindDiceGridInTheRealDialog, LeavesEveryFixedPointWhereItWorkedBefore) {
    // Where the cells are 75 x 45, each roll's fixed point lies in its cell and is clicked as
    // it always was; at the default size most are not, and the cell's centre is clicked.
    for (const char *name : {"opening_540x330.png", "later_523x330.png"}) {
        const Loaded picture = load(name);
        const std::optional<DiceGrid> grid =
            find_dice_grid({picture.pixels.data(), picture.width, picture.height});
        ASSERT_TRUE(grid) << name;
        for (std::int32_t column = 1; column <= 6; ++column) {
            for (std::int32_t row = 1; row <= 6; ++row) {
                const Cell cell{*Die::of(column), *Die::of(row)};
                const ClientPoint point = cell_point(*grid, cell);
                EXPECT_EQ(point.x, fixed_point(cell).x) << name << " " << column << row;
                EXPECT_EQ(point.y, fixed_point(cell).y) << name << " " << column << row;
            }
        }
    }
    const Loaded picture = load("opening_449x276.png");
    const std::optional<DiceGrid> grid =
        find_dice_grid({picture.pixels.data(), picture.width, picture.height});
    ASSERT_TRUE(grid);
    const ClientPoint point = cell_point(*grid, Cell{*Die::of(6), *Die::of(6)});
    EXPECT_EQ(point.x, 415); // the middle of 387-443
    EXPECT_EQ(point.y, 217); // the middle of 203-231
}
