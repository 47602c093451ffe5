// The grid finder on screenshots of the real dice dialog (tests/unit/pictures, described in
// its README) and on pictures of the program that hold no dice grid.
#include "dialog/dialog.h"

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

} // namespace

TEST(FindDiceGridInTheRealDialog, FindsTheGridAtEverySize) {
    const std::pair<const char *, const char *> cases[] = {
        {"opening_449x276.png", "columns: 87-143 147-203 207-263 267-323 327-383 387-443 rows: "
                                "23-51 59-87 95-123 131-159 167-195 203-231"},
        {"later_432x276.png", "columns: 70-126 130-186 190-246 250-306 310-366 370-426 rows: 23-51 "
                              "59-87 95-123 131-159 167-195 203-231"},
        {"opening_540x330.png", "columns: 88-158 163-233 238-308 313-383 388-458 463-533 rows: "
                                "24-59 69-104 114-149 159-194 204-239 249-284"},
        {"later_523x330.png", "columns: 71-141 146-216 221-291 296-366 371-441 446-516 rows: 24-59 "
                              "69-104 114-149 159-194 204-239 249-284"},
        {"opening_631x384.png", "columns: 89-173 179-263 269-353 359-443 449-533 539-623 rows: "
                                "25-67 79-121 133-175 187-229 241-283 295-337"},
        {"later_614x384.png", "columns: 72-156 162-246 252-336 342-426 432-516 522-606 rows: 25-67 "
                              "79-121 133-175 187-229 241-283 295-337"},
        {"opening_813x492.png", "columns: 91-203 211-323 331-443 451-563 571-683 691-803 rows: "
                                "27-83 99-155 171-227 243-299 315-371 387-443"},
        {"later_796x492.png", "columns: 74-186 194-306 314-426 434-546 554-666 674-786 rows: 27-83 "
                              "99-155 171-227 243-299 315-371 387-443"},
        {"opening_995x600.png", "columns: 93-233 243-383 393-533 543-683 693-833 843-983 rows: "
                                "29-99 119-189 209-279 299-369 389-459 479-549"},
        {"later_978x600.png", "columns: 76-216 226-366 376-516 526-666 676-816 826-966 rows: 29-99 "
                              "119-189 209-279 299-369 389-459 479-549"},
    };
    for (const auto &[name, spans] : cases) {
        EXPECT_EQ(found_spans(name), spans) << name;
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
        for (std::int32_t first = 1; first <= 6; ++first) {
            for (std::int32_t second = 1; second <= first; ++second) {
                const Roll roll{first, second};
                const std::optional<ClientPoint> point =
                    roll_point(grid, picture.width, picture.height, roll);
                ASSERT_TRUE(point) << name;
                EXPECT_EQ(point->x, fixed_point(roll).x) << name << " " << first << second;
                EXPECT_EQ(point->y, fixed_point(roll).y) << name << " " << first << second;
            }
        }
    }
    const Loaded picture = load("opening_449x276.png");
    const std::optional<DiceGrid> grid =
        find_dice_grid({picture.pixels.data(), picture.width, picture.height});
    const std::optional<ClientPoint> point =
        roll_point(grid, picture.width, picture.height, Roll{6, 6});
    ASSERT_TRUE(point);
    EXPECT_EQ(point->x, 415); // the middle of 387-443
    EXPECT_EQ(point->y, 217); // the middle of 203-231
}
