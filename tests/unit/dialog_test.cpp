#include "dialog/dialog.h"

#include "drawn_dialog.h"
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(const std::optional<ClientPoint> &p) {
    return p ? std::to_string(p->x) + " " + std::to_string(p->y) : "nothing";
}

// A grid of one size everywhere: cells of `cell` pixels at `pitch`, the first at `left`, `top`.
DiceGrid grid(std::int32_t left, std::int32_t top, ClientPoint cell, ClientPoint pitch) {
    DiceGrid g{};
    for (int i = 0; i < 6; ++i) {
        g.columns[i] = {left + i * pitch.x, left + i * pitch.x + cell.x};
        g.rows[i] = {top + i * pitch.y, top + i * pitch.y + cell.y};
    }
    return g;
}

} // namespace

TEST(FixedPoint, IsWhereTheGridOfSeventyFiveByFortyFiveHasTheRoll) {
    const std::pair<Roll, const char *> cases[] = {
        {{6, 6}, "480 265"}, {{1, 1}, "105 40"}, {{6, 1}, "480 40"}, {{5, 3}, "405 130"}};
    for (const auto &[roll, expected] : cases) {
        EXPECT_EQ(text(fixed_point(roll)), expected);
    }
}

TEST(RollPoint, KeepsTheFixedPointInItsCellElseTakesTheCellsCentre) {
    const DiceGrid at_75_by_45 = grid(70, 20, {70, 38}, {75, 45});
    const DiceGrid at_default = grid(87, 23, {56, 28}, {60, 36});
    const DiceGrid maximised = grid(110, 30, {140, 70}, {146, 84});
    struct Case {
        std::optional<DiceGrid> grid;
        std::int32_t width, height;
        Roll roll;
        const char *expected;
    };
    const Case cases[] = {
        {at_75_by_45, 540, 330, {5, 3}, "405 130"},
        {at_75_by_45, 540, 330, {6, 6}, "480 265"},
        {at_75_by_45, 540, 330, {1, 1}, "105 40"},
        {at_default, 449, 276, {1, 1}, "105 40"},
        {at_default, 449, 276, {5, 3}, "355 109"},
        {at_default, 449, 276, {6, 6}, "415 217"},
        {maximised, 995, 600, {5, 3}, "764 233"},
        {maximised, 995, 600, {6, 1}, "910 65"},
        // No grid: the fixed point, where the client area has it.
        {std::nullopt, 540, 330, {6, 6}, "480 265"},
        {std::nullopt, 449, 276, {6, 5}, "nothing"},
        {std::nullopt, 540, 265, {6, 6}, "nothing"},
        {std::nullopt, 481, 266, {6, 6}, "480 265"},
        {std::nullopt, 480, 265, {6, 6}, "nothing"},
        // Not two dice from 1 to 6.
        {at_default, 449, 276, {7, 0}, "nothing"},
        {std::nullopt, 540, 330, {0, 0}, "nothing"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text(roll_point(c.grid, c.width, c.height, c.roll)), c.expected)
            << c.roll.first << c.roll.second << " in " << c.width << "x" << c.height;
    }
}

TEST(AimRoll, AimsAtTheRollsCellInTheDialogsOwnPixels) {
    fake = {};
    fake.area = ClientArea{{200, 150}, 449, 276};
    fake.pixels = draw(DrawnDialog{});
    const auto aim = aim_roll(1, Roll{5, 3});
    ASSERT_TRUE(std::holds_alternative<ScreenPoint>(aim));
    EXPECT_EQ(std::get<ScreenPoint>(aim).x, 200 + 355);
    EXPECT_EQ(std::get<ScreenPoint>(aim).y, 150 + 109);
    const std::vector<std::string> expected = {"client_area", "client_pixels",
                                               "window_receives_click 555 259"};
    EXPECT_EQ(fake.calls, expected);
}

TEST(AimRoll, RefusesWithoutMovingAnything) {
    const ClientArea area{{200, 150}, 540, 330};
    const std::vector<Pixel> blank(540 * 330, 0xdcdad5);
    std::vector<Pixel> no_grid = blank;
    fill(no_grid, 540, 20, 20, 100, 30, 0x202020); // a label, and nothing else
    std::vector<Pixel> part_hidden = blank;
    part_hidden[540 * 100 + 100] = UNREAD_PIXEL;
    struct Case {
        const char *what;
        std::optional<ClientArea> area;
        std::vector<Pixel> pixels;
        bool covered;
        Refusal expected;
        bool vanishes = false;
    };
    const Case cases[] = {
        {"the dialog has gone", std::nullopt, {}, false, Refusal::gone},
        {"the dialog goes while the click is checked", area, {}, false, Refusal::gone, true},
        {"another window covers the point", area, {}, true, Refusal::covered},
        {"no grid where part of the dialog is hidden", area, part_hidden, false, Refusal::covered},
        {"nothing drawn yet", area, blank, false, Refusal::undrawn},
        // The fixed point would be inside, but in a picture without a grid it is a guess.
        {"a picture without a grid", area, no_grid, false, Refusal::no_grid},
        {"no pixels, the fixed point off the dialog",
         ClientArea{{200, 150}, 449, 276},
         {},
         false,
         Refusal::off_dialog},
    };
    for (const Case &c : cases) {
        fake = {};
        fake.area = c.area;
        fake.pixels = c.pixels;
        fake.covered = c.covered;
        fake.vanishes = c.vanishes;
        const auto aim = aim_roll(1, Roll{6, 6});
        ASSERT_TRUE(std::holds_alternative<Refusal>(aim)) << c.what;
        EXPECT_EQ(std::get<Refusal>(aim), c.expected) << c.what;
        for (const std::string &call : fake.calls) {
            EXPECT_TRUE(call.rfind("move", 0) != 0 && call.rfind("down", 0) != 0) << c.what;
        }
    }
}

TEST(AimRoll, TakesTheFixedPointOnlyWhenThePixelsCantBeRead) {
    fake = {};
    fake.area = ClientArea{{200, 150}, 540, 330};
    const auto aim = aim_roll(1, Roll{5, 3});
    ASSERT_TRUE(std::holds_alternative<ScreenPoint>(aim));
    EXPECT_EQ(std::get<ScreenPoint>(aim).x, 605);
    EXPECT_EQ(std::get<ScreenPoint>(aim).y, 280);
}

TEST(EnterRoll, ClicksThePointAndPutsThePointerBack) {
    fake = {};
    fake.pointer = {7, 9};
    enter_roll(ScreenPoint{605, 280});
    const std::vector<std::string> expected = {"pointer_position", "move 605 280", "down 605 280",
                                               "up 605 280", "move 7 9"};
    EXPECT_EQ(fake.calls, expected);
}

TEST(FindDiceDialog, LooksForTheWholeTitle) {
    fake = {};
    fake.window = 77;
    EXPECT_EQ(find_dice_dialog(), DialogHandle{77});
    EXPECT_EQ(fake.calls, std::vector<std::string>{"find_window GNU Backgammon - Dice"});
}
