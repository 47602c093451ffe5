#include "app/dice_dialog.h"
#include "desktop/primary_button.h"

#include "drawn_dialog.h"
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

Die die(std::int32_t face) {
    return *Die::of(face);
}

Cell cell(std::int32_t column, std::int32_t row) {
    return {die(column), die(row)};
}

std::string text(ClientPoint p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

std::string text(Cell c) {
    return std::to_string(c.column.face()) + std::to_string(c.row.face());
}

// A grid of one size everywhere: cells of `size` pixels at `pitch`, the first at `left`, `top`.
DiceGrid grid(std::int32_t left, std::int32_t top, ClientPoint size, ClientPoint pitch) {
    DiceGrid g{};
    for (int i = 0; i < 6; ++i) {
        g.columns[i] = {left + i * pitch.x, left + i * pitch.x + size.x};
        g.rows[i] = {top + i * pitch.y, top + i * pitch.y + size.y};
    }
    return g;
}

// The fake's dialog: client area at (200, 150), showing the drawn dialog.
void show(const DrawnDialog &d) {
    fake = {};
    fake.window = 1;
    fake.view = shown_view({200, 150}, d.width, d.height, draw(d));
}

const char *name(Refusal refusal) {
    static const char *const names[] = {"gone",       "lost",    "undrawn", "unreadable", "covered",
                                        "off_screen", "no_grid", "unclear", "stuck"};
    return names[static_cast<int>(refusal)];
}

// The dialog read, and the roll aimed in it: "53 at 555 259", or why not.
std::string aimed(std::int32_t value) {
    WindowView view;
    PlaceWait wait;
    const std::variant<DialogShown, Refusal> read = read_dialog(1, view, wait);
    if (const Refusal *refusal = std::get_if<Refusal>(&read)) {
        return name(*refusal);
    }
    const std::variant<Aim, Refusal> aim =
        aim_roll(view, std::get<DialogShown>(read), *decode_roll(value));
    if (const Aim *at = std::get_if<Aim>(&aim)) {
        return text(at->cell) + " at " + std::to_string(at->target.x) + " " +
               std::to_string(at->target.y);
    }
    return name(std::get<Refusal>(aim));
}

} // namespace

TEST(CellFor, KeepsTheOpeningRollAsWrittenAndPutsTheLargerDieFirstLater) {
    struct Case {
        std::int32_t value;
        const char *opening, *later;
    };
    const Case cases[] = {
        {42, "42", "42"}, {24, "24", "42"}, {33, "33", "33"}, {16, "16", "61"}, {61, "61", "61"}};
    for (const Case &c : cases) {
        const Roll roll = *decode_roll(c.value);
        EXPECT_EQ(text(cell_for(roll, DialogKind::opening)), c.opening) << c.value;
        EXPECT_EQ(text(cell_for(roll, DialogKind::later)), c.later) << c.value;
    }
}

TEST(CellPoint, KeepsTheFixedPointInItsCellElseTakesTheCellsCentre) {
    const DiceGrid at_75_by_45 = grid(70, 20, {70, 38}, {75, 45});
    const DiceGrid at_default = grid(87, 23, {56, 28}, {60, 36});
    const DiceGrid maximised = grid(110, 30, {140, 70}, {146, 84});
    struct Case {
        DiceGrid grid;
        Cell cell;
        const char *expected;
    };
    const Case cases[] = {
        {at_75_by_45, cell(5, 3), "405 130"}, // fixed points: 75 * column + 30, 45 * row - 5
        {at_75_by_45, cell(6, 6), "480 265"}, {at_75_by_45, cell(1, 1), "105 40"},
        {at_75_by_45, cell(2, 4), "180 175"}, // an opening roll's cell below the diagonal
        {at_default, cell(1, 1), "105 40"},   {at_default, cell(5, 3), "355 109"},
        {at_default, cell(6, 6), "415 217"},  {at_default, cell(3, 5), "235 181"},
        {maximised, cell(5, 3), "764 233"},   {maximised, cell(6, 1), "910 65"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text(cell_point(c.grid, c.cell)), c.expected) << text(c.cell);
    }
}

TEST(AimRoll, AimsAtTheCellOfTheDialogsKindInItsOwnPixels) {
    struct Case {
        bool opening;
        std::int32_t value;
        const char *expected;
    };
    const Case cases[] = {
        // The opening roll as written: 24 gives player 0 a 2 (column), player 1 a 4 (row).
        {true, 24, "24 at 375 295"},
        {true, 42, "42 at 495 223"},
        {true, 33, "33 at 435 259"},
        // A later roll: 24 and 42 are the same roll.
        {false, 24, "42 at 495 223"},
        {false, 42, "42 at 495 223"},
    };
    for (const Case &c : cases) {
        DrawnDialog d;
        d.opening = c.opening;
        show(d);
        EXPECT_EQ(aimed(c.value), c.expected) << c.value;
        EXPECT_EQ(fake.calls, (std::vector<std::string>{"view_window", "view_pixels"}));
    }
}

TEST(AimRoll, RefusesWhereTheGridOrThePointCantBeSeen) {
    const DrawnDialog d;
    const WindowView in_view = shown_view({200, 150}, d.width, d.height, draw(d));
    std::vector<Pixel> no_grid(std::size_t(d.width) * d.height, d.background);
    fill(no_grid, d.width, 20, 20, 100, 30, 0x202020); // a label, and nothing else
    DrawnDialog all_alike; // every cell in one colour, and still a label column
    all_alike.above = all_alike.diagonal = all_alike.below;
    // Cell 5-3 of the default look, and the gaps around it, on the screen.
    const ScreenRect over_53{200 + 327 - 4, 150 + 95 - 4, 64, 36};
    struct Case {
        const char *what;
        WindowView view;
        std::int32_t value;
        const char *expected;
    };
    std::vector<Case> cases = {
        {"the dialog has gone", WindowView{}, 53, "gone"},
        {"the desktop is lost", in_view, 53, "lost"},
        // Never a click without a grid found in the pixels: not the fixed point, not a guess.
        {"no pixels at all", shown_view({200, 150}, d.width, d.height, {}), 53, "unreadable"},
        {"pixels of the wrong count", shown_view({200, 150}, d.width, d.height, {1, 2, 3}), 53,
         "unreadable"},
        {"nothing drawn yet",
         shown_view({200, 150}, d.width, d.height,
                    std::vector<Pixel>(std::size_t(d.width) * d.height, d.background)),
         53, "undrawn"},
        {"a picture without a grid", shown_view({200, 150}, d.width, d.height, no_grid), 53,
         "no_grid"},
        {"a grid whose kind can't be told",
         shown_view({200, 150}, d.width, d.height, draw(all_alike)), 53, "unclear"},
    };
    cases[1].view.state = WindowView::State::lost;
    // A window above, over 5-3's cell and its gaps: 53 waits, 41 goes in beside it; with a
    // compositing desktop the dialog's own pixels are there beneath it.
    WindowView covered = in_view;
    covered.above = {over_53};
    cases.push_back({"a window over the cell", covered, 53, "covered"});
    cases.push_back({"a window over another cell", covered, 41, "41 at 495 187"});
    covered.composes = true;
    cases.push_back({"a window over the cell, composed", covered, 53, "53 at 555 259"});
    // Half of the dialog beyond the screen's right edge, the cell of 66 among it.
    WindowView half_off = in_view;
    half_off.screen = {0, 0, 200 + 300, 1200};
    cases.push_back({"the cell off the screen", half_off, 66, "off_screen"});
    // Above the screen's top: the grid can't be told.
    WindowView cut_off = in_view;
    cut_off.screen = {0, 150 + 120, 1600, 1200};
    cases.push_back({"the grid cut off", cut_off, 11, "off_screen"});
    // A window over a whole row of cells: the grid can't be told.
    WindowView row_hidden = in_view;
    row_hidden.above = {{0, 150 + 90, 1600, 40}};
    cases.push_back({"a row of cells hidden", row_hidden, 11, "covered"});
    for (const Case &c : cases) {
        fake = {};
        fake.view = c.view;
        EXPECT_EQ(aimed(c.value), c.expected) << c.what;
    }
}

TEST(EnterRoll, PressesOnlyWhereTheDialogStillIsAsItWasRead) {
    const DrawnDialog d;
    struct Case {
        const char *what;
        int moves;
        ClickOutcome outcome;
        ClickOutcome expected;
        bool pressed;
    };
    const Case cases[] = {
        {"in place", 0, ClickOutcome::pressed, ClickOutcome::pressed, true},
        {"moved since it was read", 1, ClickOutcome::pressed, ClickOutcome::moved, false},
        {"covered at the point", 0, ClickOutcome::other, ClickOutcome::other, false},
    };
    for (const Case &c : cases) {
        show(d);
        WindowView view;
        PlaceWait wait;
        const DialogShown shown = std::get<DialogShown>(read_dialog(1, view, wait));
        const Aim aim = std::get<Aim>(aim_roll(view, shown, *decode_roll(53)));
        fake.moves = c.moves;
        fake.outcome = c.outcome;
        PointerAfter after;
        EXPECT_EQ(enter_roll(1, view, shown, aim, after), c.expected) << c.what;
        EXPECT_EQ(fake_presses(), c.pressed ? std::vector<std::string>{"press 555 259"}
                                            : std::vector<std::string>{})
            << c.what;
    }
}

namespace {

// A window of the fake desktop at (200, 150): its title, whether GNU Backgammon owns it and is a
// dialog of its, and whether it shows the dice grid or a picture without one.
void window_shown(const std::string &title, bool programs, bool dialog, bool grid,
                  std::uint32_t shown = 1) {
    fake = {};
    fake.window = 5;
    fake.shown = shown;
    fake.title = title;
    fake.programs = programs;
    fake.dialog = dialog;
    const DrawnDialog d;
    std::vector<Pixel> pixels = draw(d);
    if (!grid) {
        pixels.assign(pixels.size(), d.background);
        fill(pixels, d.width, 20, 20, 100, 30, 0x202020); // a label, and nothing else
    }
    fake.view = shown_view({200, 150}, d.width, d.height, pixels);
}

std::size_t reads() {
    return std::size_t(std::count(fake.calls.begin(), fake.calls.end(), "view_window"));
}

} // namespace

// Which window is the dice dialog, by its title, its program, its kind and its pixels: a title
// of the program's translations, whatever program shows it; under any other title, only a
// dialog of the program's own that shows the grid; never another program's window, whatever
// it shows, nor the program's main window.
TEST(FindDiceDialog, KnowsTheDialogByItsTitleInAnyLanguageOrByItsGrid) {
    struct Case {
        const char *title;
        bool programs, dialog, grid;
        const char *found; // "title", "grid" (by its grid), or "no"
    };
    const Case cases[] = {
        {"GNU Backgammon - Dice", false, false, true, "title"}, // the stand-ins
        {"GNU Backgammon - Dice", true, true, false, "title"},  // read, and said, by the loop
        {"GNU Backgammon - Würfel", true, true, true, "title"},
        {"GNU Backgammon - ダイス", false, false, true, "title"},
        {"GNU Backgammon . Zar", true, true, true, "title"},
        {"GNU Backgammon – Kostky", true, true, true, "title"}, // an en dash
        {"Table GNU - Zaruri", true, true, true, "title"},
        {"GNU Backgammon - Terninger", false, false, false, "title"},
        {"GNU Backgammon - Dés", true, true, true, "title"},
        {"GNU Backgammon - Aseta nopat", true, true, true, "title"},
        // A translation the tool has not heard of, or a title a little off: by the grid alone.
        {"GNU Backgammon - Ĵetkuboj", true, true, true, "grid"},
        {"GNU Backgammon - Kostky", true, true, true, "grid"}, // a hyphen for cs's en dash
        {"gnu backgammon - dice", true, true, true, "grid"},
        {"", true, true, true, "grid"},
        {"GNU Backgammon - Ĵetkuboj", true, true, false, "no"}, // another dialog of the program
        {"GNU Backgammon - Ĵetkuboj", true, false, true, "no"}, // not a dialog
        {"GNU Backgammon - Ĵetkuboj", false, true, true, "no"}, // another program's dialog
        {"GNU Backgammon - Kostky", false, true, true, "no"},
        {"GNU Backgammon - Dice ", false, false, true, "no"},
        {"GNU Backgammon - Würfel", false, false, true, "title"},
    };
    for (const Case &c : cases) {
        window_shown(c.title, c.programs, c.dialog, c.grid);
        DialogLookup lookup;
        // Read as it shows, and again once it has had its time to draw itself.
        WindowSearch search = find_dice_dialog(lookup, 0);
        if (!search.window) {
            search = find_dice_dialog(lookup, UNKNOWN_WATCH_MS);
        }
        const std::string found = !search.window ? "no" : search.by_grid ? "grid" : "title";
        EXPECT_EQ(found, c.found) << c.title << " " << c.programs << c.dialog << c.grid;
        if (search.window) {
            EXPECT_EQ(search.title, c.title);
            EXPECT_EQ(search.shown, 1u);
        }
        // Pixels are read only of the program's dialogs under titles not known.
        const bool read = !known_title(c.title) && c.programs && c.dialog;
        EXPECT_EQ(reads() > 0, read) << c.title;
    }
}

TEST(FindDiceDialog, ReadsADialogUnderAnUnknownTitleWhileItMayDrawItselfThenKeepsItsVerdict) {
    const char *title = "GNU Backgammon - Ĵetkuboj";
    window_shown(title, true, true, false);
    DialogLookup lookup;
    // Every few milliseconds while it is young, then less and less often, for a second.
    std::vector<std::int64_t> read_at;
    for (std::int64_t now = 0; now < 3 * UNKNOWN_WATCH_MS;) {
        const std::size_t before = reads();
        const WindowSearch search = find_dice_dialog(lookup, now);
        EXPECT_EQ(search.window, std::nullopt);
        if (reads() > before) {
            read_at.push_back(now);
        }
        now = search.look_again_at.value_or(now + 100);
    }
    const std::vector<std::int64_t> expected = {0,  4,  8,  12,  16,  20,  24,  28,
                                                32, 36, 40, 44,  48,  52,  56,  60,
                                                64, 72, 88, 120, 184, 312, 568, 1000};
    EXPECT_EQ(read_at, expected);
    // Shown again: a new appearance, read again; its grid drawn by the next read.
    window_shown(title, true, true, false, 2);
    EXPECT_EQ(find_dice_dialog(lookup, 5000).look_again_at, 5000 + UNKNOWN_RETRY_MS);
    window_shown(title, true, true, true, 2);
    EXPECT_EQ(find_dice_dialog(lookup, 5002).window, std::nullopt); // not due yet
    EXPECT_EQ(reads(), 0u);
    const WindowSearch search = find_dice_dialog(lookup, 5004);
    EXPECT_EQ(search.window, DialogHandle{5});
    EXPECT_TRUE(search.by_grid);
    fake.calls.clear();
    EXPECT_EQ(find_dice_dialog(lookup, 5030).window, DialogHandle{5}); // kept: not read again
    EXPECT_EQ(reads(), 0u);
}

TEST(FindDiceDialog, ReadsADialogUnderAnUnknownTitleAgainAtEachLookWhilePartOfItIsHidden) {
    window_shown("GNU Backgammon - Ĵetkuboj", true, true, true);
    const WindowView drawn = fake.view;
    fake.view.above = {{0, 150 + 90, 1600, 40}}; // a row of cells hidden
    DialogLookup lookup;
    for (const std::int64_t now : {0, 2000, 4000}) {
        const WindowSearch search = find_dice_dialog(lookup, now);
        EXPECT_EQ(search.window, std::nullopt);
        EXPECT_EQ(search.look_again_at, std::nullopt); // at the next news, or look
    }
    EXPECT_EQ(reads(), 3u);
    fake.view = drawn;
    EXPECT_EQ(find_dice_dialog(lookup, 5000).window, DialogHandle{5});
    fake.link = Link::lost;
    EXPECT_EQ(find_dice_dialog(lookup, 6000).link, Link::lost);
}

TEST(RunsAbove, OnlyALevelReadAboveTheToolsOwn) {
    struct Case {
        std::optional<std::uint32_t> owner, own;
        bool above;
    };
    const std::optional<std::uint32_t> none;
    const Case cases[] = {
        {0x3000, 0x2000, true},  // run as administrator, the tool not
        {0x4000, 0x3000, true},  // a system process, the tool elevated
        {0x2000, 0x2000, false}, // both as the user
        {0x3000, 0x3000, false}, // both elevated
        {0x2000, 0x3000, false}, // the tool elevated, the program not
        {0x1000, 0x2000, false}, // the program in a low-integrity sandbox
        {none, 0x2000, false},   // the program's level can't be read
        {0x3000, none, false},   // the tool's own can't
        {none, none, false},     // a desktop without levels (X11)
    };
    for (const Case &c : cases) {
        EXPECT_EQ(runs_above(c.owner, c.own), c.above)
            << (c.owner ? *c.owner : 0u) << " over " << (c.own ? *c.own : 0u);
    }
}

// Windows takes input sent as the left button's as the mouse's own left button: a secondary
// click once the buttons are switched for a left hand. Wine reports the switch but applies it to
// nothing (the X server's mapping does it there): measured under Wine 8, a right press sent with
// the switch on arrives as WM_RBUTTONDOWN, so there the left button is the primary one whatever
// the switch says.
TEST(PrimaryButton, TheRightOneOnlyWhereTheSwitchIsOnAndApplied) {
    EXPECT_EQ(primary_button(false, true), PhysicalButton::left);
    EXPECT_EQ(primary_button(true, true), PhysicalButton::right);
    EXPECT_EQ(primary_button(true, false), PhysicalButton::left);
    EXPECT_EQ(primary_button(false, false), PhysicalButton::left);
}

// The desktop's placing, as each desktop tells it (measured: the real program's dice dialog on
// GNOME Shell, mutter, kwin, sway, weston, openbox and icewm).
TEST(PlacedByDesktop, TakesTheWindowManagersWordElseItsFrameElseItsFocus) {
    struct Case {
        const char *what;
        bool framed;
        ScreenRect frame;
        std::optional<ScreenPoint> told;
        bool focus_marked, focused;
        bool placed;
        bool frame_shown_small = false;
    };
    const ScreenRect corner{0, 0, 1000, 650}; // a frame around the client area at (6, 30)
    const ScreenRect moved{300, 200, 1000, 650};
    const ScreenRect sizing{0, 0, 1, 1};
    const std::optional<ScreenPoint> at_client = ScreenPoint{6, 30};
    const std::optional<ScreenPoint> elsewhere = ScreenPoint{306, 230};
    const Case cases[] = {
        {"no window manager", false, {}, {}, false, false, true},
        {"sway, not yet focused", false, {}, {}, true, false, false},
        {"sway, focused", false, {}, {}, true, true, true},
        {"kwin's new frame, 1 x 1", true, sizing, {}, true, true, false},
        {"weston's new frame, in the corner", true, corner, {}, false, false, false},
        {"kwin's frame put in the corner, said so", true, corner, at_client, true, false, true},
        {"a word of another place", true, corner, elsewhere, false, false, false},
        {"a frame placed (mutter, openbox; weston moved)", true, moved, {}, true, false, true},
        {"the word, the frame still sizing", true, sizing, at_client, false, false, true},
        // The word went unheard (told before the tool followed the new window, on a busy
        // machine): a frame shown smaller than its window has placed it once it holds it.
        {"kwin's frame shown at 1 x 1, sized in the corner",
         true,
         corner,
         {},
         true,
         false,
         true,
         true},
    };
    for (const Case &c : cases) {
        WindowView view;
        view.area = {{c.framed ? c.frame.x + 6 : 6, c.framed ? c.frame.y + 30 : 30}, 978, 600};
        view.screen = {0, 0, 1600, 1200};
        view.framed = c.framed;
        view.frame = c.frame;
        view.told_place = c.told;
        view.focus_marked = c.focus_marked;
        view.focused = c.focused;
        view.frame_shown_small = c.frame_shown_small;
        EXPECT_EQ(placed_by_desktop(view), c.placed) << c.what;
    }
}
